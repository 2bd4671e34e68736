/*
 * Turns one read cell into plain text: empty and error cells give an empty string, numbers and ISO
 * 8601 dates and times are formatted, and logical values are spelled out.
 */
#include "data/spreadsheet/xlscell.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace dv {

QString XlsCell::toText() const
{
    switch (type) {
    case Type::Empty:
    case Type::Error:
        return {};
    case Type::Integer:
        return QString::number(value.toLongLong());
    case Type::Double:
        // Up to 15 significant digits in the shortest form, so 2.50 gives "2.5" and a whole double
        // such as 3.0 gives "3".
        return QString::number(value.toDouble(), 'g', 15);
    case Type::Text:
        return value.toString();
    case Type::Date:
        return value.toDate().toString(Qt::ISODate);
    case Type::DateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case Type::Time:
        return value.toTime().toString(Qt::ISODate);
    case Type::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return {};
}

} // namespace dv
