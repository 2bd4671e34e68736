#pragma once

#include "xlstable.h"

#include <QString>

namespace dv {

class Engine;

// Copies a sheet or named range read from a workbook into a new table of a location, as the table
// bridge does: the sheet's column names in its order, a column numeric when every filled cell is a
// number, a date column when every filled cell is a date, text otherwise. An existing table of that
// name is replaced. Rows go in in one transaction. Raises DataError when the table cannot be written.
class SheetTableCopy
{
public:
    static void copy(Engine& engine, const QString& location, const QString& fileName, const XlsTable& sheet);

    // A cell's value as the text a text column keeps (whole numbers without a fraction).
    static QString cellText(const XlsCell& cell);
};

} // namespace dv
