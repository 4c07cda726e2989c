/*
 * Tests for the settings program's configuration window and the helpers it uses. They cover how
 * the command line is read as the /quick switch, and how Form_Load then shows the window, shows
 * the options dialog alone, or asks the program to end. They also cover the licence agreement on a
 * first run, running the backup program, the about and contact boxes and links, and the gradient
 * background. Each test builds a TestEnvironment for "vantor" with its own folder and settings
 * file and checks end requests through env.endCalls(). Modal dialogs are driven by static shown
 * hooks that press a button from inside the dialog, so a test never blocks waiting for a person.
 */
#include "settings/frmConfigureCorvexPro.h"
#include "foundation/IniFile.h"
#include "foundation/MakerAddresses.h"
#include "foundation/frmEULA.h"
#include "platform/Pointer.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "settings/FancyForm.h"
#include "settings/SettingsValues.h"
#include "settings/frmCorvexProOptions.h"
#include "support/OpenedDocuments.h"
#include "support/ScriptedBoxes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Clears both dialogs' static shown hooks when the test's scope ends. A hook captures references
// to one test's locals, so leaving it set could run it against dead objects in a later test. The
// destructor also runs when an ASSERT returns early.
struct HookGuard {
    ~HookGuard() {
        frmEULA::SetShownHook({});
        frmCorvexProOptions::SetShownHook({});
    }
};

// A minimal settings file with CRLF line ends and only a title. Tests that write it have an
// existing settings file, unlike the first-run tests below, where a missing file brings up the
// agreement.
void writeSettings(TestEnvironment& env) { env.writeFile("corvex.ini", "[general]\r\ntitle=CorvexPro\r\n"); }

