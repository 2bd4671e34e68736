/*
 * Prices the positions of the partial summary and the order in two ways. install() puts a
 * calc-field handler on both views, and that handler looks up price-list, discount and store
 * values for each row. positions() reads a whole list with one SQL join in a single transaction.
 * Both pass PriceInputs and the store's PriceConditions to PositionPricing::compute. Both leave a
 * part unpriced when it has no price or its group has no discount. totals() sums the result of
 * positions(), and removeMissing() reports each unpriced part through messages and then deletes
 * it.
 */
#include "summary/summarypricing.h"

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/engine/view.h"
#include "data/messages.h"
#include "data/tables.h"

namespace dv {

namespace {

const QString kLoc = QStringLiteral("diploma");

// An absent value clears all five calculated fields of the row.
void setValues(View& v, const std::optional<PositionValues>& p)
{
    v.setValue(QStringLiteral("ar"), p ? QVariant(p->ar) : QVariant());
    v.setValue(QStringLiteral("ar2"), p ? QVariant(p->ar2) : QVariant());
    v.setValue(QStringLiteral("ear"), p ? QVariant(p->ear) : QVariant());
    v.setValue(QStringLiteral("ear2"), p ? QVariant(p->ear2) : QVariant());
    v.setValue(QStringLiteral("gew"), p ? QVariant(p->gew) : QVariant());
}

} // namespace

void SummaryPricing::install(DataModule& dm)
{
    View& arlista = dm.view(QStringLiteral("Tblarlista"));
    View& rabat = dm.view(QStringLiteral("Tblrabat"));
    View& tarolo = dm.view(QStringLiteral("Tbltarol"));
    // a seat of a server has the loaded customer's fixed prices in its own table, seen through the
    // fixed-price view; a single installation in the price list
    View& fixed = dm.engine().seat() > 0 ? dm.view(QStringLiteral("Tblfix")) : arlista;
    // The handler captures the four views by reference from dm. fixed refers either to the seat's
    // view or to the price list itself.
    auto handler = [&arlista, &rabat, &tarolo, &fixed](View& v) {
        const QVariant part = v.value(QStringLiteral("BSNR"));
        const QVariant price = arlista.lookupValue(QStringLiteral("BSNR"), part, QStringLiteral("PREIS"));
        if (!price.isValid() || price.isNull()) {
            setValues(v, std::nullopt);
            return;
        }
        // Reads further columns of the same part's price-list row.
        auto fromList = [&](const char* field) {
            return arlista.lookupValue(QStringLiteral("BSNR"), part, QString::fromLatin1(field));
        };
        // the group discount is looked up by the part's group; a group without a row in `rabat` (a part
        // the maker no longer delivers, moved to group + 100) leaves the position without values
        const QVariant discount =
            rabat.lookupValue(QStringLiteral("PG"), fromList("Grupp"), QStringLiteral("Rab"));
        if (!discount.isValid() || discount.isNull()) {
            setValues(v, std::nullopt);
            return;
        }
        PriceInputs in;
        // The row's own Darab is the quantity. Every other input comes from the looked-up tables.
        in.quantity = v.value(QStringLiteral("Darab")).toDouble();
        in.pe = fromList("PE").toInt();
        in.kpe = fromList("Kpe").toInt();
        in.price = price.toDouble();
        in.secondPrice = fromList("Epreis").toDouble();
        in.fixedPrice = fixed.lookupValue(QStringLiteral("BSNR"), part, QStringLiteral("Fpreis")).toDouble();
        // The weight input is taken from the Kpreis column.
        in.weight = fromList("Kpreis").toDouble();
        in.discount = discount.toDouble();
        PriceConditions c;
        // Without an open, non-empty store view, the conditions keep their default values.
        if (tarolo.isOpen() && !tarolo.isEmpty()) {
            c.surcharge = tarolo.value(QStringLiteral("Grupp5")).toDouble();
            c.extraDiscount = tarolo.value(QStringLiteral("Grupp1")).toDouble();
            c.rate = tarolo.value(QStringLiteral("Arfolyam")).toDouble();
        }
        setValues(v, PositionPricing::compute(in, c));
    };
    // The same handler serves both summary views.
    dm.view(QStringLiteral("Tblreszossz")).calcFields = handler;
    dm.view(QStringLiteral("tblkigyujt")).calcFields = handler;
}

PriceConditions SummaryPricing::conditions(Engine& engine)
{
    PriceConditions c;
    Transaction tx(engine, {{kLoc, QStringLiteral("tarolo.DB")}});
    // Reads the conditions from the first store row. With no store row, the defaults are returned.
    tx.rows(
        QStringLiteral("SELECT Grupp5, Grupp1, Arfolyam FROM %1 LIMIT 1").arg(tx.name(kLoc, "tarolo.DB")), {},
        [&](const RowReader& r) {
            c.surcharge = r.number(0);
            c.extraDiscount = r.number(1);
            c.rate = r.number(2);
            return false;
        });
    tx.commit();
    return c;
}

QList<PricedPosition> SummaryPricing::positions(Engine& engine, SummaryList list)
{
    const QString file = SummaryListInfo::tableFile(list);
    const bool seatFixed = engine.seat() > 0;
    const QString seatPrices = QString::fromLatin1(tables::kSeatFixedPrices);
    QList<Transaction::Table> covered{{kLoc, file},
                                      {kLoc, QStringLiteral("arlista.db")},
                                      {kLoc, QStringLiteral("rabat.db")},
                                      {kLoc, QStringLiteral("tarolo.DB")}};
    // The seat's table joins the transaction only in the case where the query below joins it.
    if (seatFixed)
        covered.append({kLoc, seatPrices});
    Transaction tx(engine, covered);
    PriceConditions c;
    tx.rows(
        QStringLiteral("SELECT Grupp5, Grupp1, Arfolyam FROM %1 LIMIT 1").arg(tx.name(kLoc, "tarolo.DB")), {},
        [&](const RowReader& r) {
            c.surcharge = r.number(0);
            c.extraDiscount = r.number(1);
            c.rate = r.number(2);
            return false;
        });
    QList<PricedPosition> out;
    // the fixed price: the price list's, or on a seat of a server the seat's own
    const QString fixedPrice = seatFixed ? QStringLiteral("COALESCE(f.Fpreis, 0)") : QStringLiteral("a.Fpreis");
    const QString fixedJoin =
        seatFixed ? QStringLiteral(" LEFT JOIN %1 f ON f.BSNR = s.BSNR").arg(tx.name(kLoc, seatPrices)) : QString();
    // Column 9 is 1 when the price list has no row for the part, when the part's group has no
    // discount row, or when the discount is null. %4 fills in the fixed-price expression. %5
    // appends the seat join right after the discount join.
    tx.rows(
        QStringLiteral("SELECT s.BSNR, s.Darab, a.PREIS, a.Epreis, %4, a.PE, a.Kpe, a.Kpreis, r.Rab, "
                       "a.rowid IS NULL OR r.rowid IS NULL OR r.Rab IS NULL FROM %1 s LEFT JOIN %2 a ON a.BSNR = s.BSNR "
                       "LEFT JOIN %3 r ON r.PG = a.Grupp%5 ORDER BY s.BSNR")
            .arg(tx.name(kLoc, file), tx.name(kLoc, "arlista.db"), tx.name(kLoc, "rabat.db"), fixedPrice, fixedJoin),
        {}, [&](const RowReader& r) {
            PricedPosition p;
            p.part = r.text(0);
            p.quantity = r.int64(1);
            // A missing position keeps default-constructed values, and it is still appended to the
            // list.
            p.missing = int(r.int64(9)) != 0 || r.isNull(2);
            if (!p.missing) {
                PriceInputs in;
                in.quantity = double(p.quantity);
                in.price = r.number(2);
                in.secondPrice = r.number(3);
                in.fixedPrice = r.number(4);
                in.pe = int(r.int64(5));
                in.kpe = int(r.int64(6));
                in.weight = r.number(7);
                in.discount = r.number(8);
                p.values = PositionPricing::compute(in, c);
            }
            out.append(p);
            return true;
        });
    tx.commit();
    return out;
}

ListTotals SummaryPricing::totals(const QList<PricedPosition>& positions)
{
    ListTotals t;
    for (const PricedPosition& p : positions) {
        // Only ar and ar2 are totalled. Missing positions are added too, with their
        // default-constructed values.
        t.ar += p.values.ar;
        t.ar2 += p.values.ar2;
    }
    return t;
}

QString SummaryPricing::missingMessage(const QString& viewName, const QString& part, qint64 quantity)
{
    // The message puts the view name, then the part with its quantity, on separate lines.
    return viewName + QStringLiteral(":  Artikl vee postoji!\n") + part + QStringLiteral("  ->  ") +
           QString::number(quantity) + QStringLiteral("\nAz alkatrész automatikusan törlődik!");
}

int SummaryPricing::removeMissing(Engine& engine, SummaryList list, Messages& messages)
{
    const QString file = SummaryListInfo::tableFile(list);
    QList<QPair<QString, qint64>> missing;
    {
        // Missing parts are gathered first in a read-only transaction, before any delete runs.
        Transaction tx(engine,
                       {{kLoc, file}, {kLoc, QStringLiteral("arlista.db")}, {kLoc, QStringLiteral("rabat.db")}});
        // missing: no price-list row with a price, or no discount row for the part's group
        tx.rows(QStringLiteral(
                     "SELECT s.BSNR, s.Darab FROM %1 s WHERE NOT EXISTS "
                     "(SELECT 1 FROM %2 a JOIN %3 r ON r.PG = a.Grupp "
                     "WHERE a.BSNR = s.BSNR AND a.PREIS IS NOT NULL AND r.Rab IS NOT NULL) ORDER BY s.BSNR")
                     .arg(tx.name(kLoc, file), tx.name(kLoc, "arlista.db"), tx.name(kLoc, "rabat.db")),
                 {}, [&](const RowReader& r) {
                     missing.append({r.text(0), r.int64(1)});
                     return true;
                 });
        tx.commit();
    }
    for (const auto& [part, quantity] : missing) {
        // Each part is reported before its own delete transaction runs.
        messages.inform(missingMessage(SummaryListInfo::viewName(list), part, quantity));
        Transaction tx(engine, {{kLoc, file}});
        // IS also matches a null part number, which = would not.
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE BSNR IS ?").arg(tx.name(kLoc, file)), {part});
        tx.commit();
    }
    // Counts each listed row, so a part number that occurs twice is counted twice.
    return int(missing.size());
}

} // namespace dv
