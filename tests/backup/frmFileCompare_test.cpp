/*
 * Tests the window that looks for the backup copies of one original file and restores the one the
 * user picks. Each test writes the original under work/docs, makes copies below the destination
 * root, and fills the window through open(): the text boxes, the root label and BackupTime are
 * set, then RefreshFileInfo fills the facts of both files and GetBackupFiles_Quick lists the
 * folders holding a copy. Ticking chkFindAll replaces that list with a walk of every subfolder,
 * after a warning box. cmdRestore stays disabled until a row is clicked. ScriptedBoxes answers the
 * boxes and OpenedDocuments records the folders handed to the desktop.
 */
#include "backup/frmFileCompare.h"
#include "BackupTestSupport.h"
#include "foundation/NumberText.h"
#include "support/ExfatDisk.h"
#include "support/OpenedDocuments.h"
#include "support/ScriptedBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QTest>
#include <memory>

namespace {
// Each test gets its own TestEnvironment, so the original, the destination and corvex.log start
// fresh.
class FinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The original always holds the 8 bytes "original", which is why the tests expect
        // lblOrigSize to read "8".
        UseProgramFolderOf(env);
        original = env.path("work/docs/a.txt");
        dest = env.path("dest");
        WriteBytes(original, "original");
    }
    // The finder as the last-backup window fills it.
    frmFileCompare& open(const QString& copy) {
        // A new window replaces the unique_ptr's earlier one, so a reference from an earlier
        // open() is no longer valid.
        finder = std::make_unique<frmFileCompare>();
        finder->txtOrigFile->setText(original);
        finder->txtDestFile->setText(copy);
        finder->lblRootPath->setText(dest);
        // BackupTime decides the dated folder the quick search derives; with BackupTestNow the
        // tests expect it to be 20030428.
        finder->BackupTime = BackupTestNow();
        finder->RefreshFileInfo();
        finder->GetBackupFiles_Quick();
        finder->show();
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that
        // return void, and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(finder.get()));
        return *finder;
    }
    // A copy with its own bytes and modification time.
    void makeCopy(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
        WriteBytes(path, bytes);
        QFile f(path);
        // The file has to be open for setFileTime to work; ReadWrite leaves the bytes written just
        // before unchanged.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QStringList rowTexts() const {
        QStringList rows;
        // Column 0 of each row is the folder holding a copy, with a trailing slash.
        for (int i = 0; i < finder->lvwFiles->topLevelItemCount(); ++i)
            rows << finder->lvwFiles->topLevelItem(i)->text(0);
        return rows;
    }
    void clickRow(int i) {
        QTreeWidget* list = finder->lvwFiles;
        // A real click at the row's centre selects it through the view, so the window's selection
        // handling runs: it sets the tool tip and enables Restore.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(i)).center());
    }
    TestEnvironment env;
    ScriptedBoxes boxes;
    OpenedDocuments opened;
    // Both are absolute paths under env; dest is the destination root shown in lblRootPath.
    QString original, dest;
    // Kept in the fixture so the window outlives open() until the next call or the end of the
    // test.
    std::unique_ptr<frmFileCompare> finder;
};
}  // namespace