// Writes a shell script into the environment's folder and makes it executable by its owner only.
// Tests name it "corvex" so that "Run the Backup" finds a program to start.
void writeProgram(TestEnvironment& env, const QString& name, const QByteArray& body) {
    const QString path = env.path(name);
    WriteBytes(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Uses a real mouse press because labels and images react to clicks and have no click() slot of
// their own.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

}  // namespace

// Only the exact word matches, in any letter case. A space before or after it, an extra word, or a
// dash in place of the slash is not the switch.
TEST(QuickSwitch, WholeCommandLineMustBeTheSwitch) {
    EXPECT_TRUE(IsQuickSwitch("/QUICK"));
    EXPECT_TRUE(IsQuickSwitch("/quick"));
    EXPECT_TRUE(IsQuickSwitch("/Quick"));
    EXPECT_FALSE(IsQuickSwitch("/QUICK "));
    EXPECT_FALSE(IsQuickSwitch(" /QUICK"));
    EXPECT_FALSE(IsQuickSwitch("/QUICK extra"));
    EXPECT_FALSE(IsQuickSwitch("-QUICK"));
    EXPECT_FALSE(IsQuickSwitch(""));
    // The program's arguments as the system hands them over, joined as written.
    const QString program = QStringLiteral("/opt/corvex/vantor");
    // CommandLineText drops the program's own path and joins the rest, so {program, "/QUICK",
    // "extra"} gives "/QUICK extra" and fails the match, while {program} alone gives "".
    EXPECT_TRUE(IsQuickSwitch(CommandLineText({program, "/quick"})));
    EXPECT_FALSE(IsQuickSwitch(CommandLineText({program, "/QUICK "})));
    EXPECT_FALSE(IsQuickSwitch(CommandLineText({program, "/QUICK", "extra"})));
    EXPECT_FALSE(IsQuickSwitch(CommandLineText({program, "-QUICK"})));
    EXPECT_EQ(CommandLineText({program}), "");
}

TEST(ConfigureWindow, QuickSwitchShowsTheOptionsAloneThenEnds) {
    TestEnvironment env("vantor");
    writeSettings(env);
    HookGuard guard;
    int endsWhileShown = -1;
    bool mainShown = true;
    frmConfigureCorvexPro form;
    // The hook records the state at the moment the dialog shows. At that point no end has been
    // requested yet and the main window is still hidden. The dialog has no parent because there is
    // no window to sit over.
    frmCorvexProOptions::SetShownHook([&](frmCorvexProOptions& options) {
        endsWhileShown = env.endCalls();
        mainShown = form.isVisible();
        EXPECT_EQ(options.parentWidget(), nullptr);
        options.cmdCancel->click();
    });
    // Form_Load returns false to say there is no window to keep, and the end is requested exactly
    // once, after the dialog has closed.
    EXPECT_FALSE(form.Form_Load("/quick"));
    EXPECT_EQ(endsWhileShown, 0);
    EXPECT_FALSE(mainShown);
    EXPECT_EQ(env.endCalls(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(ConfigureWindow, SetupShowsTheOptionsOverTheWindow) {
    TestEnvironment env("vantor");
    writeSettings(env);
    HookGuard guard;
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    int shown = 0;
    // Through "Setup" the dialog is modal and owned by the form, and cancelling it neither ends
    // the program nor hides the window.
    frmCorvexProOptions::SetShownHook([&](frmCorvexProOptions& options) {
        ++shown;
        EXPECT_TRUE(options.isModal());
        EXPECT_EQ(options.parentWidget(), &form);
        options.cmdCancel->click();
    });
    form.cmdOptions->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(env.endCalls(), 0);
    EXPECT_TRUE(form.isVisible());
}

// A keyboard user: Enter on the focused "Setup" opens the options, and Enter
// on the options' focused "Cancel" closes them.
TEST(ConfigureWindow, EnterPressesTheFocusedButtonInBothWindows) {
    TestEnvironment env("vantor");
    writeSettings(env);
    HookGuard guard;
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    // Key clicks reach a button only if its window is active, so the test waits for activation
    // before sending keys.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int shown = 0;
    bool closedByEnter = false;
    frmCorvexProOptions::SetShownHook([&](frmCorvexProOptions& options) {
        ++shown;
        options.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&options));
        options.cmdCancel->setFocus();
        QTest::keyClick(options.cmdCancel, Qt::Key_Return);
        closedByEnter = !options.isVisible();
        // Falls back to a click when Enter did not close the dialog. Without it the modal loop
        // would never return and the test would hang rather than fail.
        if (!closedByEnter) options.cmdCancel->click();
    });
    form.cmdOptions->setFocus();
    QTest::keyClick(form.cmdOptions, Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(env.endCalls(), 0);
}

TEST(ConfigureWindow, OtherCommandLinesShowTheWindow) {
    for (const QString& line :
         {QStringLiteral("/QUICK "), QStringLiteral("/QUICK extra"), QStringLiteral("-QUICK"), QString()}) {
        // A fresh environment each time, so the check that the settings file is unchanged compares
        // against this pass's own file.
        TestEnvironment env("vantor");
        writeSettings(env);
        const QString before = env.readFile("corvex.ini");
        frmConfigureCorvexPro form;
        EXPECT_TRUE(form.Form_Load(line)) << qPrintable(line);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(env.endCalls(), 0);
        EXPECT_EQ(form.windowTitle(), "Configure Tamsel Softwares Automatic backup software");
        EXPECT_EQ(form.Label1[1]->text(), "Tamsel Softwares Corvex");
        EXPECT_EQ(form.lblInstalledPath->text(), "Installation Directory = '" + env.folder() + "'");
        EXPECT_EQ(form.cmdRun->text(), "&Run the Backup");
        EXPECT_EQ(form.cmdOptions->text(), "&Setup");
        // Settings without list-file keys: the defaults, and nothing written.
        EXPECT_EQ(PathListFile, env.path("MyPaths.txt"));
        EXPECT_EQ(ExcludedPathListFile, env.path("ExcludedPaths.txt"));
        EXPECT_EQ(HelpFile, env.path("corvex.hlp"));
        EXPECT_EQ(env.readFile("corvex.ini"), before);
        EXPECT_FALSE(QFileInfo::exists(env.path("vantor.log")));
    }
}

TEST(ConfigureWindow, InstallationFolderWithMarkupLikeNameIsShownAsWritten) {
    TestEnvironment env("vantor");
    const QString folder = env.path("<b>tools</b>");
    QDir().mkpath(folder);
    // A folder name that looks like markup, used as the program folder so that it appears in the
    // installation label.
    platform::SetProgramFolder(folder);
    WriteBytes(folder + "/corvex.ini", "[general]\r\ntitle=CorvexPro\r\n");
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    EXPECT_EQ(form.lblInstalledPath->text(), "Installation Directory = '" + folder + "'");
    const QString shown = form.lblInstalledPath->text();
    form.lblInstalledPath->setWordWrap(false);
    // With word wrap off, the size hint covers one line. It is at least as wide as the raw text,
    // tags included, which would not hold if the label rendered "<b>" as bold formatting.
    EXPECT_GE(form.lblInstalledPath->sizeHint().width(),
              QFontMetrics(form.lblInstalledPath->font()).horizontalAdvance(shown));
}

TEST(ConfigureWindow, ListFilePathsComeFromTheSettings) {
    TestEnvironment env("vantor");
    // The key names differ in letter case ("pathlist", "ExcludedPathlist"), and both values are
    // taken exactly as written.
    env.writeFile("corvex.ini", "[general]\r\npathlist=/data/p.txt\r\nExcludedPathlist=/data/x.txt\r\n");
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    EXPECT_EQ(PathListFile, "/data/p.txt");
    EXPECT_EQ(ExcludedPathListFile, "/data/x.txt");
}

TEST(ConfigureWindow, DisagreeingLeavesNoSettingsFileAndAsksAgainNextTime) {
    TestEnvironment env("vantor");
    HookGuard guard;
    int shown = 0;
    frmEULA::SetShownHook([&](frmEULA& f) {
        ++shown;
        // Command2 is the disagree button. Because no settings file is left behind, the next load
        // asks again, so the hook count and the end count both rise by one each run.
        f.Command2->click();
    });
    for (int run = 1; run <= 2; ++run) {
        frmConfigureCorvexPro form;
        EXPECT_FALSE(form.Form_Load(QString()));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(shown, run);
        EXPECT_EQ(env.endCalls(), run);
        EXPECT_FALSE(QFileInfo::exists(env.ini()));
        EXPECT_FALSE(QFileInfo::exists(env.path("MyPaths.txt")));
        EXPECT_FALSE(QFileInfo::exists(env.path("ExcludedPaths.txt")));
    }
    const QStringList log = env.readLines("vantor.log");
    ASSERT_EQ(log.size(), 2);
    // Each refused run logs one line. The first is the missing-settings message after a
    // comma-separated prefix.
    EXPECT_TRUE(log[0].endsWith(",Initialising : Cant find ini file '" + env.ini() + "'"));
}

TEST(ConfigureWindow, FirstRunWithQuickSwitchWritesDefaultsThenEnds) {
    TestEnvironment env("vantor");
    HookGuard guard;
    // Command1 agrees. The options hook then checks that the default settings already exist before
    // the dialog appears.
    frmEULA::SetShownHook([](frmEULA& f) { f.Command1->click(); });
    bool defaultsBeforeOptions = false;
    frmCorvexProOptions::SetShownHook([&](frmCorvexProOptions& options) {
        defaultsBeforeOptions = QFileInfo::exists(env.ini());
        options.cmdCancel->click();
    });
    frmConfigureCorvexPro form;
    EXPECT_FALSE(form.Form_Load("/QUICK"));
    EXPECT_TRUE(defaultsBeforeOptions);
    EXPECT_EQ(env.endCalls(), 1);
    EXPECT_EQ(ReadIni(env.ini(), "general", "title"), "CorvexPro");
    EXPECT_EQ(PathListFile, env.path("MyPaths.txt"));
}

TEST(ConfigureWindow, RunWaitsForTheBackupProgramWithButtonsDisabled) {
    TestEnvironment env("vantor");
    writeSettings(env);
    // The script sleeps 0.5 s before it writes ran.txt. ran.txt exists only if the click waited
    // for the whole run.
    writeProgram(env, "corvex", "sleep 0.5\necho ran > \"$(dirname \"$0\")/ran.txt\"\n");
    ScriptedBoxes boxes;
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));

    bool checked = false;
    bool disabled = false;
    bool hourglass = false;
    bool stayedOpen = false;
    // The timer fires at 150 ms, inside the wait, because the click keeps processing events.
    // Closing must be refused while the program runs, yet another handler, the contact box behind
    // Label1[1], still works.
    QTimer::singleShot(150, [&] {
        checked = true;
        disabled = !form.cmdRun->isEnabled() && !form.cmdOptions->isEnabled();
        hourglass = platform::CurrentPointer() == platform::Pointer::Hourglass;
        form.close();
        stayedOpen = form.isVisible();
        // The window's other handlers still run during the wait.
        boxes.answer(platform::Answer::OK);
        click(form.Label1[1]);
    });
    QElapsedTimer clock;
    clock.start();
    form.cmdRun->click();
    // 450 rather than 500 leaves room for timer and process start-up slack while still proving the
    // click did not return early.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_TRUE(QFileInfo::exists(env.path("ran.txt"))) << "returned before the backup program ended";
    EXPECT_TRUE(checked);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(stayedOpen) << "the window closed while the backup program ran";
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Contacting Tamsel Software");
    EXPECT_TRUE(form.cmdRun->isEnabled());
    EXPECT_TRUE(form.cmdOptions->isEnabled());
    // After the run the buttons are enabled again, the pointer is back to normal, isWaiting() is
    // false, and closing works.
    EXPECT_EQ(platform::CurrentPointer(), platform::Pointer::Default);
    EXPECT_FALSE(form.isWaiting());
    form.close();
    EXPECT_FALSE(form.isVisible()) << "closing works again after the wait";
}

TEST(ConfigureWindow, RunWithoutBackupProgramReturnsAtOnceWithoutMessage) {
    TestEnvironment env("vantor");
    writeSettings(env);
    ScriptedBoxes boxes;
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    QElapsedTimer clock;
    clock.start();
    click(form.cmdRun);
    // With no "corvex" in the folder the click returns quickly and shows no message. The 3 s bound
    // only separates "at once" from a hang.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(form.cmdRun->isEnabled());
    EXPECT_TRUE(form.cmdOptions->isEnabled());
    EXPECT_EQ(platform::CurrentPointer(), platform::Pointer::Default);
    EXPECT_EQ(boxes.count(), 0);
}

// "Run the Backup" disables both buttons while the backup program runs; once
// it has ended, the focus is back on "Run the Backup" whether the program
// ran or could not be started, so Enter runs it again.
TEST(ConfigureWindow, TheFocusIsBackOnRunTheBackupAfterTheRun) {
    TestEnvironment env("vantor");
    writeSettings(env);
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        const char* name;
        bool program;
        Qt::Key key;
    } cases[] = {
        {"Enter, the backup program runs", true, Qt::Key_Return},
        {"Space, the backup program runs", true, Qt::Key_Space},
        {"Enter, no backup program", false, Qt::Key_Enter},
    };
    // The program and its output are removed each pass, so one case's ran.txt cannot satisfy
    // another. Key_Enter is the keypad key and Key_Return the main one; Space presses a focused
    // button as well.
    for (const auto& c : cases) {
        QFile::remove(env.path("corvex"));
        QFile::remove(env.path("ran.txt"));
        if (c.program) writeProgram(env, "corvex", "echo ran >> \"$(dirname \"$0\")/ran.txt\"\n");
        form.cmdRun->setFocus();
        QTest::keyClick(form.cmdRun, c.key);
        EXPECT_EQ(QFileInfo::exists(env.path("ran.txt")), c.program) << c.name;
        // Focus returns to "Run the Backup" even when the program could not start, so the next key
        // press runs it again.
        EXPECT_EQ(QApplication::focusWidget(), form.cmdRun) << c.name;
    }
}

