// The settings program's windows at 11 and 14 pt on a screen of 800 × 600:
// inside it, the options dialog's answers always in sight, and both driven
// by Tab and Enter alone.
#include "support/SmallScreen.h"
#include "foundation/WindowPlacement.h"
#include "settings/frmConfigureCorvexPro.h"
#include "settings/frmCorvexProOptions.h"
#include "support/ScriptedBoxes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

TEST(SmallScreen, TheOptionsDialogScrollsItsStepsAndKeepsItsAnswersInSight) {
    TestEnvironment env("vantor");
    env.writeFile("corvex.ini", "[general]\r\ntitle=CorvexPro\r\n");
    ScriptedBoxes boxes;
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        const std::string name = "frmCorvexProOptions at " + std::to_string(points) + " pt";
        frmCorvexProOptions options;
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&options)) << name;
        ExpectWithinScreen(options, name);
        // At 14 pt the three steps are taller than the screen.
        EXPECT_EQ(ScrollsItsContent(&options), points == 14) << name;
        for (QPushButton* answer : {options.cmdHelp, options.cmdOK, options.cmdCancel})
            EXPECT_TRUE(WhollyInSight(answer)) << name << ": " << answer->text().toStdString();
        options.chkRunSilent->setFocus();
        // Tab passes through every step, each control scrolled into sight.
        ASSERT_TRUE(TabTo(options, options.lvExclude, name));
        ASSERT_TRUE(TabTo(options, options.cmdCancel, name));
        QTest::keyClick(options.cmdCancel, Qt::Key_Return);
        EXPECT_EQ(options.result(), QDialog::Rejected) << name;
        EXPECT_FALSE(options.isVisible()) << name;
    }
}

// From the main window, Tab and Enter open the options dialog, which opens
// inside the screen too.
TEST(SmallScreen, TheSettingsWindowOpensTheOptionsByKeyboard) {
    TestEnvironment env("vantor");
    env.writeFile("corvex.ini", "[general]\r\ntitle=CorvexPro\r\n");
    ScriptedBoxes boxes;
    SmallScreen screen(14);
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ExpectWithinScreen(form, "frmConfigureCorvexPro");
    ASSERT_TRUE(TabTo(form, form.cmdOptions, "frmConfigureCorvexPro"));
    bool shown = false;
    frmCorvexProOptions::SetShownHook([&shown](frmCorvexProOptions& options) {
        shown = true;
        ExpectWithinScreen(options, "frmCorvexProOptions over the settings window");
        options.cmdCancel->setFocus();
        QTest::keyClick(options.cmdCancel, Qt::Key_Return);
    });
    QTest::keyClick(form.cmdOptions, Qt::Key_Return);
    frmCorvexProOptions::SetShownHook({});
    EXPECT_TRUE(shown);
}
