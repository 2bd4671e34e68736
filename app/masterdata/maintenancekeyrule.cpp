/*
 * Filters key presses for the maintenance boxes: eventFilter hands each single printable character
 * to accepts and swallows the key with a beep when it fails, while the optional applies callback
 * can switch the rule off for a given key.
 */
#include "masterdata/maintenancekeyrule.h"

#include <QApplication>
#include <QKeyEvent>

namespace dv {

MaintenanceKeyRule::MaintenanceKeyRule(Kind kind, QObject* parent, std::function<bool()> applies)
    : QObject(parent), m_kind(kind), m_applies(std::move(applies))
{
}

bool MaintenanceKeyRule::accepts(Kind kind, QChar c)
{
    // Only ASCII digits pass; the 0x80 bound keeps out other Unicode digits that isDigit also
    // reports.
    if (c.isDigit() && c.unicode() < 0x80)
        return true;
    if (kind == Kind::Number)
        return c == QLatin1Char('-') || c == QLatin1Char('+');
    return c == QLatin1Char('-') || c == QLatin1Char(' ') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool MaintenanceKeyRule::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (!m_applies || m_applies())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // control characters (backspace, Enter, Tab, shortcuts) are the box's own business
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.size() == 1 && accepts(m_kind, text.at(0)))) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dv