TEST(ConfigureWindow, AboutContactFolderAndWebPage) {
    TestEnvironment env("vantor");
    writeSettings(env);
    ScriptedBoxes boxes;
    OpenedDocuments docs;
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));

    // Two answers are queued, one for each box the next two clicks open.
    boxes.answer(platform::Answer::OK).answer(platform::Answer::OK);
    click(form.Image1);
    click(form.Label1[1]);
    ASSERT_EQ(boxes.count(), 2);
    const platform::BoxRequest about = boxes.seen()[0];
    EXPECT_EQ(about.title, "About Corvex-Pro Configuration");
    EXPECT_EQ(about.icon, platform::Icon::Information);
    const QStringList aboutLines = about.text.split("\r\n");
    // The about text is eight CRLF-separated lines. Only their shape is checked: the version line,
    // the build line, blanks at 2, 4, 6 and 7, and non-empty text at 3 and 5.
    ASSERT_EQ(aboutLines.size(), 8);
    EXPECT_TRUE(aboutLines[0].startsWith("vantor.exe - version v3.0   (build "));
    EXPECT_TRUE(aboutLines[1].startsWith("EXE built on "));
    EXPECT_EQ(aboutLines[2], "");
    EXPECT_FALSE(aboutLines[3].isEmpty());
    EXPECT_EQ(aboutLines[4], "");
    EXPECT_FALSE(aboutLines[5].isEmpty());
    EXPECT_EQ(aboutLines[6], "");
    EXPECT_EQ(aboutLines[7], "");
    EXPECT_EQ(boxes.seen()[1].text,
              "If you have any questions about this program\r\nsend an email to " + MakerSupportAddress());
    EXPECT_TRUE(MakerSupportAddress().endsWith("@example.com"));

    click(form.lblInstalledPath);
    click(form.lblVisitURL);
    // The folder label opens the installation folder and the web label opens the maker's page.
    // OpenedDocuments captures both instead of launching anything.
    EXPECT_EQ(docs.opened, QStringList({env.folder(), MakerWebAddress()}));
    EXPECT_TRUE(MakerWebAddress().contains("example.com"));
    EXPECT_EQ(form.lblVisitURL->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(env.endCalls(), 0);
}

