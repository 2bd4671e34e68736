/*
 * Copies tables between the engine's table files or server tables and .xls sheets. Export reads a
 * table in key order into an XlsWriter, keeping any sheets of an existing workbook. Import first
 * reads the whole sheet and chooses and checks every column (readSheet), so a bad cell stops the
 * run before anything is written. A local import then builds the table under a "~" name beside its
 * place and renames it into place only once it is complete; a server import creates and fills the
 * table inside one server transaction. Library XlsError is turned into DataError for callers.
 */
#include "data/spreadsheet/tablebridge.h"

#include "data/engine/engine.h"
#include "data/engine/tablefile.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"
#include "data/engine/filereplace.h"
#include "data/engine/numberrules.h"
#include "data/engine/serverconnection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>

namespace dv {

namespace {

// A table name given by a user becomes a file name in a table folder: it may hold letters, digits and
// '_' (as the installation's own tables do), with one extension of letters ("kupci" or "kupci.db").
// Anything else (an empty name, a path, dots, blanks, control characters) is refused.
bool isTableName(const QString& name)
{
    // "kupci.db" splits into two parts and passes; "a.b.c" (three parts), ".db" (empty first part)
    // and an empty name (one empty part) are refused, as is any name longer than 64 characters.
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2 || parts[0].isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : parts[0])
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    if (parts.size() == 2) {
        if (parts[1].isEmpty())
            return false;
        for (const QChar c : parts[1])
            if (!c.isLetter())
                return false;
    }
    return true;
}

QString tableFileName(const QString& name)
{
    if (!isTableName(name))
        throw DataError(QStringLiteral("\"%1\" is not a table name: a table name holds letters, digits and '_', "
                                       "and may end with an extension such as .db.")
                            .arg(name));
    // "kupci" becomes "kupci.db"; a name that already has an extension, such as "kupci.dbf", is
    // kept as it is.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".db") : name;
}

// The column type that holds every non-empty cell of a column without loss.
FieldDef inferField(const QString& name, const XlsTable& table, int column)
{
    // Each all-flag starts true and is cleared by the first non-empty cell that breaks it; `any`
    // keeps a column of only empty cells from being taken as logical.
    bool any = false, allBool = true, allDate = true, allNumber = true, allWhole = true;
    qsizetype longest = 0;
    for (const auto& row : table.rows) {
        const XlsCell& c = row[column];
        if (c.isEmpty())
            continue;
        any = true;
        allBool &= c.type == XlsCell::Type::Boolean;
        allDate &= c.type == XlsCell::Type::Date;
        allNumber &= c.isNumber();
        if (c.isNumber()) {
            const double d = c.value.toDouble();
            // A value is whole only when it has no fraction and fits qint32, so 3.0 keeps the
            // column integer while 3.5 or 3e10 makes it a number column; cellValue relies on this
            // when it converts to int.
            allWhole &= std::floor(d) == d && d >= std::numeric_limits<qint32>::min()
                && d <= std::numeric_limits<qint32>::max();
        }
        longest = std::max(longest, c.toText().size());
    }
    // The checks go from the narrowest type down; a column mixing booleans and numbers fails all
    // three and becomes text.
    if (any && allBool)
        return boolField(name);
    if (any && allDate)
        return dateField(name);
    if (any && allNumber)
        return allWhole ? intField(name) : numField(name);
    // The text width is 255 when no cell's text is longer than 255 characters; a longest text of
    // 300 gives 0.
    return textField(name, longest <= 255 ? 255 : 0);
}

QVariant cellValue(const XlsCell& c, FieldType type)
{
    if (c.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        // For an inferred integer column every value is whole and inside the int range, so the
        // conversion drops nothing.
        return int(c.value.toDouble());
    case FieldType::Number:
        return c.value.toDouble();
    case FieldType::Logical:
        return c.value.toBool();
    case FieldType::Date:
        return c.value.toDate();
    default:
        return c.toText();
    }
}

// A value for a column a layout declares: the cell's own value, as text for a text field.
QVariant declaredValue(const XlsCell& c, const FieldDef& field)
{
    if (c.isEmpty())
        return QVariant();
    return field.isText() ? c.toText() : c.value;
}

// A cell as the number rules read it: a number, a text, or for any other kind its text.
QVariant ruleValue(const XlsCell& c)
{
    if (c.isEmpty())
        return QVariant();
    if (c.isNumber())
        return c.value.toDouble();
    return c.toText();
}

// Every cell of the sheet checked before anything is written; throws TableBridge::BadCell naming the
// first row and field that cannot be taken.
void checkCells(const XlsTable& source, const QList<FieldDef>& fields, const QStringList& textAllowed,
                const QString& workbook, const QString& sheet)
{
    // The first column named BSNR, compared without case, identifies a row in the message; with
    // none, rows are named by their number.
    int key = -1;
    for (int c = 0; c < fields.size() && key < 0; ++c)
        if (fields[c].name.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0)
            key = c;
    QList<NumberRule> rules;
    // One rule per field, in field order, so rules[c] belongs to fields[c].
    for (const FieldDef& f : fields)
        rules.append(numberRuleOf(f.name, f.type));
    for (qsizetype r = 0; r < source.rows.size(); ++r) {
        const auto& row = source.rows[r];
        for (int c = 0; c < fields.size(); ++c) {
            const XlsCell& cell = row[c];
            QString problem;
            // A number cell that is infinite or not a number is refused in every column, with or
            // without a rule.
            if (cell.isNumber() && !std::isfinite(cell.value.toDouble()))
                problem = notANumberText(cell.value.toString());
            else if (!rules[c].column.isEmpty()) {
                const QVariant v = ruleValue(cell);
                problem = numberProblem(v, rules[c]);
                // A text in a column listed in textAllowed is let through when the rule's problem
                // is of the "holds '" kind, while a number cell keeps its problem.
                if (!problem.isEmpty() && !cell.isNumber() && textAllowed.contains(fields[c].name, Qt::CaseInsensitive)
                    && problem.startsWith(QLatin1String("holds '")))
                    problem.clear(); // the caller skips that row
            }
            if (problem.isEmpty())
                continue;
            const QString part = key >= 0 ? row[key].toText().trimmed() : QString();
            // Rows are reported one-based and one further down, so the first data row, r 0, shows
            // as row 2.
            const QString where = part.isEmpty() ? QStringLiteral("row %1").arg(r + 2) : QStringLiteral("part %1").arg(part);
            throw TableBridge::BadCell(QStringLiteral("The sheet %1 of %2 cannot be loaded: field '%3' of %4 %5. Nothing was changed.")
                                           .arg(sheet, QFileInfo(workbook).fileName(), fields[c].name, where, problem));
        }
    }
}

QStringList columnNames(const QStringList& header)
{
    QStringList names;
    QSet<QString> seen;
    for (int i = 0; i < header.size(); ++i) {
        QString n = header[i].trimmed();
        if (n.isEmpty())
            n = QStringLiteral("F%1").arg(i + 1); // an unnamed column, as the old provider named it
        if (seen.contains(n.toLower()))
            throw DataError(QStringLiteral("The column name '%1' appears twice.").arg(n));
        seen.insert(n.toLower());
        names.append(n);
    }
    return names;
}

} // namespace

