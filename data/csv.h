#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace dv::csv {

// Splits delimited text into rows of fields. A field may be quoted with double quotes ("" inside is one
// quote, and a quoted field may hold the separator and line breaks).
QList<QStringList> parse(const QString& text, QChar separator = QLatin1Char(';'));

// One line of delimited text; fields holding the separator, a quote or a line break are quoted.
QString line(const QStringList& fields, QChar separator = QLatin1Char(';'));

} // namespace dv::csv
