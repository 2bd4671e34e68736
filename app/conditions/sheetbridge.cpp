/*
 * Copies a whole table into a new .xls workbook, and a workbook sheet or defined name into a new
 * table. tableToWorkbook selects every column in a fixed row order and writes one sheet row per
 * result row under a header row. workbookToTable infers each column's type from the sheet, creates
 * the table through the engine and inserts all rows in one transaction. Both throw on an existing
 * target before reading anything, and identifiers built from file contents pass through quoted()
 * before they reach SQL text.
 */
#include "sheetbridge.h"

#include "engine.h"
#include "tablefile.h"
#include "xlserror.h"
#include "xlsreader.h"
#include "xlswriter.h"

#include <sqlite3.h>

#include <QFileInfo>

namespace dv {

namespace {

// Makes an SQL identifier: each double quote is doubled and the whole is wrapped in double quotes,
// so a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Maps a result column to a QVariant by its SQLite storage class: integers as qlonglong, floats as
// double, NULL as an invalid QVariant, and every other class, text and blobs alike, read as UTF-8
// text.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
    }
}

} // namespace

void SheetBridge::tableToWorkbook(Engine& engine, const QString& location, const QString& tableFile,
                                  const QString& workbookPath, const QString& sheet, bool finished)
{
    // The target check comes first, so an existing workbook is never overwritten and the table is
    // not even opened.
    if (QFileInfo::exists(workbookPath))
        throw XlsError(QStringLiteral("The workbook exists already: %1").arg(workbookPath));
    auto table = engine.table(location, tableFile);
    XlsWriter w;
    const int s = w.addSheet(sheet);
    // The header gets format 0 when the sheet is not finished; a finished sheet gets a bold header
    // with the text format "@".
    const int header = finished ? w.addFormat(XlsFormat{true, QStringLiteral("@"), XlsFormat::HAlign::General,
                                                        XlsFormat::VAlign::Center, XlsFormat::Border::None})
                                : 0;
    const QList<FieldDef>& cols = table->columns();
    QStringList names;
    for (int c = 0; c < cols.size(); ++c) {
        // The header goes to row 0, and the same loop builds the SELECT list, so result column c
        // is always field c.
        w.setText(s, 0, c, cols[c].name, header);
        names.append(quoted(cols[c].name));
    }
    QString order;
    // Ordering by the primary key, or by rowid when there is none, gives the sheet a fixed row
    // order.
    if (!table->primaryKey().isEmpty()) {
        QStringList keys;
        for (const QString& k : table->primaryKey())
            keys.append(quoted(k));
        order = QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(','));
    } else {
        order = QStringLiteral(" ORDER BY rowid");
    }
    // Data rows start at 1, below the header; the callback writes one result row and then advances
    // row.
    int row = 1;
    table->exec(QStringLiteral("SELECT %1 FROM %2%3")
                    .arg(names.join(QLatin1Char(',')), table->qualifiedName(), order),
                {}, [&](sqlite3_stmt* st) {
                    for (int c = 0; c < cols.size(); ++c)
                        w.setValue(s, row, c, columnValue(st, c));
                    ++row;
                    return true;
                });
    // Widths are fitted only after every row has been written.
    if (finished) {
        for (int c = 0; c < cols.size(); ++c)
            w.fitColumnWidth(s, c);
        w.setRowHeight(s, 0, 22);
    }
    w.save(workbookPath);
}

void SheetBridge::workbookToTable(Engine& engine, const QString& workbookPath, const QString& sheetOrName,
                                  const QString& location, const QString& tableFile)
{
    // As in the other direction, an existing target throws before the workbook is opened.
    if (engine.tableExists(location, tableFile))
        throw DataError(QStringLiteral("The table exists already: %1").arg(tableFile));
    XlsReader reader(workbookPath);
    const XlsTable sheet = reader.readTable(sheetOrName);
    if (sheet.columns.isEmpty()) throw XlsError(QStringLiteral("No columns in %1").arg(sheetOrName));

    TableDef def;
    def.fileName = tableFile;
    def.rulesInFile = false;
    // A column is numeric when each non-empty cell is a number, so a column with no filled cell is
    // numeric too; a blank header becomes F plus the 1-based position, so an unnamed third column
    // is F3.
    for (int c = 0; c < sheet.columns.size(); ++c) {
        bool numeric = true;
        for (const auto& r : sheet.rows)
            if (!r[c].isEmpty() && !r[c].isNumber()) numeric = false;
        QString name = sheet.columns[c].trimmed();
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
        def.fields.append(numeric ? numField(name) : textField(name, 0));
    }

    // The table is created outside the try block; from here on, any failure deletes it again.
    engine.createTable(location, def);
    try {
        auto table = engine.table(location, tableFile);
        // All inserts run in one transaction that commits only after the last row, so a failing
        // insert leaves nothing committed.
        Transaction tx(engine, QList<std::shared_ptr<TableFile>>{table});
        QStringList names, marks;
        for (const FieldDef& f : def.fields) {
            names.append(quoted(f.name));
            marks.append(QStringLiteral("?"));
        }
        // tx.name(table) names the table inside the transaction; cell values are bound to the ?
        // placeholders, never pasted into the text.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tx.name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const auto& r : sheet.rows) {
            QVariantList values;
            for (int c = 0; c < def.fields.size(); ++c) {
                const XlsCell& cell = r[c];
                // Empty cells become NULL; number columns take the cell as a double, text columns
                // take its text.
                if (cell.isEmpty())
                    values.append(QVariant());
                else if (def.fields[c].type == FieldType::Number)
                    values.append(cell.value.toDouble());
                else
                    values.append(cell.toText());
            }
            tx.exec(sql, values);
        }
        tx.commit();
    } catch (...) {
        engine.releaseUnused();
        engine.deleteTable(location, tableFile);
        throw;
    }
}

} // namespace dv