TEST(ConfigureWindow, GradientBackgroundSurvivesRepaintsAndResizes) {
    TestEnvironment env("vantor");
    writeSettings(env);
    frmConfigureCorvexPro form;
    ASSERT_TRUE(form.Form_Load(QString()));
    for (const QSize size : {QSize(520, 300), QSize(700, 420)}) {
        form.resize(size);
        const QImage img = form.grab().toImage();
        const int w = img.width();
        const int h = img.height();
        // White on the top and left edges and grey on the right and bottom edges, checked at both
        // sizes so a resize repaints the frame.
        EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
        EXPECT_EQ(img.pixelColor(1, h / 2), QColor(255, 255, 255));
        EXPECT_EQ(img.pixelColor(w - 1, h / 2), QColor(128, 128, 128));
        EXPECT_EQ(img.pixelColor(w / 2, h - 2), QColor(128, 128, 128));
        // 128 bands from (0, 127, 127) at the top to (0, 254, 254) at the bottom,
        // looked at beside the edge where no control covers them.
        for (const int y : {2, h / 4, h / 2, h - 3}) {
            const QColor c = img.pixelColor(4, y);
            EXPECT_EQ(c.red(), 0);
            // 128 bands over the height. For example, h = 300 and y = 150 give 127 + 19200 / 300 =
            // 191 in green; the tolerance of 1 absorbs band rounding.
            EXPECT_NEAR(c.green(), 127 + (y * 128) / h, 1) << y;
            EXPECT_EQ(c.green(), c.blue());
        }
    }
}

