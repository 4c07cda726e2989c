#include "settings/ProgramStart.h"
#include "foundation/FocusedButtonEnter.h"
#include "settings/frmCorvexProOptions.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPushButton>

// The program starts as both programs do, before it makes its window: it is
// named, and Enter on a focused button presses it. Then the window shows,
// unless its load ended the program (/quick), when there is no window for
// the program to live in.
TEST(SettingsProgramStart, StartsWithTheSharedStartUpThenShowsTheWindowOrEnds) {
    const QString testProgram = QCoreApplication::applicationName();
    const struct {
        const char* switches;
        bool shown;
    } cases[] = {{"", true}, {"/quick", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        TestEnvironment env("vantor");
        env.writeFile("corvex.ini", "[general]\r\ntitle=CorvexPro\r\n");
        frmCorvexProOptions::SetShownHook([](frmCorvexProOptions& options) { options.cmdCancel->click(); });
        delete qApp->findChild<FocusedButtonEnter*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList arguments{QStringLiteral("vantor")};
        if (*c.switches) arguments << QString::fromLatin1(c.switches);

        const auto form = StartSettingsProgram(arguments);
        frmCorvexProOptions::SetShownHook({});
        EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "vantor");
        EXPECT_NE(qApp->findChild<FocusedButtonEnter*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
        EXPECT_EQ(form != nullptr, c.shown);
        EXPECT_TRUE(form == nullptr || form->isVisible());
        EXPECT_EQ(env.endCalls(), c.shown ? 0 : 1);
        QCoreApplication::setApplicationName(testProgram);
    }
}
