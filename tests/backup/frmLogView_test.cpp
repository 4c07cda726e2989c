// The log viewer: its four views, the caption line, the facts of a file and
// the right-click menu.
#include "backup/frmLogView.h"
#include "foundation/FileListBox.h"
#include "support/OpenedDocuments.h"
#include "support/ScriptedBoxes.h"
#include "support/SmallScreen.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// The yyyyMMdd form of the day the constructor sets as now. The Today's Entries views keep only
// the lines that begin with it.
const QString kToday = QStringLiteral("20030428");

class LogViewTest : public ::testing::Test {
protected:
    // Fixes the clock at 14:05:30 on 28 April 2003 so that kToday is today for every view.
    LogViewTest() { env.setNow(QDateTime(QDate(2003, 4, 28), QTime(14, 5, 30))); }

    // Loads the viewer on the program folder, as the menu opens it.
    void open() {
        // Form_Load runs before OpenOnFolder, the order the menu uses.
        form.Form_Load();
        form.OpenOnFolder(env.folder());
    }
    void select(const QString& name) {
        const auto items = form.fileLogs->findItems(name, Qt::MatchExactly);
        // Exactly one match, so names that differ only in case, such as ST6UNST.LOG and
        // st6unst.log, select distinct rows.
        ASSERT_EQ(items.size(), 1) << qPrintable(name);
        // Setting the current item triggers the same selection change as a click, which loads the
        // log into the current view.
        form.fileLogs->setCurrentItem(items.first());
    }
    // optView indexes: 0 is the whole file, 1 the first 100 lines, 2 today's entries and 3 today's
    // entries of every log.
    void view(int index) { QTest::mouseClick(form.optView[index], Qt::LeftButton); }
    QStringList shownLines() const {
        // Logs are written with \r\n but the expected lines carry no \r, so the viewer shows them
        // without it. A trailing newline leaves an empty last piece, which is dropped.
        QStringList lines = form.txtLogFile->toPlainText().split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < form.fileLogs->count(); ++i) names << form.fileLogs->item(i)->text();
        return names;
    }
    QStringList facts() const {
        QStringList rows;
        for (int i = 0; i < form.lvStats->topLevelItemCount(); ++i)
            rows << form.lvStats->topLevelItem(i)->text(0) + "=" + form.lvStats->topLevelItem(i)->text(1);
        return rows;
    }
    void rightClickList() {
        QWidget* viewport = form.fileLogs->viewport();
        const QPointF at(5, 5);
        // The press is sent straight to the viewport without a release. At (5, 5) it lands on the
        // first row.
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
    }

    TestEnvironment env;
    ScriptedBoxes boxes;
    // Constructed after env, so every test starts with a new viewer.
    frmLogView form;
};

}  // namespace

TEST_F(LogViewTest, OpensOnTheProgramFoldersLogsWithTheWholeFileView) {
    env.writeFile("corvex.log", "20030428,09:00:00,corvex,anna,pc,started\r\nsecond line\r\n");
    env.writeFile("error.log", "");
    env.writeFile("notes.txt", "not a log");
    env.writeFile(".hidden.log", "hidden");
    open();
    EXPECT_EQ(form.txtPath->text(), env.folder());
    EXPECT_EQ(form.CurrentView(), 0);
    // Only the visible .log files are listed: notes.txt and .hidden.log are not.
    EXPECT_EQ(listed(), QStringList({"corvex.log", "error.log"}));
    EXPECT_EQ(form.lblLogFile->text(), "No Log file displayed");

    select("corvex.log");
    EXPECT_EQ(shownLines(), QStringList({"20030428,09:00:00,corvex,anna,pc,started", "second line"}));
    EXPECT_EQ(form.lblLogFile->text(), "Displaying all of corvex.log");
    EXPECT_EQ(form.lblFullFileName->text(), env.path("corvex.log"));
    const QStringList rows = facts();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "File Name=corvex.log");
    EXPECT_EQ(rows[1], "Path=" + env.folder() + "/");
    // 55 comes from 40 characters plus \r\n (42) on the first line and 11 plus \r\n (13) on the
    // second.
    EXPECT_EQ(rows[2], "File Size=55 Bytes");
    EXPECT_TRUE(rows[3].startsWith("Date Last Modifed=")) << qPrintable(rows[3]);
    const QDateTime changed = QFileInfo(env.path("corvex.log")).lastModified();
    // mid(18) skips the 18 characters of "Date Last Modifed=", so the time can be compared in the
    // locale's long format.
    EXPECT_EQ(rows[3].mid(18), QLocale::system().toString(changed, "ddd, dd-MMM-yyyy HH:mm:ss"));

    // A log of no bytes: the size picture prints no digit.
    select("error.log");
    // A log of zero bytes shows no digit before " Bytes".
    EXPECT_EQ(facts().value(2), "File Size= Bytes");
}

