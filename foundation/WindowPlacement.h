#pragma once
// Where windows open, and how large: every window opens inside the room it
// has on its screen (the screen's available geometry less the window's
// frame, platform/ScreenArea.h), and its least size fits that room; a
// window whose content needs more is given scroll bars.
#include <QObject>

class QWidget;

// Moves the window to the middle of the room it has on its screen.
void CentreOnScreen(QWidget* window);

// Fits the window to its screen. When its least size is larger than its
// room, its content is put into a scroll area that fills the window, has no
// frame and shows a scroll bar only while the window is narrower or lower
// than the content's least size; a row of buttons along the bottom of a
// window stays below the scroll area, in sight. Then the window is made no
// larger than its room and moved inside it. A window fitted before keeps its
// scroll area, whose least size follows the room of each fitting.
void FitToScreen(QWidget* window);

// Moves a window the program placed (or a dialog Qt placed over its owner)
// inside the room it has on its screen, as far as it lies outside it.
void KeepInsideScreen(QWidget* window);

// True when FitToScreen has put the window's content into a scroll area.
bool ScrollsItsContent(const QWidget* window);

// Fits every window of the program to its screen as it is shown, and keeps
// a dialog inside it once it has centred itself over its owner: installed
// once on the application by both programs' start-up (SetUpProgram). Qt's
// own message, input and file dialogs size themselves; they are only kept
// inside the screen.
class WindowsWithinScreen : public QObject {
    Q_OBJECT
public:
    // Installs one filter on the running application; calling it again does nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
