/*
 * SmallScreen copies the application font, makes platform screen queries report the fixed 800 ×
 * 600 area and applies the requested point size; its destructor restores both. The sight checks
 * clip a widget's rectangle against every ancestor's rectangle in window coordinates, so scroll
 * viewports and window edges cut it. TabTo relies on InSight after each Tab press.
 */
#include "support/SmallScreen.h"

#include "platform/ScreenArea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

// m_font copies the font before it is changed, so the destructor can put it back.
SmallScreen::SmallScreen(int points) : m_font(QApplication::font()) {
    platform::SetScreenAreaForTests(area());
    QFont font = m_font;
    font.setPointSize(points);
    QApplication::setFont(font);
}

SmallScreen::~SmallScreen() {
    QApplication::setFont(m_font);
    platform::SetScreenAreaForTests({});
}

namespace {
// The part of w its window draws, in the window's coordinates.
QRect shownPart(const QWidget* w, QRect* whole) {
    const QWidget* window = w->window();
    *whole = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    QRect shown = *whole;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= p == window ? p->rect() : QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown;
}
}  // namespace

bool WhollyInSight(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    QRect whole;
    return shownPart(w, &whole) == whole;
}

bool InSight(const QWidget* w) {
    if (!w || !w->isVisible()) return false;
    QRect whole;
    const QRect shown = shownPart(w, &whole);
    // For example, in a 400-pixel-wide window a 300-pixel-wide widget needs at least min(300, 200)
    // = 200 pixels shown, and its full height.
    return shown.height() == whole.height() && shown.width() >= qMin(whole.width(), w->window()->width() / 2);
}

void ExpectWithinScreen(const QWidget& window, const std::string& name) {
    // Adds the frame allowance so that window decorations must also fit on the screen.
    const QMargins frame = platform::WindowFrameAllowance(&window);
    const QRect framed = window.geometry().marginsAdded(frame);
    EXPECT_TRUE(SmallScreen::area().contains(framed))
        << name << ": at " << framed.x() << "," << framed.y() << " " << framed.width() << " x " << framed.height();
    const QSize room = platform::RoomOnScreen(&window).size();
    // The least size is the larger of the minimum size hint and the set minimum size in each
    // dimension.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(least.width(), room.width()) << name;
    EXPECT_LE(least.height(), room.height()) << name;
}

bool TabTo(QWidget& window, QWidget* target, const std::string& name) {
    // Gives up after 100 Tab presses.
    for (int steps = 0; steps < 100; ++steps) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == target) return true;
        // With no focused widget, Tab goes to the window itself.
        QTest::keyClick(focused ? focused : &window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(InSight(now)) << name << ": " << (now ? qPrintable(now->objectName()) : "nothing")
                                  << " has the focus out of sight";
    }
    return false;
}
