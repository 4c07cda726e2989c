// Every window of the backup program at 11 and 14 pt on a screen of
// 800 × 600: it opens inside the screen, its least size fits it, and it is
// driven by Tab and Enter alone to the button that closes it, each control
// in sight as it takes the focus.
#include "support/SmallScreen.h"
#include "BackupTestSupport.h"
#include "backup/frmAboutCorvex.h"
#include "backup/frmFileCompare.h"
#include "backup/frmLastBackup.h"
#include "backup/frmLogView.h"
#include "backup/frmMsgBox.h"
#include "backup/frmProgress.h"
#include "backup/frmStartup.h"
#include "backup/frmTamselShowCase.h"
#include "foundation/WindowPlacement.h"
#include "support/ScriptedBoxes.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

struct Window {
    const char* name;
    bool scrollsAt14;  // its content is larger than the screen at 14 pt
    std::function<QWidget*()> make;
    std::function<QWidget*(QWidget*)> closer;  // the button Enter presses
};

}  // namespace

TEST(SmallScreen, EveryBackupWindowFitsAndIsDrivenByKeyboard) {
    TestEnvironment env;
    UseProgramFolderOf(env);
    env.writeFile("corvex.ini", "[general]\r\nbackupTo=" + env.path("dest") + "\r\nbackupType=1\r\n");
    env.writeFile("MyPaths.txt", env.path("src") + "/*\r\n");
    env.writeFile("copied.txt", env.path("src/a.txt") + "\r\n");
    ScriptedBoxes boxes;
    RunningSilently = false;
    const Window windows[] = {
        {"frmStartup", false,
         [] {
             auto* f = new frmStartup;
             f->Form_Load();
             f->Timer1->stop();
             return f;
         },
         [](QWidget* w) { return static_cast<frmStartup*>(w)->Command1; }},
        {"frmLastBackup", false,
         [] {
             auto* f = new frmLastBackup;
             f->Form_Load();
             return f;
         },
         [](QWidget* w) { return static_cast<frmLastBackup*>(w)->cmdCancel; }},
        {"frmLogView", false,
         [&env] {
             auto* f = new frmLogView;
             f->Form_Load();
             f->OpenOnFolder(env.folder());
             return f;
         },
         [](QWidget* w) { return static_cast<frmLogView*>(w)->cmdClose; }},
        {"frmFileCompare", true, [] { return new frmFileCompare; },
         [](QWidget* w) { return static_cast<frmFileCompare*>(w)->Command4; }},
        {"frmAboutCorvex", false,
         [] {
             auto* f = new frmAboutCorvex;
             f->Form_Load();
             return f;
         },
         [](QWidget* w) { return static_cast<frmAboutCorvex*>(w)->cmdOK; }},
        {"frmTamselShowCase", true,
         [] {
             auto* f = new frmTamselShowCase;
             f->Form_Load();
             return f;
         },
         // The last product's button, at the far end of the row.
         [](QWidget* w) { return static_cast<frmTamselShowCase*>(w)->cmdProduct[frmTamselShowCase::kWelcome - 1]; }},
        {"frmMsgBox", false, [] { return new frmMsgBox; },
         [](QWidget* w) { return static_cast<frmMsgBox*>(w)->cmdOK; }},
    };
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        for (const Window& w : windows) {
            const std::string name = std::string(w.name) + " at " + std::to_string(points) + " pt";
            std::unique_ptr<QWidget> window(w.make());
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << name;
            ExpectWithinScreen(*window, name);
            if (points == 14) {
                EXPECT_EQ(ScrollsItsContent(window.get()), w.scrollsAt14) << name;
            }
            QWidget* closer = w.closer(window.get());
            ASSERT_TRUE(TabTo(*window, closer, name)) << name;
            const int ends = env.endCalls();
            QTest::keyClick(closer, Qt::Key_Return);
            if (qobject_cast<QToolButton*>(closer)) {
                // A product button shows its page; Escape closes the catalog.
                EXPECT_EQ(static_cast<frmTamselShowCase*>(window.get())->lblHeading->text(), "Stowbox") << name;
                QTest::keyClick(closer, Qt::Key_Escape);
            }
            EXPECT_TRUE(!window->isVisible() || env.endCalls() == ends + 1) << name << ": Enter did not close it";
        }
    }
    RunningSilently = false;
}

// The main window at 14 pt: inside the screen without scrolling, and Tab
// reaches both steps and the file list in sight.
TEST(SmallScreen, TheMainWindowFitsWithoutScrollingAtFourteenPoints) {
    TestEnvironment env;
    UseProgramFolderOf(env);
    env.writeFile("corvex.ini", "[general]\r\nbackupTo=" + env.path("dest") + "\r\nbackupType=0\r\n");
    ScriptedBoxes boxes;
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        const std::string name = "frmProgress at " + std::to_string(points) + " pt";
        RunningSilently = false;
        frmProgress f;
        f.Form_Load();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f)) << name;
        ExpectWithinScreen(f, name);
        EXPECT_FALSE(ScrollsItsContent(&f)) << name;
        f.txtDestDir->setFocus();
        EXPECT_TRUE(TabTo(f, f.cmdGetFileList, name));
        EXPECT_TRUE(WhollyInSight(f.cmdStart)) << name;
        EXPECT_TRUE(TabTo(f, f.lvwFiles, name));
    }
    RunningSilently = false;
}
