#pragma once

#include "data/progress.h"
#include "data/engine/errors.h"

#include <QString>
#include <QStringList>

namespace dv {

class Engine;
struct TableDef;

// Whole tables between the table engine and Excel 97-2003 workbooks: one call copies one complete
// table into a new sheet, or one complete sheet or named range into a new table. Column names and
// their order are kept; the first row of a sheet holds the names. Every failure (missing or locked
// file, missing folder, an existing target, an unreadable source) raises DataError at the call and
// leaves the target as it was. Names that come from a file are quoted identifiers, never SQL text.
// Every cell is checked before anything is written (see BadCell).
class TableBridge {
public:
    // How an exported sheet looks: plain cells, or finished for the user (bold text header, column
    // widths fitted to the contents, a 22 pt header row).
    enum class Look { Plain, Finished };

    // How an imported sheet becomes a table.
    struct ImportRules {
        // An existing table of that name is replaced: the copy is built beside it and put in its place
        // only when complete, so a failed copy leaves the old table whole. Without it the target must
        // not exist.
        bool replace = false;
        // A column named as a field of this layout takes that field's kind (never required) and keeps
        // the cell's value; the other columns are inferred from their cells.
        const TableDef* layout = nullptr;
        // Columns where a text that is no number is left for the caller (which skips such a row); its
        // numbers are checked as everywhere.
        QStringList textAllowed;
    };

    // Raised when a cell cannot be taken: a non-finite number anywhere, or in a numeric field (by the
    // layout, or a field whose range the system knows, see numberRuleFor) a text that is no number or a
    // number outside the field's range. The text names the row (by its BSNR where it has one, else its
    // row number with the header as row 1) and the field. Nothing was created or changed.
    class BadCell : public DataError {
    public:
        using DataError::DataError;
    };

    explicit TableBridge(Engine& engine) : m_engine(engine) {}
    // Told the share of rows done while a table is exported or imported; the caller shows and hides it.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Appends the table `tableFile` of `folder` as a new sheet `sheet` of `workbook`, which is created
    // when it does not exist. The sheet must not exist yet.
    void exportTable(const QString& folder, const QString& tableFile, const QString& workbook,
                     const QString& sheet, Look look = Look::Plain);
    void exportTableOf(const QString& location, const QString& tableFile, const QString& workbook,
                       const QString& sheet, Look look = Look::Plain);

    // Copies the sheet or defined name `sheetOrName` of `workbook` into a new table `tableFile` of
    // `folder` (".db" is added when the name has no suffix). Column types are inferred from the cells:
    // whole numbers, numbers, logical values, dates, else text. Returns the number of rows copied.
    int importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                    const QString& tableFile, const ImportRules& rules);
    int importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                    const QString& tableFile);
    int importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                      const QString& tableFile, const ImportRules& rules);
    int importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                      const QString& tableFile);

    // Reads the sheet or defined name and checks its cells as an import would, without writing anything:
    // throws BadCell (or DataError for an unreadable workbook) where the import would fail.
    static void checkSheet(const QString& workbook, const QString& sheetOrName, const ImportRules& rules);

private:
    Engine& m_engine;
    Progress m_progress;
};

} // namespace dv