TEST_F(LogViewTest, FirstHundredLinesOfALongLog) {
    QString text;
    for (int i = 1; i <= 250; ++i) text += QStringLiteral("line %1\r\n").arg(i);
    env.writeFile("long.log", text);
    open();
    // The view is chosen before the file, so the log loads in the first-100-lines view.
    view(1);
    select("long.log");
    const QStringList lines = shownLines();
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.first(), "line 1");
    EXPECT_EQ(lines.last(), "line 100");
    EXPECT_EQ(form.lblLogFile->text(), "First 100 lines of long.log");
}

TEST_F(LogViewTest, TodaysEntriesOnlyAndTheCaptionEvenWhenThereAreNone) {
    env.writeFile("mixed.log", "20030427,23:59:59,old\r\n" + kToday + ",08:00:00,new\r\n2003042\r\nx" + kToday +
                                   "\r\n" + kToday + "\r\n");
    env.writeFile("old.log", "20030427,10:00:00,yesterday\r\n20020428,10:00:00,a year ago\r\n");
    open();
    view(2);
    select("mixed.log");
    EXPECT_EQ(shownLines(), QStringList({kToday + ",08:00:00,new", kToday}));
    select("old.log");
    // No line of old.log is today's: the text is empty but the caption still names the log.
    EXPECT_EQ(form.txtLogFile->toPlainText(), "");
    EXPECT_EQ(form.lblLogFile->text(), "Today's Entries of old.log");
}

TEST_F(LogViewTest, AllFilesViewHeadsEveryLogAndAFileClickSwitchesToTodaysEntries) {
    env.writeFile("a.log", kToday + ",1\r\n20030427,old\r\n");
    env.writeFile("b.log", "20030427,old only\r\n");
    env.writeFile("c.log", kToday + ",3\r\n" + kToday + ",4\r\n");
    open();
    view(3);
    const QString rule(56, u'-');
    QStringList expected;
    for (const auto& [name, lines] : QList<QPair<QString, QStringList>>{
             {"a.log", {kToday + ",1"}}, {"b.log", {}}, {"c.log", {kToday + ",3", kToday + ",4"}}}) {
        // Each log gets a block: a rule of 56 dashes, the full path, another rule, its lines from
        // today and a blank line. b.log is headed even with no lines.
        expected << rule << env.path(name) << rule << lines << "";
    }
    // Only the first expected.size() lines are compared, so anything after the last block does not
    // matter.
    EXPECT_EQ(form.txtLogFile->toPlainText().split(u'\n').mid(0, expected.size()), expected);
    EXPECT_EQ(form.lblLogFile->text(), "Displaying Today's Entries from All Logfiles");

    select("c.log");
    // Choosing a file in the all-files view switches to view 2 for that file.
    EXPECT_EQ(form.CurrentView(), 2);
    EXPECT_EQ(shownLines(), QStringList({kToday + ",3", kToday + ",4"}));
    EXPECT_EQ(form.lblLogFile->text(), "Today's Entries of c.log");
}

