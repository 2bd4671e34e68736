/*
 * Moves whole tables between the engine's SQLite files and single workbook sheets. exportTable
 * writes a header row of column names, then every row ordered by primary key and rowid, and saves
 * the workbook. importTable reads a sheet and derives a column layout from it. Where a name
 * matches the declared table layout, the declared field is used; otherwise the cell values decide.
 * It fills a temporary table with a ~ prefix in one transaction and only then renames that file
 * over the existing one. A failure while building or filling drops the temporary table and
 * rethrows.
 */
#include "workbooktables.h"

#include "engine.h"
#include "tablefile.h"
#include "tables.h"
#include "xlsreader.h"
#include "xlswriter.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace dv {

void WorkbookTables::exportTable(Engine& engine, const QString& location, const QString& fileName,
                                 const QString& xlsPath, const QString& sheetName)
{
    std::shared_ptr<TableFile> t = engine.table(location, fileName);
    XlsWriter w;
    const int sheet = w.addSheet(sheetName);
    const QList<FieldDef>& cols = t->columns();
    for (int c = 0; c < cols.size(); ++c)
        w.setText(sheet, 0, c, cols[c].name);
    // Ordering by the key and then rowid keeps the row order stable, even for equal keys or a
    // table without a key.
    QStringList order = t->primaryKey();
    for (QString& k : order)
        k = quoteIdent(k);
    order.append(QStringLiteral("rowid"));
    int row = 1;
    t->exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t->qualifiedName(), order.join(QLatin1Char(','))), {},
            [&](sqlite3_stmt* st) {
                for (int c = 0; c < cols.size(); ++c)
                    w.setValue(sheet, row, c, columnVariant(st, c, cols[c].type));
                ++row;
                return true;
            });
    w.save(xlsPath);
}

int WorkbookTables::importTable(Engine& engine, const QString& xlsPath, const QString& sheet, const QString& location,
                                const QString& fileName)
{
    const XlsTable data = XlsReader(xlsPath).readTable(sheet);
    const TableDef* known = tables::find(fileName);
    TableDef def;
    def.fileName = fileName;
    def.rulesInFile = false; // the copy holds what the sheet holds; the rules apply where it is merged
    for (int c = 0; c < data.columns.size(); ++c) {
        const QString name = data.columns[c].trimmed();
        // A known column keeps its declared type but loses its required flag, since the sheet may
        // leave it empty; it takes the trimmed name from the sheet.
        if (known)
            if (const FieldDef* f = known->field(name)) {
                FieldDef copy = *f;
                copy.required = false;
                copy.name = name;
                def.fields.append(copy);
                continue;
            }
        // Empty cells are skipped, so a column that is empty in every row stays numeric and
        // integral and becomes an integer field. Example: the values 1 and 2.5 give a numeric,
        // non-integral field, while 1 and x give text.
        bool numeric = true, integral = true;
        for (const auto& r : data.rows) {
            if (r[c].isEmpty())
                continue;
            numeric &= r[c].isNumber();
            integral &= r[c].type == XlsCell::Type::Integer;
        }
        def.fields.append(numeric ? (integral ? intField(name) : numField(name)) : textField(name, 0));
    }

    // Built beside the old table and moved over it only when complete.
    const QString folder = engine.locationFolder(location);
    const QString tmpName = QStringLiteral("~%1").arg(fileName);
    // A leftover temporary table of the same name is dropped first, so creation starts from an
    // empty table.
    engine.deleteTable(location, tmpName);
    TableDef tmpDef = def;
    tmpDef.fileName = tmpName;
    engine.createTableAt(folder, tmpDef, true);
    try {
        Transaction tx(engine, {{location, tmpName}});
        QStringList cols, marks;
        for (const FieldDef& f : def.fields) {
            cols.append(quoteIdent(f.name));
            marks.append(QStringLiteral("?"));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tx.name(location, tmpName), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const auto& r : data.rows) {
            QVariantList values;
            for (int c = 0; c < def.fields.size(); ++c) {
                QVariant v = r[c].value;
                // Text columns take the cell's own string when the cell is text, and its text
                // rendering otherwise, so a number in a text column is stored as text. Values that
                // are not valid pass through unchanged.
                if (def.fields[c].isText() && v.isValid())
                    v = r[c].type == XlsCell::Type::Text ? v.toString() : r[c].toText();
                values.append(v);
            }
            tx.exec(sql, values);
        }
        tx.commit();
    } catch (...) {
        // Unused handles are released before the temporary file is deleted, just as the success
        // path releases them before the rename.
        engine.releaseUnused();
        engine.deleteTable(location, tmpName);
        throw;
    }
    engine.releaseUnused();
    const QString tmpPath = Engine::findFile(folder, tmpName);
    // The new file takes the old one's place in one rename: at every moment the table is the old one or
    // the new one, never missing.
    QString target = QDir(folder).filePath(fileName);
    if (const QString old = Engine::findFile(folder, fileName); !old.isEmpty()) {
        // The engine must close the old table before its file is replaced. If the table is still
        // in use, the import stops here with TableBusy and leaves the finished temporary table in
        // place.
        if (!engine.closeTable(old))
            throw EngineError(EngineError::TableBusy, QStringLiteral("%1 is in use.").arg(fileName));
        // a journal left beside the old file would be played back into the new one
        QFile::remove(old + QStringLiteral("-journal"));
        // The rename targets the path findFile returned for the existing table, so that file
        // itself is the one replaced.
        target = old;
    }
    if (::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(target).constData()) != 0)
        throw DataError(QStringLiteral("Cannot write %1").arg(target));
    // Counts the sheet's data rows; the column names are held apart from them.
    return int(data.rows.size());
}

} // namespace dv