void TableBridge::exportTable(const QString& folder, const QString& tableFile, const QString& workbook,
                              const QString& sheet, Look look)
{
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    // The table name is checked and given .db before the search, so a name that is no table name
    // is refused before any file is touched.
    const QString path = Engine::findFile(folder, tableFileName(tableFile));
    if (path.isEmpty())
        throw DataError(QStringLiteral("The table %1 does not exist in %2.").arg(tableFile, QDir::toNativeSeparators(folder)));
    try {
        XlsWriter writer;
        // The sheets of an existing workbook are copied into the writer first, since save() writes
        // the whole workbook anew.
        if (QFileInfo::exists(workbook)) {
            XlsReader existing(workbook);
            writer.appendWorkbook(existing);
        }
        // A DataError thrown inside the try passes through unchanged; only XlsError is converted
        // below.
        if (writer.sheetIndex(sheet) >= 0)
            throw DataError(QStringLiteral("The sheet %1 already exists in %2.").arg(sheet, QDir::toNativeSeparators(workbook)));
        const int s = writer.addSheet(sheet);
        const bool finished = look == Look::Finished;
        // Format 0 is used for the heading cells of a plain export; a finished one adds its own
        // format.
        const int header = finished ? writer.addFormat(XlsFormat{true, QStringLiteral("@"), XlsFormat::HAlign::General,
                                                                  XlsFormat::VAlign::Center, XlsFormat::Border::None})
                                    : 0;

        auto table = m_engine.tableAt(path);
        const QList<FieldDef>& cols = table->columns();
        QStringList select;
        for (int c = 0; c < cols.size(); ++c) {
            writer.setText(s, 0, c, cols[c].name, header);
            select.append(quoteIdent(cols[c].name));
        }
        QStringList order;
        for (const QString& k : table->primaryKey())
            order.append(quoteIdent(k));
        // Ordering by the primary key and then rowid gives a fixed row order even for tables with
        // no key or a non-unique one.
        order.append(QStringLiteral("rowid"));
        qint64 total = 0;
        // The row count is queried only when progress is reported; otherwise total stays 0.
        if (m_progress.set)
            table->exec(QStringLiteral("SELECT count(*) FROM %1").arg(table->qualifiedName()), {},
                        [&](sqlite3_stmt* st) {
                            // Reads the single count row and returns false from the callback.
                            total = columnVariant(st, 0, FieldType::Integer).toLongLong();
                            return false;
                        });
        // Data rows start at sheet row 1, below the headings written to row 0.
        int row = 1;
        table->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(select.join(QLatin1Char(',')), table->qualifiedName(), order.join(QLatin1Char(','))),
                    {}, [&](sqlite3_stmt* st) {
                        for (int c = 0; c < cols.size(); ++c) {
                            const QVariant v = columnVariant(st, c, cols[c].type);
                            // Nulls and empty texts are skipped, so those cells stay empty instead
                            // of holding an empty string.
                            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                                continue;
                            writer.setValue(s, row, c, v);
                        }
                        m_progress.step(row, total);
                        ++row;
                        return true;
                    });
        if (finished) {
            // Column widths can only be fitted once every row is in, so this runs after the query.
            for (int c = 0; c < cols.size(); ++c)
                writer.fitColumnWidth(s, c);
            writer.setRowHeight(s, 0, 22);
        }
        writer.save(workbook);
    } catch (const XlsError& e) {
        throw DataError(e.text());
    }
}