TEST(FancyFormPainting, BandColoursAndShadesThatDoNotFit) {
    EXPECT_EQ(FancyBandColour(0, 0, -1, -1), QColor(0, 127, 127));
    EXPECT_EQ(FancyBandColour(127, 0, -1, -1), QColor(0, 254, 254));
    // A red shade of 3 at band 127 would pass 255, and the colour caps it at 255 instead of
    // failing.
    EXPECT_EQ(FancyBandColour(127, 3, 0, 0), QColor(255, 127, 127)) << "components above 255 count as 255";
    // Shades of 2 at band 64 give no valid colour. FancyForm reports this as an error box rather
    // than painting it.
    EXPECT_FALSE(FancyBandColour(64, 0, 2, 2).isValid());

    TestEnvironment env("vantor");
    ScriptedBoxes boxes;
    boxes.answer(platform::Answer::OK);
    QWidget w;
    w.resize(100, 256);
    FancyForm(&w, 0, 2, 2);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "error in FancyForm : shadeRed=0 shadeGreen=2 shadeBlue=2");
    // The bands before the failing one are painted.
    w.show();
    const QImage img = w.grab().toImage();
    // At 256 px, 128 bands are 2 px each, so y = 10 falls in band 5 and the expected green and
    // blue are 127 - 10 = 117. This shows that bands before the failing one were painted.
    EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 127 - 2 * 5, 127 - 2 * 5));
}
