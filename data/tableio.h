#pragma once

#include <QString>
#include <QTextStream>

namespace dv {

class Engine;

// Whole tables as delimited text (";", UTF-8, a header row of field names; numbers in their shortest
// exact form with a "." decimal point, logical values true/false, dates YYYY-MM-DD, empty fields empty).
namespace tableio {

// Appends the rows of the text to the table in one transaction; columns are matched by the header's
// field names without case, unknown columns are ignored. Returns the number of rows added.
int loadCsv(Engine& engine, const QString& location, const QString& fileName, const QString& text);

// Writes every row of the table in its natural order (primary key, or file order).
void dumpCsv(Engine& engine, const QString& location, const QString& fileName, QTextStream& out);

// The text of one value as the dump writes it.
QString valueText(const QVariant& v);

} // namespace tableio
} // namespace dv
