#pragma once

#include "stock/stockrules.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace dv {

// One position of the order summary as stock keeping sees it.
struct StockPosition {
    QString bsnr;
    int ordered = 0;     // Darab
    int inStock = 0;     // Keszet: the stock at the last booking
    int priceUnit = 0;   // the part's PE (1: counted in single pieces)
    QString cartonBsnr;  // the part's BSNR2: the carton article holding the same part
    bool changed = false;
};

// One row of the stock table.
struct StockEntry {
    qint64 rowid = 0;    // 0: a row not stored yet
    QString bsnr;
    int quantity = 0;    // Darab: pieces, or cartons of a carton article
    int priceUnit = 0;   // the article's PE (pieces per carton for a carton article)
    bool changed = false;
};

// The order summary and the stock in memory, with the bookings of the stock keeping window. Positions
// are kept in summary order; the stock row of an order number is its first row.
class StockLedger {
public:
    QVector<StockPosition> positions;
    QVector<StockEntry> stock;

    int entryOf(const QString& bsnr) const; // -1 when the number has no stock row
    int ensureEntry(const QString& bsnr);   // creates a row holding 0 when missing

    // Every position gets a stock row; in withdrawal mode short parts counted in pieces are broken
    // out of their cartons; every position's inStock then shows its stock.
    void activate(BookingMode mode);
    void createMissingEntries();
    void copyStockToPositions();
    void breakCartons();
    void withdraw();
    void add();

private:
    // Order number -> first stock row. Extended as rows are appended; built again when the rows were
    // replaced or moved (another buffer), so callers may append to or assign `stock` freely.
    mutable QHash<QString, int> m_index;
    mutable const StockEntry* m_indexedData = nullptr;
    mutable qsizetype m_indexedSize = 0;
};

} // namespace dv
