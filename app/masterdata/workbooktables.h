#pragma once

#include <QString>

namespace dv {

class Engine;

// Whole tables between the engine and Excel 97-2003 workbooks: a table goes into a new sheet (first row
// the column names), a sheet comes back as a new table with the same columns in the same order. Stands in
// for the shared table bridge until it is available. Names from a file are quoted, never pasted as SQL.
class WorkbookTables {
public:
    // Writes every row of the table, in its natural order, as the sheet `sheet` of a new workbook at
    // `xlsPath` (replaced whole or not at all). Throws DataError or XlsError.
    static void exportTable(Engine& engine, const QString& location, const QString& fileName, const QString& xlsPath,
                            const QString& sheet);
    // Replaces the table `fileName` of `location` with the sheet or named range `sheet` of the workbook.
    // A column named as in the layout the system declares for that file takes the declared kind; any
    // other is numeric when every value is a number, text otherwise. Returns the rows copied. Throws
    // DataError or XlsError; the old table is then untouched.
    static int importTable(Engine& engine, const QString& xlsPath, const QString& sheet, const QString& location,
                           const QString& fileName);
};

} // namespace dv
