/*
 * Implements FieldRewriter on top of Engine. open takes one table from the engine and close hands
 * it back. run compares the text form of a field with the find value and, unless it is only
 * counting, overwrites every match with one UPDATE. The count and the update share one Transaction
 * that is committed at the end, so a run with no open table returns 0 and touches nothing.
 */
#include "tools/atiras/fieldrewriter.h"

#include "data/engine/engine.h"
#include "data/engine/errors.h"
#include "data/engine/tablefile.h"

#include <sqlite3.h>

namespace dv {

FieldRewriter::FieldRewriter(Engine& engine) : m_engine(engine) {}

FieldRewriter::~FieldRewriter() = default;

void FieldRewriter::open(const QString& path)
{
    // Any table opened earlier is handed back to the engine before the new one is taken.
    close();
    m_table = m_engine.tableAt(path);
}

void FieldRewriter::close()
{
    if (!m_table)
        return;
    // The path is copied before the reset, because the table object is not used afterwards. The
    // engine is told to close the table only after this object has released it.
    const QString path = m_table->path();
    m_table.reset();
    m_engine.closeTable(path);
}

QStringList FieldRewriter::fieldNames() const
{
    QStringList names;
    if (m_table)
        for (const FieldDef& f : m_table->columns())
            names << f.name;
    return names;
}

// Doubles any embedded quote, so a field named a"b becomes "a""b" in SQL.
static QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The value handed to the field: numbers for numeric fields (a text they cannot take is refused).
static QVariant storedValue(const FieldDef& field, const QString& text)
{
    // Integer, Short and AutoInc values are parsed as 64-bit integers and Number values as
    // doubles, both after trimming, so " 9 " becomes 9. Any other field type takes the text
    // unchanged.
    bool ok = true;
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::AutoInc: {
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (ok)
            return v;
        break;
    }
    case FieldType::Number: {
        const double v = text.trimmed().toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    default:
        return text;
    }
    // This is reached only through a break after a failed conversion, for example "x" for an
    // integer field.
    throw DataError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, field.name));
}

int FieldRewriter::run(const QString& field, const QString& find, const QString& replace, bool countOnly)
{
    if (!m_table)
        return 0;
    const int column = m_table->columnIndex(field);
    // An unknown field throws before any transaction is started, so the table is not touched.
    if (column < 0)
        throw DataError(QStringLiteral("Field '%1' not found").arg(field));
    const FieldDef& def = m_table->columns().at(column);
    const QString f = quoted(def.name);
    // The field as text: whole numbers kept in a floating field read without a decimal part.
    const QString asText = QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
                                          "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE CAST(%1 AS TEXT) END")
                               .arg(f);

    // The transaction covers only this table, and tx.name gives the name to use for it inside the
    // transaction.
    Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{m_table});
    const QString table = tx.name(m_table);
    int count = 0;
    // The find value is bound as text and compared with the field's text form, so a REAL 5.0
    // matches "5" and 2.5 matches "2.5".
    tx.query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, asText), {find},
             [&](sqlite3_stmt* st) {
                 count = sqlite3_column_int(st, 0);
                 // Returning false stops after the single row that count(*) gives.
                 return false;
             });
    // storedValue is called only when rows will really change, so an invalid replacement does not
    // throw in count mode or when nothing matches.
    if (!countOnly && count > 0) {
        // One statement changes every matching row once, whatever place a changed key moves it to.
        tx.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, f, asText),
                {storedValue(def, replace), find});
    }
    // An exception from the count or the UPDATE skips the commit. The tests expect the table
    // unchanged in that case.
    tx.commit();
    return count;
}

} // namespace dv