TEST_F(LogViewTest, RefreshListsATypedFolderAndClearsTheView) {
    env.writeFile("corvex.log", "x\r\n");
    env.writeFile("other/Zeta.log", "z\r\n");
    env.writeFile("other/alpha.log", "a\r\n");
    open();
    select("corvex.log");
    form.txtPath->setText(env.path("other"));
    QTest::mouseClick(form.cmdRefresh, Qt::LeftButton);
    // A plain code-unit order would put Zeta before alpha, so this order shows the case is
    // ignored.
    EXPECT_EQ(listed(), QStringList({"alpha.log", "Zeta.log"}));  // sorted without regard to case
    EXPECT_EQ(form.txtLogFile->toPlainText(), "");
    EXPECT_EQ(form.lvStats->topLevelItemCount(), 0);
    // A refresh clears the text and the facts, and it sets this caption, which has a capital F.
    EXPECT_EQ(form.lblLogFile->text(), "No Log File displayed");
    select("Zeta.log");
    EXPECT_EQ(form.lblFullFileName->text(), env.path("other/Zeta.log"));
    EXPECT_EQ(shownLines(), QStringList({"z"}));
}

TEST_F(LogViewTest, AFileGoneBeforeTheClickShowsEmptyFacts) {
    env.writeFile("gone.log", "text\r\n");
    open();
    // Deleted after the list was made, so the row exists but the file does not.
    QFile::remove(env.path("gone.log"));
    select("gone.log");
    EXPECT_EQ(form.lblLogFile->text(), "No Log file displayed");
    // Every fact keeps its caption with an empty value, and the size reads " Bytes".
    EXPECT_EQ(facts(), QStringList({"File Name=", "Path=", "File Size= Bytes", "Date Last Modifed="}));
    EXPECT_EQ(form.txtLogFile->toPlainText(), "");
}

TEST_F(LogViewTest, DeleteAsksAndCancelKeepsTheLog) {
    env.writeFile("old.log", "text\r\n");
    open();
    select("old.log");
    // Cancel first: the box asks with OK and Cancel, and the log, its row and its text stay.
    boxes.answer(platform::Answer::Cancel);
    form.mnuLogDelete->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Deleting Logfile");
    EXPECT_EQ(boxes.last().text, "Do you want to delete the logfile\r\n" + env.path("old.log"));
    EXPECT_EQ(boxes.last().buttons, platform::Buttons::OKCancel);
    EXPECT_TRUE(QFile::exists(env.path("old.log")));
    EXPECT_EQ(form.fileLogs->fileName(), "old.log");
    EXPECT_EQ(shownLines(), QStringList({"text"}));

    // OK deletes the log, removes its row, and clears the text, the facts and the caption.
    boxes.answer(platform::Answer::OK);
    form.mnuLogDelete->trigger();
    EXPECT_FALSE(QFile::exists(env.path("old.log")));
    EXPECT_EQ(form.fileLogs->count(), 0);
    EXPECT_EQ(form.txtLogFile->toPlainText(), "");
    EXPECT_EQ(form.lvStats->topLevelItemCount(), 0);
    EXPECT_EQ(form.lblLogFile->text(), "No Log File displayed");
}

TEST_F(LogViewTest, TheUninstallLogIsProtectedOnlyByItsExactName) {
    env.writeFile("ST6UNST.LOG", "setup\r\n");
    env.writeFile("st6unst.log", "other\r\n");
    open();
    // Only the exact upper-case name is refused, with a critical box.
    select("ST6UNST.LOG");
    boxes.answer(platform::Answer::OK);
    form.mnuLogDelete->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Cannot delete this logfile");
    EXPECT_EQ(boxes.last().text, "This is a system file which is required for the uninstall procedure.");
    EXPECT_EQ(boxes.last().icon, platform::Icon::Critical);
    EXPECT_TRUE(QFile::exists(env.path("ST6UNST.LOG")));

    // The lower-case file is an ordinary log and is deleted after the usual question.
    select("st6unst.log");
    boxes.answer(platform::Answer::OK);
    form.mnuLogDelete->trigger();
    EXPECT_EQ(boxes.last().title, "Deleting Logfile");
    EXPECT_FALSE(QFile::exists(env.path("st6unst.log")));
    EXPECT_TRUE(QFile::exists(env.path("ST6UNST.LOG")));
}