void TableBridge::exportTableOf(const QString& location, const QString& tableFile, const QString& workbook,
                                const QString& sheet, Look look)
{
    exportTable(m_engine.locationFolder(location), tableFile, workbook, sheet, look);
}

namespace {

// The sheet read and its fields chosen (declared by the layout, else inferred from the cells); every
// cell checked.
struct ReadSheet {
    // The cells as read, with the column headings in `columns` and the data in `rows`.
    XlsTable source;
    // The table definition built for the sheet, one field per column in sheet order.
    TableDef def;
    // Parallel to def.fields: true where the layout declares the field, which selects
    // declaredValue over cellValue when rows are inserted.
    QList<bool> declared;
};

ReadSheet readSheet(const QString& workbook, const QString& sheetOrName, const QString& fileName,
                    const TableBridge::ImportRules& rules)
{
    ReadSheet r;
    try {
        XlsReader reader(workbook);
        r.source = reader.readTable(sheetOrName);
    } catch (const XlsError& e) {
        throw DataError(e.text());
    }
    if (r.source.columns.isEmpty())
        throw DataError(QStringLiteral("%1 holds no columns.").arg(sheetOrName));

    r.def.fileName = fileName;
    // rulesInFile is false so that the stored copy holds the sheet's values and the rules are
    // applied where the table is used.
    r.def.rulesInFile = false; // the copy holds what the sheet holds; the rules apply where it is used
    const QStringList names = columnNames(r.source.columns);
    for (int c = 0; c < names.size(); ++c) {
        // Without a layout every field is inferred from the cells.
        const FieldDef* known = rules.layout ? rules.layout->field(names[c]) : nullptr;
        r.declared.append(known != nullptr);
        if (known) {
            FieldDef f = *known;
            // The layout's field is copied, then given the sheet's own spelling of the name and
            // made not required.
            f.name = names[c];
            f.required = false;
            r.def.fields.append(f);
        } else {
            r.def.fields.append(inferField(names[c], r.source, c));
        }
    }
    // Runs last, once every field is chosen, since the number rules are looked up by field name
    // and type.
    checkCells(r.source, r.def.fields, rules.textAllowed, workbook, sheetOrName);
    return r;
}

} // namespace