TEST_F(FinderTest, QuickSearchFindsTheFlatCopyOfTypeZeroAndShowsBothFiles) {
    makeCopy(dest + "/a.txt", "copy of a", QDateTime(QDate(2003, 4, 27), QTime(8, 0, 0)));
    frmFileCompare& f = open(dest + "/a.txt");
    // The file name label starts with two spaces.
    EXPECT_EQ(f.lblFilename->text(), "  a.txt");
    EXPECT_EQ(f.lblSourcePath->text(), env.path("work/docs/"));
    EXPECT_EQ(f.lblDestPath->text(), dest + "/");
    EXPECT_EQ(f.lblOrigSize->text(), "8");
    EXPECT_EQ(f.lblBackupSize->text(), "9");
    // Label3[3] shows the copy's modification time in the system locale's long format, the same
    // time that column 2 of the row shows in ISO form.
    EXPECT_EQ(f.Label3[3]->text(), QLocale::system().toString(QDateTime(QDate(2003, 4, 27), QTime(8, 0, 0)),
                                                              QStringLiteral("ddd, dd-MMM-yyyy HH:mm:ss")));
    EXPECT_FALSE(f.Label3[4]->text().isEmpty());
    ASSERT_EQ(rowTexts(), QStringList{dest + "/"});
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(1), "9");
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(2), "2003-04-27 08:00:00");
    // Nothing is selected yet, so there is nothing to restore.
    EXPECT_FALSE(f.cmdRestore->isEnabled());
    clickRow(0);
    // The tool tip names the backup type of the clicked row; a flat copy in the root is type 0.
    EXPECT_EQ(f.lvwFiles->toolTip(), "All Files into the above directory [all files in one folder]");
    EXPECT_TRUE(f.cmdRestore->isEnabled());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FinderTest, QuickSearchOrderAndCopiesItCannotSee) {
    // Type 1 of the backup time, with the source folders kept; type 0 flat;
    // a FIFO of the name in the monthly folder is no copy.
    makeCopy(dest + "/20030428" + env.path("work/docs/a.txt"), "dated", BackupTestNow());
    makeCopy(dest + "/a.txt", "flat", BackupTestNow());
    // The short name of April depends on the system locale, so the monthly folder is computed
    // rather than written out.
    const QString month = dest + "/" + QLocale::system().monthName(4, QLocale::ShortFormat) + "/";
    QDir().mkpath(month);
    ASSERT_EQ(::mkfifo(QFile::encodeName(month + "a.txt").constData(), 0644), 0);
    open(dest + "/a.txt");
    // The flat copy in the root comes first, even though the dated one was written first; the FIFO
    // in the monthly folder gives no row.
    EXPECT_EQ(rowTexts(), (QStringList{dest + "/", dest + "/20030428" + env.path("work/docs/")}));
    clickRow(1);
    EXPECT_EQ(finder->lvwFiles->toolTip(), "todays date as appended [keep original filenames]");
}

TEST_F(FinderTest, FindAllListsEveryFolderInWalkOrderAndWarnsAfterwards) {
    // Four real copies: the root itself, x, y/z and a dated-looking folder that the walk treats as
    // just another folder.
    for (const char* folder : {"", "/x", "/y/z", "/20030101"}) makeCopy(dest + folder + "/a.txt", "c", BackupTestNow());
    QDir().mkpath(dest + "/p");
    // The FIFO in p has the right name but is not a regular file, so the walk finds 4 rows, not 5.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dest + "/p/a.txt").constData(), 0644), 0);
    frmFileCompare& f = open(dest + "/a.txt");

    int rowsWhenWarned = -1;
    platform::BoxRequest warning;
    // The responder records how many rows exist when the box appears; 4 proves the warning comes
    // after the walk, not before it.
    platform::SetBoxResponder([&](const platform::BoxRequest& r) {
        rowsWhenWarned = f.lvwFiles->topLevelItemCount();
        warning = r;
        return platform::BoxReply{};
    });
    f.chkFindAll->setChecked(true);
    QStringList walked;
    // lstBk holds the walked folders without the trailing slash, so one "/" is added to compare
    // them with the rows.
    for (int i = 0; i < f.lstBk->count(); ++i) walked << f.lstBk->item(i)->text() + "/";
    EXPECT_EQ(rowTexts(), walked);
    EXPECT_EQ(rowTexts().size(), 4);
    EXPECT_EQ(rowTexts().first(), dest + "/") << "the destination itself comes first";
    EXPECT_EQ(rowsWhenWarned, 4);
    EXPECT_EQ(warning.title, "Be careful of Duplicate Filenames");
    EXPECT_EQ(warning.icon, platform::Icon::Exclamation);
    EXPECT_EQ(warning.text,
              "This will search ALL subfolders in the destination folder \r\nfor the filename a.txt\r\n\r\n"
              "Be careful that the backup file you are looking at is the\r\nsame size/date as the original folder.");
    clickRow(2);
    // A row found by the walk has no backup type, so its tool tip is empty, yet Restore is still
    // enabled.
    EXPECT_EQ(f.lvwFiles->toolTip(), "");
    EXPECT_TRUE(f.cmdRestore->isEnabled());

    f.chkFindAll->setChecked(false);  // back to the quick search
    EXPECT_EQ(rowTexts(), QStringList{dest + "/"});
}

