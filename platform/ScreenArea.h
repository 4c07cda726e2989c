#pragma once
// The part of the desktop a window may take: the available geometry of its
// screen (the screen less the desktop's panels), and the frame the window
// manager draws around a window, which must fit in it too.
#include <QMargins>
#include <QRect>

class QWidget;

namespace platform {

// The available geometry of the screen the window is on (the primary screen
// before it is shown); the area tests set, when they have set one.
QRect AvailableScreenArea(const QWidget* window);

// Tests give every window this area, as if each screen were that size; an
// empty rectangle gives back the screens' own.
void SetScreenAreaForTests(const QRect& area);

// The frame around the window: the window manager's once it has framed the
// window; before that, that of another framed window of the program, or a
// title bar and border as large as the style draws them.
QMargins WindowFrameAllowance(const QWidget* window);

// Where the window's own area (inside its frame) may lie: the available area
// less the frame.
QRect RoomOnScreen(const QWidget* window);

}  // namespace platform
