/*
 * Names the application with a major.minor.build version, then installs the filters for Enter on a
 * focused button and windows kept inside their screen.
 */
#include "foundation/ProgramSetup.h"

#include "foundation/FocusedButtonEnter.h"
#include "foundation/WindowPlacement.h"

#include <QCoreApplication>

void SetUpProgram(const QString& programName) {
    QCoreApplication::setApplicationName(programName);
    // The three version numbers are joined with dots.
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(CORVEX_VERSION_MAJOR).arg(CORVEX_VERSION_MINOR).arg(CORVEX_VERSION_BUILD));
    FocusedButtonEnter::Install();
    WindowsWithinScreen::Install();
}
