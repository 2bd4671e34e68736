/*
 * Books the order summary against the stock in memory: positions name their part by BSNR, and
 * entryOf finds that part's stock row through a lazily built index. Activation creates missing
 * rows and copies each row's quantity into its positions and, for withdrawal, breaks cartons and
 * copies again; withdraw and add rewrite each named part's quantity through StockRules and copy it
 * back. Every row and position these steps write is marked changed.
 */
#include "stock/stockledger.h"

namespace dv {

int StockLedger::entryOf(const QString& bsnr) const
{
    // A new buffer or a shorter vector means the stored row numbers may point at other rows or
    // past the end, so the index starts over; a vector that only grew in place is indexed for its
    // new rows alone.
    if (stock.constData() != m_indexedData || stock.size() < m_indexedSize) {
        m_index.clear();
        m_indexedSize = 0;
    }
    for (; m_indexedSize < stock.size(); ++m_indexedSize) {
        const QString& key = stock[m_indexedSize].bsnr;
        if (!m_index.contains(key)) // the first row of a number is its stock row
            m_index.insert(key, int(m_indexedSize));
    }
    m_indexedData = stock.constData();
    const auto it = m_index.constFind(bsnr);
    return it == m_index.constEnd() ? -1 : it.value();
}

int StockLedger::ensureEntry(const QString& bsnr)
{
    const int i = entryOf(bsnr);
    if (i >= 0)
        return i;
    // A new row has rowid 0 and quantity 0 and is marked changed; appending may move the buffer,
    // which entryOf detects on its next call.
    StockEntry e;
    e.bsnr = bsnr;
    e.changed = true;
    stock.append(e);
    return int(stock.size()) - 1;
}

void StockLedger::createMissingEntries()
{
    for (const StockPosition& p : std::as_const(positions))
        if (!p.bsnr.isEmpty())
            ensureEntry(p.bsnr);
}

void StockLedger::copyStockToPositions()
{
    for (StockPosition& p : positions) {
        const int i = entryOf(p.bsnr);
        // A position whose number has no stock row, such as one with an empty BSNR, shows 0.
        p.inStock = i >= 0 ? stock[i].quantity : 0;
        p.changed = true;
    }
}

void StockLedger::breakCartons()
{
    for (const StockPosition& p : std::as_const(positions)) {
        // Only a short position counted in single pieces that names a carton article qualifies:
        // ordered 10, in stock 3, PE 1 and a BSNR2 set does; PE 10 or in stock 10 does not.
        if (p.inStock >= p.ordered || p.priceUnit != 1 || p.cartonBsnr.isEmpty())
            continue;
        const int carton = entryOf(p.cartonBsnr);
        const int own = entryOf(p.bsnr);
        if (carton < 0 || own < 0)
            continue;
        // StockRules works out how many cartons to open and how many pieces they yield from the
        // shortfall and the carton article's PE and quantity; zero cartons leaves both rows as
        // they are.
        const CartonBreak b = StockRules::breakCartons(p.ordered, p.inStock, stock[carton].priceUnit, stock[carton].quantity);
        if (b.cartons == 0)
            continue;
        stock[carton].quantity -= b.cartons;
        stock[carton].changed = true;
        stock[own].quantity += b.pieces;
        stock[own].changed = true;
    }
}

void StockLedger::activate(BookingMode mode)
{
    createMissingEntries();
    copyStockToPositions();
    if (mode == BookingMode::Withdrawal) {
        breakCartons();
        // breakCartons reads inStock from the first copy; copying again makes inStock show the
        // pieces gained.
        copyStockToPositions();
    }
}

void StockLedger::withdraw()
{
    for (StockPosition& p : positions) {
        if (p.bsnr.isEmpty())
            continue;
        StockEntry& e = stock[ensureEntry(p.bsnr)];
        e.quantity = StockRules::afterWithdrawal(e.quantity, p.ordered);
        e.changed = true;
        p.inStock = e.quantity;
        p.changed = true;
    }
}

void StockLedger::add()
{
    for (StockPosition& p : positions) {
        if (p.bsnr.isEmpty())
            continue;
        StockEntry& e = stock[ensureEntry(p.bsnr)];
        e.quantity = StockRules::afterReceipt(e.quantity, p.ordered);
        e.changed = true;
        p.inStock = e.quantity;
        p.changed = true;
    }
}

} // namespace dv