void TableBridge::checkSheet(const QString& workbook, const QString& sheetOrName, const ImportRules& rules)
{
    // Runs every read and check of an import and writes nothing; check.db is only the name the
    // definition carries.
    readSheet(workbook, sheetOrName, QStringLiteral("check.db"), rules);
}

int TableBridge::importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                             const QString& tableFile, const ImportRules& rules)
{
    // The name is checked before the folder, so a bad name is reported even when the folder is
    // also missing.
    const QString fileName = tableFileName(tableFile);
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    const QString existing = Engine::findFile(folder, fileName);
    if (!existing.isEmpty() && !rules.replace)
        throw DataError(QStringLiteral("The table %1 already exists in %2.").arg(fileName, QDir::toNativeSeparators(folder)));
    // The whole sheet is read and checked before any file is created, so a bad cell leaves the
    // folder as it was.
    const ReadSheet read = readSheet(workbook, sheetOrName, fileName, rules);
    const XlsTable& source = read.source;
    const TableDef& def = read.def;
    const QList<bool>& declared = read.declared;

    // The table is built beside its place under a temporary name and renamed into it only when complete:
    // a run that is killed or fails leaves the old table (or none), never an empty or a partial one.
    TableDef built = def;
    // Example: kupci.db is built as ~kupci.db in the same folder, so the final rename stays within
    // one file system.
    built.fileName = QStringLiteral("~") + fileName;
    const QString path = QDir(folder).filePath(built.fileName);
    // the copy is this process's while it lives: the next opening of the installation removes it only
    // when its builder is gone (see removeLeftStagings)
    const StagingLock staging(folder);
    // A staging table left by an earlier run is closed and removed with its journal before the new
    // one is created.
    m_engine.closeTable(path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    try {
        m_engine.createTableAt(folder, built);
        auto table = m_engine.tableAt(path);
        QStringList cols, marks;
        for (const FieldDef& f : def.fields) {
            cols.append(quoteIdent(f.name));
            marks.append(QStringLiteral("?"));
        }
        // Every row is inserted inside one transaction and committed once.
        Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{table});
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tx.name(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (qsizetype r = 0; r < source.rows.size(); ++r) {
            const auto& row = source.rows[r];
            QVariantList values;
            for (int c = 0; c < def.fields.size(); ++c)
                values.append(declared[c] ? declaredValue(row[c], def.fields[c])
                                          : cellValue(row[c], def.fields[c].type));
            tx.exec(sql, values);
            m_progress.step(r + 1, source.rows.size());
        }
        tx.commit();
    } catch (...) {
        m_engine.closeTable(path);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        QFile::remove(path + QStringLiteral(".lck"));
        throw;
    }
    // The staging table is closed before it is renamed, so no handle stays on the file that gets
    // the final name.
    m_engine.closeTable(path);
    killPointBeforeRename();
    if (!existing.isEmpty()) {
        // An existing table that cannot be closed is in use: the staging copy is dropped and the
        // old table stays.
        if (!m_engine.closeTable(existing)) {
            QFile::remove(path);
            throw EngineError(EngineError::TableBusy, QStringLiteral("The table %1 is in use.").arg(fileName));
        }
        // a journal left beside the old file would be played back into the new one
        QFile::remove(existing + QStringLiteral("-journal"));
        // one rename replaces the old file: there is always one whole table under the name
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(existing).constData()) != 0) {
            // When the rename fails, the staging copy is removed and the old table stays under its
            // name.
            QFile::remove(path);
            throw DataError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(existing)));
        }
    } else if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                           QFile::encodeName(QDir(folder).filePath(fileName)).constData(), RENAME_NOREPLACE) != 0) {
        // never over a table of the same name that appeared meanwhile
        QFile::remove(path);
        throw DataError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(QDir(folder).filePath(fileName))));
    }
    // The returned count is the number of data rows inserted.
    QFile::remove(path + QStringLiteral(".lck"));
    return int(source.rows.size());
}

