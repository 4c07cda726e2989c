#pragma once
// The keyboard focus of a window whose button disables itself while its work
// runs. Qt passes the focus of a control being disabled to the next control
// in the tab order, and on again as each further control is disabled, so it
// ends where the user never put it (the main window's file list, with no row
// current, after "1. Refresh List"), and Tab goes on from there. A handler
// holds one of these over its work: it disables the controls, and once they
// are enabled again it gives the focus to the control the user expects next.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

class FocusWhileWorking {
public:
    // Disables pressed (the button whose handler runs) and others, and notes
    // which of them had the keyboard focus of their window and where Qt has
    // put it since.
    FocusWhileWorking(QWidget* pressed, std::initializer_list<QWidget*> others = {});

    // Call once the controls are enabled again. When pressed had the focus,
    // the focus goes to the first of next that is enabled and shown; when
    // one of the others had it, it goes back to that one if it is enabled
    // again. Either only while the focus is still where Qt put it: a control
    // the user has chosen meanwhile keeps it.
    void returnFocus(std::initializer_list<QWidget*> next);

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_pressed;
    QPointer<QWidget> m_hadFocus;  // the disabled control that had the focus
    QPointer<QWidget> m_movedTo;   // where Qt put the focus then
};
