/*
 * Keeps number fields to digits, plus a minus sign when the filter is built with allowMinus, by
 * eating other character keys with a beep. Return and Enter become a Tab press sent to the same
 * widget.
 */
#include "entry/entrykeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace dv {

EntryKeyFilter::EntryKeyFilter(bool allowMinus, QObject* parent) : QObject(parent), m_allowMinus(allowMinus)
{
}

bool EntryKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The synthetic Tab is sent to the watched widget, so it passes through this filter again;
        // the Tab case lets it through so the focus moves on.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m_allowMinus && c == QLatin1Char('-')))
            return false;
    }
    QApplication::beep();
    return true;
}

} // namespace dv
