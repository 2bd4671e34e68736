#pragma once

#include <QString>

namespace dv {

class Engine;

// Whole tables between the table engine and Excel 97-2003 workbooks: one call copies one complete
// table into a new sheet, or one complete sheet or named range into a new table. Column names and
// their order are kept; the first row of a sheet holds the names. Every failure (missing or locked
// file, missing folder, an existing target, an unreadable source) raises DataError at the call and
// leaves the target as it was.
class TableBridge {
public:
    explicit TableBridge(Engine& engine) : m_engine(engine) {}

    // Appends the table `tableFile` of `folder` as a new sheet `sheet` of `workbook`, which is created
    // when it does not exist. The sheet must not exist yet.
    void exportTable(const QString& folder, const QString& tableFile, const QString& workbook,
                     const QString& sheet);
    void exportTableOf(const QString& location, const QString& tableFile, const QString& workbook,
                       const QString& sheet);

    // Copies the sheet or defined name `sheetOrName` of `workbook` into a new table `tableFile` of
    // `folder` (".db" is added when the name has no suffix). Column types are inferred from the cells:
    // whole numbers, numbers, logical values, dates, else text. Returns the number of rows copied.
    int importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                    const QString& tableFile);
    int importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                      const QString& tableFile);

private:
    Engine& m_engine;
};

} // namespace dv
