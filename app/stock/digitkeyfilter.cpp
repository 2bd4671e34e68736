/*
 * Filters key presses of the watched widget: returning true drops the key, false lets the widget
 * see it, and events other than key presses go to the base filter.
 */
#include "stock/digitkeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace dv {

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is consumed, so the edit never sees it, and the focus moves to the next widget of
        // the focus chain.
        if (auto* w = qobject_cast<QWidget*>(watched))
            if (QWidget* next = w->nextInFocusChain())
                next->setFocus(Qt::TabFocusReason);
        return true;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty()) // cursor keys, Delete, Home, End: no character is typed
        return false;
    // Only a single ASCII digit passes: other Unicode digits are dropped, and so is text of more
    // than one character.
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128)
        return false;
    QApplication::beep();
    return true;
}

} // namespace dv
