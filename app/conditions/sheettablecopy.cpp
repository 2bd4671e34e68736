/*
 * Turns an XlsTable into a new table of a location. Each header becomes a distinct field name, and
 * each column gets a type from its filled cells. The table is then created through the engine, and
 * every row is inserted with bound values in one transaction. cellText gives text columns their
 * form of numeric cells.
 */
#include "sheettablecopy.h"

#include "engine.h"
#include "tablefile.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace dv {

namespace {

// Empty cells are skipped and booleans count as numbers; number wins over date, and a column with
// no filled cell is text. For example, one date cell and two empty cells give Date.
FieldType columnType(const XlsTable& sheet, int column)
{
    bool any = false, numbers = true, dates = true;
    for (const auto& row : sheet.rows) {
        // value() returns a default-constructed cell for a column past the end of a short row.
        const XlsCell& c = row.value(column);
        if (c.isEmpty()) continue;
        any = true;
        numbers &= c.isNumber() || c.type == XlsCell::Type::Boolean;
        dates &= c.type == XlsCell::Type::Date;
    }
    if (!any) return FieldType::Text;
    if (numbers) return FieldType::Number;
    if (dates) return FieldType::Date;
    return FieldType::Text;
}

QVariant cellValue(const XlsCell& c, FieldType type)
{
    if (c.isEmpty()) return QVariant();
    switch (type) {
    case FieldType::Number:
        return c.value.toDouble();
    case FieldType::Date:
        return c.value.toDate();
    default:
        return SheetTableCopy::cellText(c);
    }
}

} // namespace

QString SheetTableCopy::cellText(const XlsCell& c)
{
    if (c.isEmpty()) return QString();
    if (c.type == XlsCell::Type::Double) {
        const double d = c.value.toDouble();
        // isfinite excludes infinities and NaN before the qint64 cast, and the 1e15 bound keeps
        // the value in range: 3.0 gives "3", while 2.5 and 1e15 fall through to toText.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    }
    return c.toText();
}

void SheetTableCopy::copy(Engine& engine, const QString& location, const QString& fileName,
                          const XlsTable& sheet)
{
    TableDef def;
    def.fileName = fileName;
    QSet<QString> used;
    for (int i = 0; i < sheet.columns.size(); ++i) {
        // unnamed or repeated headers get the bridge's F<n> names so every column stays addressable
        QString name = sheet.columns[i].trimmed();
        // Names are compared in lower case, so the headers Name and name give the fields Name and
        // F2.
        if (name.isEmpty() || used.contains(name.toLower())) name = QStringLiteral("F%1").arg(i + 1);
        used.insert(name.toLower());
        def.fields.append(FieldDef(name, columnType(sheet, i)));
    }
    if (def.fields.isEmpty()) throw DataError(QStringLiteral("%1: the sheet has no columns").arg(fileName));
    engine.createTable(location, def, true);

    QStringList cols, marks;
    for (const FieldDef& f : def.fields) {
        cols.append(quoteIdent(f.name));
        marks.append(QStringLiteral("?"));
    }
    // If any insert throws, commit is never reached.
    Transaction tx(engine, QList<Transaction::Table>{{location, fileName}});
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tx.name(location, fileName), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    for (const auto& row : sheet.rows) {
        QVariantList values;
        for (int i = 0; i < def.fields.size(); ++i)
            values.append(cellValue(row.value(i), def.fields[i].type));
        tx.exec(sql, values);
    }
    tx.commit();
}

} // namespace dv
