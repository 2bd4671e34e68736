/*
 * Loads and dumps whole tables as delimited text through the engine, with valueText() and
 * parseValue() as the two directions of one value form. loadCsv() parses each cell by its column's
 * field type and inserts all rows in one transaction. dumpCsv() selects every column ordered by
 * primary key and then rowid, and writes each value with valueText().
 */
#include "data/tableio.h"

#include "data/csv.h"
#include "data/engine/engine.h"
#include "data/engine/tablefile.h"

#include <QDate>
#include <QLocale>

#include "data/engine/serverconnection.h"

#include <sqlite3.h>

namespace dv::tableio {

// Null and invalid values give an empty string. Doubles use the C locale with the shortest form
// that reads back the same, so 2.5 gives "2.5" whatever the user's locale.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

// An empty string always gives a null value, whatever the type. Numbers and dates are trimmed
// first, while text is kept as given.
static QVariant parseValue(const QString& s, FieldType type)
{
    if (s.isEmpty())
        return QVariant();
    bool ok = true;
    QVariant v;
    switch (type) {
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::AutoInc:
        // A non-integer such as "1.5" fails to parse and throws below.
        v = s.trimmed().toInt(&ok);
        break;
    case FieldType::Number:
        v = s.trimmed().toDouble(&ok);
        break;
    case FieldType::Logical:
        // Never fails: "true" in any case or "1" gives true, and every other text gives false.
        v = s.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.trimmed() == QLatin1String("1");
        break;
    case FieldType::Date:
        v = QDate::fromString(s.trimmed(), Qt::ISODate);
        ok = v.toDate().isValid();
        break;
    case FieldType::Text:
        v = s;
        break;
    }
    if (!ok)
        throw DataError(QStringLiteral("'%1' is not a valid value").arg(s));
    return v;
}

// The first parsed row is the header. Text with no rows returns 0 without opening the table. map
// keeps one entry per header cell, with -1 for a name the table lacks, so that map[i] lines up
// with cell i of every data row. The column names are collected only for the matched entries.
int loadCsv(Engine& engine, const QString& location, const QString& fileName, const QString& text)
{
    const QList<QStringList> rows = csv::parse(text);
    if (rows.isEmpty())
        return 0;
    auto table = engine.table(location, fileName);
    const auto& cols = table->columns();
    QList<int> map; // csv column -> table column
    QStringList names;
    for (const QString& h : rows.first()) {
        const int c = table->columnIndex(h.trimmed());
        map.append(c);
        if (c >= 0)
            names.append(quoteIdent(cols[c].name));
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The insert goes through this transaction, and tx.name() gives the table's name for use
    // inside it.
    Transaction tx(engine, QList<std::shared_ptr<TableFile>>{table});
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tx.name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    int added = 0;
    for (int r = 1; r < rows.size(); ++r) {
        QVariantList values;
        for (int i = 0; i < map.size(); ++i) {
            if (map[i] < 0)
                continue;
            // value(i) gives an empty string for a row shorter than the header, which parseValue()
            // turns into null.
            const QString cell = rows[r].value(i);
            const FieldDef& f = cols[map[i]];
            // A bad cell throws out of the loop, so tx.commit() is never reached and none of the
            // load is committed.
            QVariant v = parseValue(cell, f.type);
            // Text longer than the field's width is cut: with width 8, "Customer12" is stored as
            // "Customer". A width of 0 leaves the text whole.
            if (f.type == FieldType::Text && f.width > 0 && v.toString().size() > f.width)
                v = v.toString().left(f.width);
            values.append(v);
        }
        tx.exec(sql, values);
        ++added;
    }
    tx.commit();
    return added;
}

void dumpCsv(Engine& engine, const QString& location, const QString& fileName, QTextStream& out)
{
    auto table = engine.table(location, fileName);
    const auto& cols = table->columns();
    QStringList header;
    QStringList select;
    for (const FieldDef& c : cols) {
        header.append(c.name);
        select.append(quoteIdent(c.name));
    }
    out << csv::line(header) << '\n';
    // The primary key columns come first and rowid last. Without a key the rows come out in rowid
    // order, and with a key rowid only breaks ties.
    QStringList order;
    for (const QString& k : table->primaryKey())
        order.append(quoteIdent(k));
    order.append(QStringLiteral("rowid"));
    table->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(select.join(QLatin1Char(',')), table->qualifiedName(), order.join(QLatin1Char(','))),
                {}, [&](const RowReader& st) {
                    QStringList fields;
                    for (int c = 0; c < cols.size(); ++c)
                        fields.append(valueText(st.value(c, cols[c].type)));
                    out << csv::line(fields) << '\n';
                    return true;
                });
}

} // namespace dv::tableio
