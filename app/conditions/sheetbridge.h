#pragma once

#include <QString>

namespace dv {

class Engine;

// Whole-table copies between the table store and .xls workbooks. The target must not exist yet; every
// failure (missing source, existing target, unreadable sheet) throws, and a failed copy leaves no target
// behind. Names that come from a file are quoted as identifiers, never pasted into SQL text.
class SheetBridge
{
public:
    // A new workbook with one sheet named `sheet` holding the table's rows in its natural order, with
    // a header row of the field names. `finished`: bold text header, fitted column widths, a 22 pt
    // header row (the look of a sheet handed to the user).
    static void tableToWorkbook(Engine& engine, const QString& location, const QString& tableFile,
                                const QString& workbookPath, const QString& sheet, bool finished = false);

    // A new table `tableFile` in the folder of `location` from a sheet or a defined name of a workbook: the
    // first row gives the column names; a column whose every value is a number becomes a number column, any
    // other a text column.
    static void workbookToTable(Engine& engine, const QString& workbookPath, const QString& sheetOrName,
                                const QString& location, const QString& tableFile);
};

} // namespace dv
