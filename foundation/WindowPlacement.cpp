#include "foundation/WindowPlacement.h"

#include "platform/ScreenArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

// The scroll area around a window's content. Its least size is the
// content's, held to the room the window leaves it on the screen, with room
// for a scroll bar along the side the content is cut on; it asks for the
// content's whole size (a plain scroll area asks for no more than 36 by 24
// lines).
class ContentScroller : public QScrollArea {
public:
    explicit ContentScroller(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Tab passes through the content's controls, never the area itself.
        setFocusPolicy(Qt::NoFocus);
        // The window's own background shows through.
        viewport()->setAutoFillBackground(false);
    }

    void setRoom(const QSize& room) {
        m_room = room;
        updateGeometry();
    }

    QSize minimumSizeHint() const override {
        if (!widget()) return QScrollArea::minimumSizeHint();
        QSize least = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
        const bool cutBelow = least.height() > m_room.height();
        const bool cutRight = least.width() > m_room.width();
        if (cutBelow) least.rwidth() += verticalScrollBar()->sizeHint().width();
        if (cutRight) least.rheight() += horizontalScrollBar()->sizeHint().height();
        return least.boundedTo(m_room);
    }

    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).boundedTo(m_room);
    }

private:
    QSize m_room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

// The widget whose layout holds a window's content: the window, or the
// central widget of a main window (whose menu bar stays above it).
QWidget* contentHolder(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window)) return main->centralWidget();
    return window;
}

ContentScroller* scrollerOf(const QWidget* window) {
    const QWidget* holder = contentHolder(const_cast<QWidget*>(window));
    return holder ? holder->findChild<ContentScroller*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The last row of a window's column when it holds buttons and spacing alone:
// the row of a dialog's answers, which stays in sight below the scroll area.
QLayout* bottomButtonRow(QLayout* layout) {
    auto* column = qobject_cast<QBoxLayout*>(layout);
    if (!column || column->direction() != QBoxLayout::TopToBottom || column->count() < 2) return nullptr;
    QLayout* row = column->itemAt(column->count() - 1)->layout();
    if (!row) return nullptr;
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->spacerItem()) continue;
        if (!qobject_cast<QAbstractButton*>(item->widget())) return nullptr;
        buttons = true;
    }
    return buttons ? row : nullptr;
}

// Moves the content of window into a scroll area. The content's layout moves
// whole, with its margins, into a widget inside the scroll area; its
// controls stay in the same window, so their tab order stays as it was.
ContentScroller* scrollContent(QWidget* window, const QSize& room) {
    QWidget* holder = contentHolder(window);
    QLayout* content = holder ? holder->layout() : nullptr;
    if (!content) return nullptr;
    const QMargins margins = content->contentsMargins();
    QWidget* menuBar = content->menuBar();
    if (menuBar) content->setMenuBar(nullptr);
    QLayout* buttons = bottomButtonRow(content);
    if (buttons && buttons->minimumSize().width() + margins.left() + margins.right() > room.width()) buttons = nullptr;
    if (buttons) {
        content->removeItem(buttons);
        buttons->setParent(nullptr);
    }

    auto* scroller = new ContentScroller(holder);
    auto* body = new QWidget(scroller->viewport());
    // Takes the layout from holder; its controls move into body.
    body->setLayout(content);
    content->setContentsMargins(margins.left(), margins.top(), margins.right(),
                                buttons ? qMax(content->spacing(), 0) : margins.bottom());
    scroller->setWidget(body);
    body->setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(menuBar);
    outer->addWidget(scroller, 1);
    if (buttons) {
        buttons->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        outer->addLayout(buttons);
    }
    scroller->show();
    return scroller;
}

QSize leastSize(QWidget* window) {
    if (QLayout* layout = window->layout()) layout->activate();
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

bool fitsIn(const QSize& size, const QSize& room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

// Qt's standard dialogs lay themselves out (the message box is sized by its
// text, elided to the screen where it shows it): they are moved, not
// rearranged.
bool laysItselfOut(const QWidget* window) {
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QInputDialog*>(window) ||
           qobject_cast<const QFileDialog*>(window);
}

}  // namespace

void CentreOnScreen(QWidget* window) {
    if (!window) return;
    const QRect room = platform::RoomOnScreen(window);
    const QMargins frame = platform::WindowFrameAllowance(window);
    const QSize size = window->size().boundedTo(room.size());
    window->move(room.x() + (room.width() - size.width()) / 2 - frame.left(),
                 room.y() + (room.height() - size.height()) / 2 - frame.top());
}

void FitToScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    const QRect room = platform::RoomOnScreen(window);
    if (room.isEmpty()) return;

    ContentScroller* scroller = scrollerOf(window);
    if (!scroller && !laysItselfOut(window) && !fitsIn(leastSize(window), room.size()))
        scroller = scrollContent(window, room.size());
    if (scroller) {
        // The room the window leaves its content: its own room less what the
        // window adds around the scroll area (a menu bar, a row of buttons).
        scroller->setRoom(room.size());
        if (QLayout* layout = window->layout()) layout->activate();
        const QSize around = (window->minimumSizeHint() - scroller->minimumSizeHint()).expandedTo(QSize(0, 0));
        scroller->setRoom(room.size() - around);
    }
    // A least size set for the whole window (wrapped text kept whole) gives
    // way to the screen: the content scrolls.
    if (!fitsIn(window->minimumSize(), room.size()) && !laysItselfOut(window))
        window->setMinimumSize(window->minimumSize().boundedTo(room.size()));

    const QSize size = window->size().boundedTo(room.size()).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    KeepInsideScreen(window);
}

void KeepInsideScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    // A window the program placed (a dialog Qt centres over its owner
    // included) comes inside the room; one nobody placed is placed there by
    // the window manager.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    if (!placed && !qobject_cast<QDialog*>(window)) return;
    const QRect room = platform::RoomOnScreen(window);
    const QRect inside = window->geometry();
    const int x = qMax(room.left(), qMin(inside.x(), room.right() + 1 - inside.width()));
    const int y = qMax(room.top(), qMin(inside.y(), room.bottom() + 1 - inside.height()));
    if (x == inside.x() && y == inside.y()) return;
    const QMargins frame = platform::WindowFrameAllowance(window);
    window->move(x - frame.left(), y - frame.top());
    // As after Qt's own placing of a dialog, no position of the program's:
    // the dialog is centred again when it is next shown.
    window->setAttribute(Qt::WA_Moved, placed);
}

bool ScrollsItsContent(const QWidget* window) { return window && scrollerOf(window); }

void WindowsWithinScreen::Install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<WindowsWithinScreen*>(QString(), Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new WindowsWithinScreen(app));
}

bool WindowsWithinScreen::eventFilter(QObject* watched, QEvent* event) {
    const bool shown = event->type() == QEvent::Show;
    if ((!shown && event->type() != QEvent::ShowToParent) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    // Windows and dialogs; menus, lists and tool tips place themselves.
    if (!window->isWindow() || (window->windowType() != Qt::Window && window->windowType() != Qt::Dialog)) return false;
    // Sized as it is shown; placed again once a dialog has centred itself
    // over its owner, which it does as it is shown.
    if (shown)
        FitToScreen(window);
    else
        KeepInsideScreen(window);
    return false;
}