TEST_F(LogViewTest, RightClickShowsTheMenuOnlyForASelectedLogAndOpenHandsItToTheDesktop) {
    env.writeFile("a.log", "1\r\n");
    env.writeFile("b.log", "2\r\n");
    open();
    // With nothing selected, a right click shows no menu and selects no row.
    rightClickList();
    EXPECT_FALSE(form.mnuLogFile->isVisible());
    EXPECT_EQ(form.fileLogs->fileName(), "");

    select("b.log");
    rightClickList();  // over the first row: the selection stays on b.log
    EXPECT_TRUE(form.mnuLogFile->isVisible());
    EXPECT_EQ(form.fileLogs->fileName(), "b.log");
    // Hidden so that the open popup does not get in the way of the steps that follow.
    form.mnuLogFile->hide();

    OpenedDocuments docs;
    form.mnuLogOpen->trigger();
    EXPECT_EQ(docs.opened, QStringList({env.path("b.log")}));
}

// The keyboard reaches the menu too: the Menu key and Shift+F10 on the list,
// for the selected log only; other keys do not.
TEST_F(LogViewTest, MenuKeyAndShiftF10OpenTheMenuForTheSelectedLog) {
    env.writeFile("a.log", "1\r\n");
    env.writeFile("b.log", "2\r\n");
    const struct {
        const char* name;
        bool selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {"Menu key", true, Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", true, Qt::Key_F10, Qt::ShiftModifier, true},
        {"Menu key, nothing selected", false, Qt::Key_Menu, Qt::NoModifier, false},
        {"F10 alone", true, Qt::Key_F10, Qt::NoModifier, false},
    };
    // Each case reloads the viewer with open(). The third case relies on that reload to begin with
    // nothing selected.
    for (const auto& c : cases) {
        open();
        if (c.selected) select("b.log");
        form.fileLogs->setFocus();
        // The key goes straight to the list. F10 without Shift must not open the menu.
        QTest::keyClick(form.fileLogs, c.key, c.modifiers);
        EXPECT_EQ(form.mnuLogFile->isVisible(), c.opens) << c.name;
        // Closed after each case so that the next case's isVisible check starts from a hidden
        // menu.
        form.mnuLogFile->hide();
    }
    // The menu's entry acts on the selected log, as after a right click.
    select("b.log");
    QTest::keyClick(form.fileLogs, Qt::Key_Menu);
    ASSERT_TRUE(form.mnuLogFile->isVisible());
    OpenedDocuments docs;
    form.mnuLogOpen->trigger();
    EXPECT_EQ(docs.opened, QStringList({env.path("b.log")}));
}

TEST_F(LogViewTest, TheTextFillsTheWindowAsItGrows) {
    open();
    form.resize(700, 500);
    form.show();
    QApplication::processEvents();
    // The text height at 700 by 500, before the window grows by 300 pixels each way.
    const int before = form.txtLogFile->height();
    form.resize(1000, 800);
    QApplication::processEvents();
    const QRect text = form.txtLogFile->geometry();
    EXPECT_GE(text.right(), form.width() - 20);
    EXPECT_GE(text.bottom(), form.height() - 20);
    EXPECT_GE(form.lvStats->geometry().right(), form.width() - 20);
    EXPECT_GE(form.lblLogFile->geometry().right(), form.width() - 20);
    // All 300 added pixels of height go to the text, and none to the controls above it.
    EXPECT_EQ(text.height(), before + 300);  // all the added height goes to the text
}

// A log in a deep folder: at the window's size, in either font size, the
// facts' rows end inside the view and the path is shortened in the middle.
TEST_F(LogViewTest, TheFactsOfALogInADeepFolderStayInsideTheView) {
    const QString deep = QStringLiteral(
        "Documents/Projects/Quarterly-Financial-Reports-and-Statements-2003/Department-of-Accounting/logs");
    env.writeFile(deep + "/corvex.log", "x\r\n");
    const QFont before = QApplication::font();
    // A new viewer is made for each size after the application font is set, so its layout uses
    // that font.
    for (const int points : {11, 14}) {
        QFont font = before;
        font.setPointSize(points);
        QApplication::setFont(font);
        frmLogView viewer;
        viewer.Form_Load();
        viewer.OpenOnFolder(env.path(deep));
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        viewer.fileLogs->setCurrentRow(0);
        QApplication::processEvents();
        QTreeWidget* facts = viewer.lvStats;
        ASSERT_EQ(facts->topLevelItemCount(), 4);
        EXPECT_EQ(facts->topLevelItem(1)->text(1), env.path(deep) + "/");
        QHeaderView* header = facts->header();
        // The right edge of the value column lies inside the viewport, and 643 shows there is
        // nothing to scroll to.
        EXPECT_LE(header->sectionPosition(1) + header->sectionSize(1), facts->viewport()->width()) << points;
        EXPECT_EQ(facts->horizontalScrollBar()->maximum(), 0) << points << " pt: nothing beyond the edge";
        EXPECT_EQ(facts->textElideMode(), Qt::ElideMiddle);
    }
    // The application font is put back so that later tests use the usual size.
    QApplication::setFont(before);
}

TEST(LogViewer, OneViewerServesEveryOpening) {
    TestEnvironment env;
    env.writeFile("corvex.log", "x\r\n");
    // ShowLogViewer returns the one open viewer if there is one; a second call returns the same
    // pointer, back in view 0 with its list loaded again.
    frmLogView* first = ShowLogViewer();
    ASSERT_NE(first, nullptr);
    first->optView[2]->setChecked(true);
    EXPECT_EQ(ShowLogViewer(), first);
    EXPECT_EQ(first->CurrentView(), 0);
    EXPECT_EQ(first->fileLogs->count(), 1);
    QTest::mouseClick(first->cmdClose, Qt::LeftButton);
    // Runs any pending deleteLater, so the viewer closed by cmdClose is deleted before the next
    // call, which must then give a visible viewer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmLogView* second = ShowLogViewer();
    EXPECT_TRUE(second->isVisible());
    second->close();
    // The second viewer is closed and its deferred delete run, so none is left for later tests.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bold caption above the text names the log in a view: a name too long
// for the window at 14 pt is shortened in the middle, never cut in a letter,
// and reads whole as the caption's tool tip.
TEST_F(LogViewTest, ALongCaptionIsShortenedInTheMiddleWithTheWholeTextAsToolTip) {
    // The name is long enough that the caption must be shortened at 14 pt.
    const QString name = "backup-of-the-quarterly-reports-of-every-department-" + QString(40, u'x') + "-final.log";
    env.writeFile(name, "x\r\n");
    SmallScreen screen(14);
    frmLogView viewer;
    viewer.Form_Load();
    viewer.OpenOnFolder(env.folder());
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const auto items = viewer.fileLogs->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    viewer.fileLogs->setCurrentItem(items.first());
    QApplication::processEvents();
    ASSERT_EQ(viewer.lblLogFile->text(), "Displaying all of " + name);
    const QString shown = viewer.lblLogFile->shownText();
    EXPECT_TRUE(shown.startsWith("Displaying all of backup-of")) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith("x-final.log")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown);
    // The shortened text fits within the label's contents rectangle, so no letter is cut at the
    // edge.
    EXPECT_LE(viewer.lblLogFile->fontMetrics().horizontalAdvance(shown), viewer.lblLogFile->contentsRect().width());
    EXPECT_TRUE(WhollyInSight(viewer.lblLogFile));
    const QPoint middle = viewer.lblLogFile->rect().center();
    // A ToolTip help event at the label's centre shows the caption's full text without hovering.
    QHelpEvent help(QEvent::ToolTip, middle, viewer.lblLogFile->mapToGlobal(middle));
    QApplication::sendEvent(viewer.lblLogFile, &help);
    EXPECT_EQ(QToolTip::text(), "Displaying all of " + name);
    QToolTip::hideText();
}
