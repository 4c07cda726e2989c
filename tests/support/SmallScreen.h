#pragma once
// A small screen for the windows a test shows: while a SmallScreen lives,
// every window has an available area of 800 × 600 pixels, and the
// application's font has the given size.
#include <QFont>
#include <QRect>
#include <string>

class QWidget;

class SmallScreen {
public:
    explicit SmallScreen(int points);
    ~SmallScreen();
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    static QRect area() { return {0, 0, 800, 600}; }

private:
    QFont m_font;
};

// True when the whole of w is drawn in its window: shown, and cut neither by
// the window's edges nor by a scroll area it is scrolled out of.
bool WhollyInSight(const QWidget* w);

// True when w is in sight enough to be seen to have the focus: its whole
// height is drawn in its window, and its whole width or, when it is wider
// than half the window, at least that half.
bool InSight(const QWidget* w);

// Expects the shown window to lie, frame included, inside the screen's
// available area and its least size to fit the room it has there.
void ExpectWithinScreen(const QWidget& window, const std::string& name);

// Presses Tab in window until target has the focus, expecting each control
// the focus stops at on the way to be in sight (InSight); false when Tab goes
// round the window without reaching target.
bool TabTo(QWidget& window, QWidget* target, const std::string& name);
