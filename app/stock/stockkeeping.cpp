/*
 * Books stock changes of the "diploma" location in one transaction over the stock, summary and
 * parts tables. book() locks the stock table when it lives on a server, loads a StockLedger, lets
 * the given change modify it, writes back only what the change marked as changed, and then
 * reapplies the list filter. withdraw and add each work once after activate, which enables both
 * again. setListChoice narrows the "Tblkeszlet2" view through StockRules.
 */
#include "stock/stockkeeping.h"

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

namespace dv {

namespace {

const QString kLocation = QStringLiteral("diploma");
const QString kStock = QStringLiteral("keszlet.DB");
const QString kSummary = QStringLiteral("osszesit.db");
const QString kParts = QStringLiteral("arlista.db");

int intOf(const RowReader& r, int col)
{
    return r.value(col, FieldType::Integer).toInt();
}

QString textOf(const RowReader& r, int col)
{
    return r.value(col, FieldType::Text).toString();
}

StockLedger load(Transaction& tx)
{
    const QString stock = tx.name(kLocation, kStock);
    const QString summary = tx.name(kLocation, kSummary);
    const QString parts = tx.name(kLocation, kParts);
    StockLedger ledger;
    // Summary rows come in BSNR order, each with the price unit and carton BSNR of the first parts
    // row with the same BSNR when several match.
    tx.rows(QStringLiteral("SELECT o.BSNR, o.Darab, o.Keszet, (SELECT a.PE FROM %2 AS a WHERE a.BSNR = o.BSNR LIMIT 1), "
                            "(SELECT a.BSNR2 FROM %2 AS a WHERE a.BSNR = o.BSNR LIMIT 1) FROM %1 AS o ORDER BY o.BSNR")
                 .arg(summary, parts),
             {}, [&](const RowReader& st) {
                 StockPosition p;
                 p.bsnr = textOf(st, 0);
                 p.ordered = intOf(st, 1);
                 p.inStock = intOf(st, 2);
                 p.priceUnit = intOf(st, 3);
                 p.cartonBsnr = textOf(st, 4).trimmed();
                 ledger.positions.append(p);
                 return true;
             });
    // Ordering by Bsnr and rowid gives the same order in both copies of the ledger, which store()
    // relies on when it pairs entries by index.
    tx.rows(QStringLiteral("SELECT k.rowid, k.Bsnr, k.Darab, (SELECT a.PE FROM %2 AS a WHERE a.BSNR = k.Bsnr LIMIT 1) "
                            "FROM %1 AS k ORDER BY k.Bsnr, k.rowid")
                 .arg(stock, parts),
             {}, [&](const RowReader& st) {
                 StockEntry e;
                 e.rowid = st.value(0, FieldType::Integer).toLongLong();
                 e.bsnr = textOf(st, 1);
                 e.quantity = intOf(st, 2);
                 e.priceUnit = intOf(st, 3);
                 ledger.stock.append(e);
                 return true;
             });
    return ledger;
}

// A stored row changes by the booking's difference to what was read, never to an absolute value: a seat
// booking the same part meanwhile keeps its booking too.
void store(Transaction& tx, const StockLedger& ledger, const StockLedger& read)
{
    const QString stock = tx.name(kLocation, kStock);
    const QString summary = tx.name(kLocation, kSummary);
    for (qsizetype i = 0; i < ledger.stock.size(); ++i) {
        const StockEntry& e = ledger.stock[i];
        if (!e.changed)
            continue;
        // An entry with rowid 0 was created by the change and is inserted.
        if (e.rowid == 0) {
            tx.exec(QStringLiteral("INSERT INTO %1 (Bsnr, Darab) VALUES (?1, ?2)").arg(stock), {e.bsnr, e.quantity});
        } else {
            // Example: 10 read and 7 booked adds -3; if another seat had meanwhile raised the row
            // to 12, it ends at 9. An index beyond the rows read counts as 0 before.
            const int before = i < read.stock.size() ? read.stock[i].quantity : 0;
            tx.exec(QStringLiteral("UPDATE %1 SET Darab = COALESCE(Darab, 0) + ?1 WHERE rowid = ?2").arg(stock),
                    {e.quantity - before, e.rowid});
        }
    }
    // Summary positions are written with their absolute in-stock value, unlike stock rows.
    for (const StockPosition& p : ledger.positions)
        if (p.changed)
            tx.exec(QStringLiteral("UPDATE %1 SET Keszet = ?1 WHERE BSNR = ?2").arg(summary), {p.inStock, p.bsnr});
}

} // namespace

StockKeeping::StockKeeping(DataModule& dm) : m_dm(dm), m_engine(dm.engine()) {}

template <typename Change>
void StockKeeping::book(Change change)
{
    {
        Transaction tx(m_engine, {Transaction::Table{kLocation, kStock}, Transaction::Table{kLocation, kSummary},
                                  Transaction::Table{kLocation, kParts}});
        // Seats on one server book one after the other: each reads the stock the last booking left (the
        // carton rules and the floor at zero see it) and creates a missing row only once.
        if (m_engine.table(kLocation, kStock)->isServer())
            tx.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tx.name(kLocation, kStock)));
        StockLedger ledger = load(tx);
        // The untouched copy lets store() compute each row's difference.
        const StockLedger read = ledger;
        change(ledger);
        store(tx, ledger, read);
        tx.commit();
    }
    // The transaction has ended here, so the list is refiltered against the committed quantities.
    setListChoice(m_choice);
}

void StockKeeping::activate(BookingMode mode)
{
    m_mode = mode;
    // the stock list reads every stock row through the stock view
    if (View* stock = m_dm.findView(QStringLiteral("Tblkeszlet"))) {
        stock->dropMasterLink();
        stock->setFiltered(false);
    }
    book([mode](StockLedger& l) { l.activate(mode); });
    m_canWithdraw = true;
    m_canAdd = true;
}

bool StockKeeping::withdraw()
{
    if (!m_canWithdraw)
        return false;
    book([](StockLedger& l) { l.withdraw(); });
    // The flag is cleared only after book() returns, so a booking that throws can be tried again.
    m_canWithdraw = false;
    return true;
}

bool StockKeeping::add()
{
    if (!m_canAdd)
        return false;
    book([](StockLedger& l) { l.add(); });
    m_canAdd = false;
    return true;
}

void StockKeeping::setListChoice(ListChoice choice)
{
    m_choice = choice;
    View* list = m_dm.findView(QStringLiteral("Tblkeszlet2"));
    if (!list)
        return;
    list->setFilter([choice](View& v) {
        return StockRules::listAccepts(choice, v.field(QStringLiteral("Darab")).asInteger(),
                                       v.field(QStringLiteral("Keszet")).asInteger());
    });
    list->setFiltered(true);
    // A closed list only gets the filter; an open one has its calculated fields recomputed and is
    // refreshed.
    if (list->isOpen()) {
        list->invalidateCalculated();
        list->refresh();
    }
}

} // namespace dv
