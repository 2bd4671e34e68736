#include "tablebridge.h"

#include "engine.h"
#include "tablefile.h"
#include "xlserror.h"
#include "xlsreader.h"
#include "xlswriter.h"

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

QString tableFileName(const QString& name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".db") : name;
}

// The column type that holds every non-empty cell of a column without loss.
FieldDef inferField(const QString& name, const XlsTable& table, int column)
{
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
            allWhole &= std::floor(d) == d && d >= std::numeric_limits<qint32>::min()
                && d <= std::numeric_limits<qint32>::max();
        }
        longest = std::max(longest, c.toText().size());
    }
    if (any && allBool)
        return boolField(name);
    if (any && allDate)
        return dateField(name);
    if (any && allNumber)
        return allWhole ? intField(name) : numField(name);
    return textField(name, longest <= 255 ? 255 : 0);
}

QVariant cellValue(const XlsCell& c, FieldType type)
{
    if (c.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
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
                              const QString& sheet)
{
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    const QString path = Engine::findFile(folder, tableFileName(tableFile));
    if (path.isEmpty())
        throw DataError(QStringLiteral("The table %1 does not exist in %2.").arg(tableFile, QDir::toNativeSeparators(folder)));
    try {
        XlsWriter writer;
        if (QFileInfo::exists(workbook)) {
            XlsReader existing(workbook);
            writer.appendWorkbook(existing);
        }
        if (writer.sheetIndex(sheet) >= 0)
            throw DataError(QStringLiteral("The sheet %1 already exists in %2.").arg(sheet, QDir::toNativeSeparators(workbook)));
        const int s = writer.addSheet(sheet);

        auto table = m_engine.tableAt(path);
        const QList<FieldDef>& cols = table->columns();
        QStringList select;
        for (int c = 0; c < cols.size(); ++c) {
            writer.setText(s, 0, c, cols[c].name);
            select.append(quoteIdent(cols[c].name));
        }
        QStringList order;
        for (const QString& k : table->primaryKey())
            order.append(quoteIdent(k));
        order.append(QStringLiteral("rowid"));
        int row = 1;
        table->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(select.join(QLatin1Char(',')), table->qualifiedName(), order.join(QLatin1Char(','))),
                    {}, [&](sqlite3_stmt* st) {
                        for (int c = 0; c < cols.size(); ++c) {
                            const QVariant v = columnVariant(st, c, cols[c].type);
                            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                                continue;
                            writer.setValue(s, row, c, v);
                        }
                        ++row;
                        return true;
                    });
        writer.save(workbook);
    } catch (const XlsError& e) {
        throw DataError(e.text());
    }
}

void TableBridge::exportTableOf(const QString& location, const QString& tableFile, const QString& workbook,
                                const QString& sheet)
{
    exportTable(m_engine.locationFolder(location), tableFile, workbook, sheet);
}

int TableBridge::importTable(const QString& workbook, const QString& sheetOrName, const QString& folder,
                             const QString& tableFile)
{
    const QString fileName = tableFileName(tableFile);
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
    if (!Engine::findFile(folder, fileName).isEmpty())
        throw DataError(QStringLiteral("The table %1 already exists in %2.").arg(fileName, QDir::toNativeSeparators(folder)));
    XlsTable source;
    try {
        XlsReader reader(workbook);
        source = reader.readTable(sheetOrName);
    } catch (const XlsError& e) {
        throw DataError(e.text());
    }
    if (source.columns.isEmpty())
        throw DataError(QStringLiteral("%1 holds no columns.").arg(sheetOrName));

    TableDef def;
    def.fileName = fileName;
    const QStringList names = columnNames(source.columns);
    for (int c = 0; c < names.size(); ++c)
        def.fields.append(inferField(names[c], source, c));

    // Filled under a temporary name and renamed only when complete: a run that is killed or fails leaves
    // no table behind, never an empty or a partial one.
    const QString path = QDir(folder).filePath(fileName);
    const QString tmpPath = QDir(folder).filePath(QStringLiteral("~") + fileName);
    m_engine.closeTable(tmpPath);
    QFile::remove(tmpPath);
    QFile::remove(tmpPath + QStringLiteral("-journal"));
    TableDef tmpDef = def;
    tmpDef.fileName = QFileInfo(tmpPath).fileName();
    m_engine.createTableAt(folder, tmpDef, true);
    try {
        auto table = m_engine.tableAt(tmpPath);
        QStringList cols, marks;
        for (const FieldDef& f : def.fields) {
            cols.append(quoteIdent(f.name));
            marks.append(QStringLiteral("?"));
        }
        Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{table});
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tx.name(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        for (const auto& row : source.rows) {
            QVariantList values;
            for (int c = 0; c < def.fields.size(); ++c)
                values.append(cellValue(row[c], def.fields[c].type));
            tx.exec(sql, values);
        }
        tx.commit();
    } catch (...) {
        m_engine.closeTable(tmpPath);
        QFile::remove(tmpPath);
        throw;
    }
    m_engine.closeTable(tmpPath);
    // never over a table of the same name that appeared meanwhile
    if (::renameat2(AT_FDCWD, QFile::encodeName(tmpPath).constData(), AT_FDCWD, QFile::encodeName(path).constData(),
                    RENAME_NOREPLACE) != 0) {
        QFile::remove(tmpPath);
        throw DataError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    }
    return int(source.rows.size());
}

int TableBridge::importTableTo(const QString& workbook, const QString& sheetOrName, const QString& location,
                               const QString& tableFile)
{
    return importTable(workbook, sheetOrName, m_engine.locationFolder(location), tableFile);
}

} // namespace dv
