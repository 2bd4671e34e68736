/*
 * Reads a summary list's rows for the spreadsheet export. read joins the list file with the price
 * list and the discount groups in BSNR order. readPriced then adds each row's computed weight and
 * prices from SummaryPricing, matched by part number.
 */
#include "summary/orderexportrows.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "summary/summarypricing.h"
#include "data/engine/tablefile.h"

#include <QHash>

namespace dv {

QList<OrderExportRow> OrderExportRows::read(Engine& engine, const QString& listFile, const QString& nameField)
{
    // The requested name field is matched case-insensitively against a fixed list, and the listed
    // spelling is used. Only these four columns can reach the SQL text; for example, "szerb"
    // becomes "Szerb".
    static const QStringList names{QStringLiteral("BEZEICHN"), QStringLiteral("Nemet"), QStringLiteral("Szerb"),
                                   QStringLiteral("ROMAN")};
    QString name;
    for (const QString& n : names)
        if (n.compare(nameField, Qt::CaseInsensitive) == 0)
            name = n;
    if (name.isEmpty())
        throw DataError(QStringLiteral("Unknown name field %1").arg(nameField));

    const QString d = QStringLiteral("diploma");
    Transaction tx(engine, QList<Transaction::Table>{{d, listFile}, {d, QStringLiteral("arlista.db")}, {d, QStringLiteral("rabat.db")}});
    // The left joins keep every list row even without a price list entry or a discount group. Such
    // rows get empty texts and the PE and Kpe defaults.
    const QString sql =
        QStringLiteral("SELECT a.%1, a.\"PE\", a.\"Kpe\", o.\"BSNR\", a.\"BSNR2\", o.\"Darab\", r.\"alias\" "
                       "FROM %2 o LEFT JOIN %3 a ON a.\"BSNR\" = o.\"BSNR\" LEFT JOIN %4 r ON r.\"PG\" = a.\"Grupp\" "
                       "ORDER BY o.\"BSNR\"")
            .arg(quoteIdent(name), tx.name(d, listFile), tx.name(d, QStringLiteral("arlista.db")),
                 tx.name(d, QStringLiteral("rabat.db")));
    QList<OrderExportRow> rows;
    tx.rows(sql, {}, [&](const RowReader& st) {
        OrderExportRow r;
        r.name = st.value(0, FieldType::Text).toString();
        const QVariant pe = st.value(1, FieldType::Integer);
        const QVariant kpe = st.value(2, FieldType::Integer);
        // A null PE or Kpe, as for a part missing from the price list, counts as 1.
        r.pe = pe.isNull() ? 1 : pe.toInt();
        r.kpe = kpe.isNull() ? 1 : kpe.toInt();
        r.bsnr = st.value(3, FieldType::Text).toString();
        r.bsnr2 = st.value(4, FieldType::Text).toString();
        r.darab = st.value(5, FieldType::Integer).toLongLong();
        r.wg = st.value(6, FieldType::Text).toString();
        rows.append(r);
        return true;
    });
    tx.commit();
    return rows;
}

QList<OrderExportRow> OrderExportRows::readPriced(Engine& engine, bool partial, const QString& nameField)
{
    QList<OrderExportRow> rows =
        read(engine, partial ? QStringLiteral("reszosszesit.db") : QStringLiteral("osszesit.db"), nameField);
    // Keyed by part number; if a part appears more than once, the later position replaces the
    // earlier.
    QHash<QString, PositionValues> values;
    for (const PricedPosition& p : SummaryPricing::positions(engine, partial ? SummaryList::Partial : SummaryList::Order))
        values.insert(p.part, p.values);
    for (OrderExportRow& r : rows) {
        // A row with no priced position takes the values of a default-constructed PositionValues.
        const PositionValues v = values.value(r.bsnr);
        r.gew = v.gew;
        r.ar = v.ar;
        r.ear = v.ear;
        r.ar2 = v.ar2;
    }
    return rows;
}

} // namespace dv
