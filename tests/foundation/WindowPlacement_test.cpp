// Windows open inside the room their screen has, and a content larger than
// that room scrolls, with the tab order and a dialog's row of buttons kept.
#include "foundation/WindowPlacement.h"
#include "foundation/WindowLayout.h"
#include "foundation/frmAutoWiz.h"
#include "foundation/frmBrowseFolders.h"
#include "foundation/frmEULA.h"
#include "foundation/frmSetupPathList.h"
#include "platform/ScreenArea.h"
#include "support/ScriptedBoxes.h"
#include "support/SmallScreen.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A dialog of a column of buttons, each of the given least size, above a row
// of OK and Cancel.
struct Column : QDialog {
    explicit Column(QSize boxSize, int boxes = 3) {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < boxes; ++i) {
            auto* box = new QPushButton(QStringLiteral("box %1").arg(i), this);
            box->setObjectName(QStringLiteral("box%1").arg(i));
            box->setMinimumSize(boxSize);
            layout->addWidget(box);
            this->boxes << box;
        }
        ok = new QPushButton(QStringLiteral("OK"), this);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    QList<QPushButton*> boxes;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

}  // namespace

// Shown on a screen of 800 × 600, each window lies inside it with its frame
// and can be made no smaller than its room; only a content larger than the
// room scrolls, and a window placed past the edge comes back inside.
TEST(WindowPlacement, AWindowOpensInsideItsScreenAndScrollsWhatCannotFit) {
    SmallScreen screen(11);
    const struct {
        const char* name;
        QSize box;       // least size of each of three boxes
        QSize size;      // the size the window is given before it is shown
        QPoint movedTo;  // (-1, -1): not placed by the program
        bool scrolls;
    } cases[] = {
        {"small", {200, 30}, {400, 300}, {-1, -1}, false},
        {"larger than the screen, its content not", {200, 30}, {1200, 900}, {-1, -1}, false},
        {"content taller than the screen", {200, 250}, {400, 300}, {-1, -1}, true},
        {"content wider than the screen", {1000, 30}, {400, 300}, {-1, -1}, true},
        {"placed past the bottom right corner", {200, 30}, {400, 300}, {700, 500}, false},
        {"placed past the top left corner", {200, 30}, {400, 300}, {-50, -40}, false},
    };
    for (const auto& c : cases) {
        Column window(c.box);
        window.resize(c.size);
        if (c.movedTo.x() != -1) window.move(c.movedTo);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        EXPECT_EQ(ScrollsItsContent(&window), c.scrolls) << c.name;
        ExpectWithinScreen(window, c.name);
        if (!c.scrolls) {
            EXPECT_TRUE(WhollyInSight(window.boxes.last())) << c.name;
        }
        EXPECT_TRUE(WhollyInSight(window.ok)) << c.name << ": the row of buttons stays in sight";
        if (c.size.width() <= 400) {
            EXPECT_EQ(window.size(), c.size.expandedTo(window.minimumSize())) << c.name;
        }
    }
}

// The controls of a content that scrolls keep their order for Tab; a control
// Tab reaches is scrolled into sight; Enter on the focused Cancel answers.
TEST(WindowPlacement, TabGoesThroughAScrolledContentInItsOrderAndShowsEachControl) {
    SmallScreen screen(14);
    Column window({300, 200}, 5);
    // An order of its own, against the order the boxes were made in.
    SetTabOrder({window.boxes[4], window.boxes[0], window.boxes[3], window.boxes[1], window.boxes[2], window.ok,
                 window.cancel});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(ScrollsItsContent(&window));
    window.boxes[4]->setFocus();
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName() +
                     QString::fromLatin1(WhollyInSight(QApplication::focusWidget()) ? "" : "!");
    }
    EXPECT_EQ(order, (QStringList{"box0", "box3", "box1", "box2", "", ""}))
        << "a name with ! was out of sight when it had the focus";
    EXPECT_EQ(QApplication::focusWidget(), window.cancel);
    QTest::keyClick(window.cancel, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

// Shown again, a window keeps its one scroll area and fits the room anew; a
// main window keeps its menu bar above the content that scrolls.
TEST(WindowPlacement, AWindowShownAgainKeepsItsScrollAreaAndAMenuBarStaysAbove) {
    SmallScreen screen(11);
    Column window({200, 250});
    window.show();
    ASSERT_TRUE(ScrollsItsContent(&window));
    window.hide();
    window.resize(1000, 1000);
    window.show();
    EXPECT_EQ(window.findChildren<QScrollArea*>().size(), 1);
    ExpectWithinScreen(window, "shown again");

    QMainWindow main;
    QMenu* menu = main.menuBar()->addMenu(QStringLiteral("&File"));
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* tall = new QLineEdit(central);
    tall->setMinimumHeight(900);
    column->addWidget(tall);
    main.setCentralWidget(central);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(ScrollsItsContent(&main));
    ExpectWithinScreen(main, "main window");
    EXPECT_TRUE(WhollyInSight(main.menuBar()));
    EXPECT_EQ(main.menuBar()->actions(), QList<QAction*>{menu->menuAction()});
}

// The windows of the shared foundation at 11 and 14 pt on a screen of
// 800 × 600: inside it, and driven by Tab and Enter to the button that
// closes them.
TEST(WindowPlacement, TheSharedWindowsFitASmallScreenAndCloseByKeyboard) {
    TestEnvironment env;
    ScriptedBoxes boxes;
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        const struct {
            const char* name;
            std::function<QDialog*()> make;
            std::function<QWidget*(QDialog*)> closer;
        } windows[] = {
            {"frmAutoWiz", [] { return new frmAutoWiz; },
             [](QDialog* d) { return static_cast<frmAutoWiz*>(d)->cmdCancel; }},
            {"frmBrowseFolders", [] { return new frmBrowseFolders; },
             [](QDialog* d) { return static_cast<frmBrowseFolders*>(d)->cmdCancel; }},
            {"frmSetupPathList", [] { return new frmSetupPathList; },
             [](QDialog* d) { return static_cast<frmSetupPathList*>(d)->cmdCancel; }},
        };
        for (const auto& w : windows) {
            const std::string name = std::string(w.name) + " at " + std::to_string(points) + " pt";
            std::unique_ptr<QDialog> window(w.make());
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << name;
            ExpectWithinScreen(*window, name);
            QWidget* closer = w.closer(window.get());
            ASSERT_TRUE(TabTo(*window, closer, name)) << name;
            QTest::keyClick(closer, Qt::Key_Return);
            EXPECT_FALSE(window->isVisible()) << name;
        }
    }
}

// The agreement's buttons are enabled once its text has had the focus: Tab
// reaches them, and Enter on "I Agree" accepts.
TEST(WindowPlacement, TheAgreementFitsASmallScreenAndIsAcceptedByKeyboard) {
    TestEnvironment env("vantor");
    for (const int points : {11, 14}) {
        SmallScreen screen(points);
        const std::string name = "frmEULA at " + std::to_string(points) + " pt";
        frmEULA window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << name;
        ExpectWithinScreen(window, name);
        window.Text1->setFocus();
        ASSERT_TRUE(TabTo(window, window.Command1, name)) << name;
        QTest::keyClick(window.Command1, Qt::Key_Return);
        EXPECT_EQ(window.result(), QDialog::Accepted) << name;
    }
}
