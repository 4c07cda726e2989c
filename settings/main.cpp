#include "settings/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The main window's load ends the program itself when it does not show
    // the window.
    const auto form = StartSettingsProgram(QCoreApplication::arguments());
    return form ? QApplication::exec() : 0;
}
