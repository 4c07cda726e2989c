/*
 * Disables a button and its companion controls while its work runs, noting which of them held the
 * focus and where Qt moved it. returnFocus later moves the focus only if it has stayed where Qt
 * left it.
 */
#include "foundation/FocusWhileWorking.h"

FocusWhileWorking::FocusWhileWorking(QWidget* pressed, std::initializer_list<QWidget*> others)
    : m_window(pressed ? pressed->window() : nullptr), m_pressed(pressed) {
    if (!m_window) return;
    QList<QWidget*> controls{pressed};
    controls.append(others);
    QWidget* focused = m_window->focusWidget();
    for (QWidget* control : controls) {
        if (!control) continue;
        // The control itself, or a part of it (the box of a combo box).
        if (focused && (focused == control || control->isAncestorOf(focused))) m_hadFocus = control;
        control->setEnabled(false);
    }
    // Read after every control is disabled, so it is where the focus finally landed.
    if (m_hadFocus) m_movedTo = m_window->focusWidget();
}

void FocusWhileWorking::returnFocus(std::initializer_list<QWidget*> next) {
    if (!m_window || !m_hadFocus || m_window->focusWidget() != m_movedTo) return;
    QWidget* target = nullptr;
    if (m_hadFocus == m_pressed) {
        for (QWidget* control : next)
            if (control && control->isEnabled() && control->isVisible()) {
                target = control;
                break;
            }
    } else if (m_hadFocus->isEnabled()) {
        target = m_hadFocus;
    }
    if (target) target->setFocus(Qt::OtherFocusReason);
    // Cleared so that a second call does nothing.
    m_hadFocus = nullptr;
}