int TableBridge::importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                             const QString& tableFile)
{
    return importTable(workbook, sheetOrName, folder, tableFile, ImportRules{});
}

int TableBridge::importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                               const QString& tableFile, const ImportRules& rules)
{
    const QString fileName = tableFileName(tableFile);
    // Without a server connection, or for a table that is not a server table, the import goes to
    // the location's folder as a local import.
    if (!m_engine.server() || !m_engine.isServerTable(location, fileName))
        return importTable(workbook, sheetOrName, m_engine.locationFolder(location), tableFile, rules);
    // a table on the server: replaced and filled in one server transaction (joining a running one), so a
    // failure leaves the old table whole and no seat ever sees a half-filled one
    if (!rules.replace && m_engine.tableExists(location, fileName))
        throw DataError(QStringLiteral("The table %1 already exists on the server.").arg(fileName));
    const ReadSheet read = readSheet(workbook, sheetOrName, fileName, rules);
    TableDef def = read.def;
    def.fileName = fileName;
    ServerConnection& server = *m_engine.server();
    // A transaction already running is joined and left for its owner to end; one begun here is
    // committed or rolled back here.
    const bool own = !server.inTransaction();
    if (own)
        server.begin();
    try {
        // Creation and every insert run in the same transaction, so a rollback leaves the old
        // table whole.
        m_engine.createTable(location, def, true);
        auto table = m_engine.table(location, fileName);
        QStringList cols, marks;
        for (const FieldDef& f : def.fields) {
            cols.append(quoteIdent(f.name));
            marks.append(QStringLiteral("?"));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table->qualifiedName(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        // Each row is sent as its own parameterized query within the transaction, with progress
        // reported per row.
        for (qsizetype r = 0; r < read.source.rows.size(); ++r) {
            const auto& row = read.source.rows[r];
            QVariantList values;
            for (int c = 0; c < def.fields.size(); ++c)
                values.append(read.declared[c] ? declaredValue(row[c], def.fields[c])
                                               : cellValue(row[c], def.fields[c].type));
            table->query(sql, values, {});
            m_progress.step(r + 1, read.source.rows.size());
        }
        table.reset();
        if (own)
            server.commit();
    } catch (...) {
        // Only a transaction begun here is rolled back; a joined one is left to its owner, who
        // gets the rethrown exception.
        if (own)
            server.rollback();
        throw;
    }
    // The count is the number of data rows inserted into the server table.
    return int(read.source.rows.size());
}

int TableBridge::importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                               const QString& tableFile)
{
    return importTableTo(workbook, sheetOrName, location, tableFile, ImportRules{});
}

} // namespace dv