TEST_F(FinderTest, AHiddenOriginalFindsItsHiddenCopies) {
    original = env.path("work/docs/.profile");
    WriteBytes(original, "original");
    for (const char* folder : {"", "/x"}) makeCopy(dest + folder + "/.profile", "c", BackupTestNow());
    // Same folder but another name: the walk lists only folders holding .profile.
    makeCopy(dest + "/x/a.txt", "c", BackupTestNow());
    frmFileCompare& f = open(dest + "/.profile");
    EXPECT_EQ(rowTexts(), QStringList{dest + "/"});
    // Answered before the tick because ticking shows the warning box at once.
    boxes.answer(platform::Answer::OK);
    f.chkFindAll->setChecked(true);
    EXPECT_EQ(rowTexts(), (QStringList{dest + "/", dest + "/x/"}));
}

TEST_F(FinderTest, RestoreBringsBackTheSelectedCopyWithItsTimeAndMode) {
    const QDateTime older(QDate(2003, 4, 20), QTime(10, 0, 0));
    makeCopy(dest + "/a.txt", "flat copy", BackupTestNow());
    makeCopy(dest + "/20030428/a.txt", "dated copy", older);
    // An unusual mode (owner read-write, group read) so the check at the end shows the mode is
    // copied and not just left as it was.
    QFile::setPermissions(dest + "/20030428/a.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    frmFileCompare& f = open(dest + "/a.txt");
    ASSERT_EQ(rowTexts(), (QStringList{dest + "/", dest + "/20030428/"}));

    clickRow(1);
    boxes.answer(platform::Answer::OK);
    f.cmdRestore->click();
    EXPECT_EQ(ReadBytes(original), "dated copy") << "the chosen copy, not the derived one";
    EXPECT_EQ(QFileInfo(original).lastModified(), older);
    EXPECT_EQ(QFile::permissions(original), QFile::permissions(dest + "/20030428/a.txt"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "File Restored");
    EXPECT_EQ(boxes.last().text, "The file has been restored to the original location");
    EXPECT_FALSE(f.cmdRestore->isEnabled());
    // Hidden files are included, so no temporary file may be left beside the restored original.
    EXPECT_EQ(QDir(env.path("work/docs")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

TEST_F(FinderTest, AnOriginalThatIsALinkStaysALink) {
    const QString target = env.path("elsewhere/real.txt");
    WriteBytes(target, "changed");
    QFile::remove(original);
    // The original is a link to target; after the restore it must still be a link, and the copy's
    // bytes must land in target.
    ASSERT_TRUE(QFile::link(target, original));
    makeCopy(dest + "/a.txt", "backed up", BackupTestNow());
    frmFileCompare& f = open(dest + "/a.txt");
    clickRow(0);
    boxes.answer(platform::Answer::OK);
    f.cmdRestore->click();
    EXPECT_EQ(boxes.last().title, "File Restored");
    EXPECT_TRUE(QFileInfo(original).isSymLink());
    EXPECT_EQ(ReadBytes(target), "backed up");
}

// A copy that is a link puts the link back, also over an original that is
// now a link to another file, which stays untouched.
TEST_F(FinderTest, ACopyThatIsALinkPutsBackTheLink) {
    const QString named = env.path("elsewhere/real.txt");
    const QString other = env.path("elsewhere/other.txt");
    WriteBytes(named, "what the link named");
    WriteBytes(other, "another file");
    QDir().mkpath(dest);
    // The copy itself is a link; restoring it sets the original link to the same target and leaves
    // other.txt unchanged.
    ASSERT_TRUE(QFile::link(named, dest + "/a.txt"));
    QFile::remove(original);
    ASSERT_TRUE(QFile::link(other, original));
    frmFileCompare& f = open(dest + "/a.txt");
    clickRow(0);
    boxes.answer(platform::Answer::OK);
    f.cmdRestore->click();
    EXPECT_EQ(boxes.last().title, "File Restored");
    EXPECT_EQ(QFile::symLinkTarget(original), named);
    EXPECT_EQ(ReadBytes(other), "another file");
}

TEST_F(FinderTest, AFailedRestoreSaysWhyAndLeavesTheOriginalAlone) {
    // A folder stands where the original file should go.
    QFile::remove(original);
    WriteBytes(original + "/inside.txt", "kept");
    makeCopy(dest + "/a.txt", "copy", BackupTestNow());
    frmFileCompare& f = open(dest + "/a.txt");
    // Answered before the click because the failure box comes up while Restore runs.
    boxes.answer(platform::Answer::OK);
    clickRow(0);
    f.cmdRestore->click();
    const platform::BoxRequest& box = boxes.last();
    EXPECT_EQ(box.title, "Cannot restore this file - it may be in use");
    EXPECT_EQ(box.icon, platform::Icon::Critical);
    // The text names the copy and ends with an error number; only its beginning is compared.
    EXPECT_TRUE(box.text.startsWith("An error occurred restoring the file\r\n" + dest +
                                    "/a.txt\r\nto the original file"
                                    "\r\n\r\nThe error number was 21= "))
        << box.text.toStdString();
    EXPECT_EQ(ReadBytes(original + "/inside.txt"), "kept");
    // Nothing new appears beside the folder in the way, and the folder keeps its content.
    EXPECT_EQ(QDir(env.path("work/docs")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.txt"});
    EXPECT_TRUE(env.readFile("corvex.log").contains("Cannot restore '" + dest + "/a.txt'"));
    // After a failed restore Restore is disabled again, as after a successful one.
    EXPECT_FALSE(f.cmdRestore->isEnabled());
}

TEST_F(FinderTest, FoldersOpenOnlyForWhatIsThere) {
    makeCopy(dest + "/a.txt", "copy", BackupTestNow());
    frmFileCompare& f = open(dest + "/a.txt");
    // With no row chosen Command3 opens nothing.
    f.Command3->click();
    EXPECT_TRUE(opened.opened.isEmpty()) << "no candidate selected";
    clickRow(0);
    f.Command3->click();
    // Command3 opens the chosen copy's folder and Command1 the original's folder, in that order.
    f.Command1->click();
    EXPECT_EQ(opened.opened, (QStringList{dest + "/", env.path("work/docs/")}));
}

TEST_F(FinderTest, MissingCopyAndEmptyOriginal) {
    // An empty original: its size label is left blank rather than showing a 0.
    WriteBytes(original, "");
    makeCopy(env.path("other/a.txt"), "12345", BackupTestNow());
    open(env.path("other/a.txt"));
    EXPECT_EQ(finder->lblOrigSize->text(), "") << "no digits for zero";
    EXPECT_EQ(finder->lblBackupSize->text(), "5");

    // The next file's copy is missing: nothing of the earlier copy stays shown.
    boxes.answer(platform::Answer::OK);
    // The same window is reused. Setting a new copy path and calling RefreshFileInfo alone reloads
    // the facts of both files.
    finder->txtDestFile->setText(dest + "/a.txt");
    finder->RefreshFileInfo();
    EXPECT_EQ(boxes.last().text, "Can't open the file");
    // A missing copy replaces every earlier value: both size labels show "0 Bytes" and the date
    // label is cleared.
    EXPECT_EQ(finder->lblBackupSize->text(), "0 Bytes");
    EXPECT_EQ(finder->Label3[3]->text(), "0 Bytes");
    EXPECT_EQ(finder->Label3[4]->text(), "");
}

// A long name in the band above both files keeps its start and its
// distinguishing end in sight, and its tool tip is the whole name.
TEST_F(FinderTest, ALongNameIsShortenedInTheMiddleWithTheWholeNameAsToolTip) {
    const QString name =
        "quarterly-report-of-the-northern-region-with-all-appendices-" + QString(60, 'x') + "-final-version-7.txt";
    original = env.path("work/docs/" + name);
    WriteBytes(original, "original");
    makeCopy(dest + "/" + name, "copy", QDateTime(QDate(2003, 4, 27), QTime(8, 0, 0)));
    frmFileCompare& f = open(dest + "/" + name);
    EXPECT_EQ(f.lblFilename->text(), "  " + name);
    // The label does not widen the window past the screen; the name is shortened instead.
    EXPECT_LE(f.width(), f.screen()->availableGeometry().width());
    const QString shown = f.lblFilename->shownText();
    EXPECT_LT(shown.size(), f.lblFilename->text().size());
    EXPECT_TRUE(shown.startsWith("  quarterly")) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith("-final-version-7.txt")) << qPrintable(shown);
    // The ellipsis marks where the middle was cut out.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown);

    // Sending a ToolTip help event straight to the label shows its tool tip without moving the
    // mouse.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), f.lblFilename->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f.lblFilename, &help);
    EXPECT_EQ(QToolTip::text(), "  " + name);
    QToolTip::hideText();
}

// On a destination that does not tell upper and lower case apart, an entry
// that the original's name reaches under another spelling is another file's
// copy: neither search offers it, so no restore writes its bytes over the
// original.
TEST_F(FinderTest, OnlyACopyUnderTheOriginalsOwnSpellingIsOffered) {
    // ExfatDisk gives a file system that does not tell upper and lower case apart; the test is
    // skipped where none can be made.
    ExfatDisk disk(QStringLiteral("umask=077"));
    if (!disk.skipReason().isEmpty()) GTEST_SKIP() << disk.skipReason().toStdString();
    dest = disk.path();
    makeCopy(dest + "/A.txt", "another file", BackupTestNow());
    makeCopy(dest + "/x/A.TXT", "another file", BackupTestNow());
    makeCopy(dest + "/y/a.txt", "its copy", BackupTestNow());
    frmFileCompare& f = open(dest + "/a.txt");
    // A.txt in the root would match a.txt on this disk, but the quick search offers no row.
    EXPECT_TRUE(rowTexts().isEmpty());
    // Every box is answered, including the warning that the walk shows.
    boxes.answerAllWith(platform::Answer::OK);
    f.chkFindAll->setChecked(true);
    // Only y holds a copy spelled exactly like the original; x's A.TXT is left out.
    EXPECT_EQ(rowTexts(), QStringList{dest + "/y/"});
}

// "<-- Restore this File" stays disabled after a restore until a copy is
// chosen again: pressed by key, it leaves the focus on the list of copies,
// where the arrow keys choose one and enable it again.
TEST_F(FinderTest, AfterARestoreByKeyTheFocusIsOnTheListOfCopies) {
    makeCopy(dest + "/a.txt", "flat copy", BackupTestNow());
    makeCopy(dest + "/20030428/a.txt", "dated copy", BackupTestNow());
    frmFileCompare& f = open(dest + "/a.txt");
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Return and Space both press a focused button; each round restores by one of them.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        clickRow(0);
        ASSERT_TRUE(f.cmdRestore->isEnabled());
        // The key event goes to the focused button, so focus is set before the key press.
        f.cmdRestore->setFocus();
        boxes.answer(platform::Answer::OK);
        QTest::keyClick(f.cmdRestore, key);
        EXPECT_EQ(ReadBytes(original), "flat copy") << key;
        EXPECT_FALSE(f.cmdRestore->isEnabled()) << key;
        EXPECT_EQ(QApplication::focusWidget(), f.lvwFiles) << key;
        // Down moves the current row to the next copy, which counts as choosing it.
        QTest::keyClick(f.lvwFiles, Qt::Key_Down);
        EXPECT_TRUE(f.cmdRestore->isEnabled()) << key << ": the next copy chosen by key";
        // The original is written back so that the next round's restore has something to change.
        WriteBytes(original, "original");
    }
}
