/*
 * Works out where a window may lie: a rectangle set by tests, else the available geometry of the
 * window's screen or the primary one, less a frame allowance. The frame comes from the window's
 * own native frame, else from another visible framed top-level window, else from the style's title
 * bar and border metrics.
 */
#include "platform/ScreenArea.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

QRect& testArea() {
    static QRect area;
    return area;
}

QMargins framedMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    // Margins count only for a visible native window; null margins tell the caller to fall back.
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

}  // namespace

QRect AvailableScreenArea(const QWidget* window) {
    // A non-empty test area overrides every screen.
    if (!testArea().isEmpty()) return testArea();
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void SetScreenAreaForTests(const QRect& area) { testArea() = area; }

QMargins WindowFrameAllowance(const QWidget* window) {
    if (QMargins own = framedMargins(window); !own.isNull()) return own;
    // A window not yet framed gets the frame its window manager gives the others.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !other->isMinimized())
            if (QMargins seen = framedMargins(other); !seen.isNull()) return seen;
    const QStyle* style = window ? window->style() : QApplication::style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // Example: border 4 and title 20 give margins 4 left, 24 top, 4 right, 4 bottom.
    return {border, title + border, border, border};
}

QRect RoomOnScreen(const QWidget* window) {
    return AvailableScreenArea(window).marginsRemoved(WindowFrameAllowance(window));
}

}  // namespace platform
