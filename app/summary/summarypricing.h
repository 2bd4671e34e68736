#pragma once

#include "summary/positionpricing.h"
#include "summary/summarylist.h"

#include <QList>
#include <QString>

namespace dv {

class DataModule;
class Engine;
class Messages;
class View;

// One position of a summary with its computed values; `missing` when they cannot be computed: its part
// has no price-list row, or its group (`Grupp`) has no discount row in `rabat`.
struct PricedPosition
{
    QString part;
    qint64 quantity = 0;
    PositionValues values;
    bool missing = false;
};

struct ListTotals
{
    double ar = 0;
    double ar2 = 0;
};

// Position pricing over the tables: the calculated fields of the two summary views, the priced list
// read set-based, the totals, and the removal of positions whose part is not in the price list.
class SummaryPricing
{
public:
    // Installs the calculated fields `ar`, `ar2`, `ear`, `ear2`, `gew` on the views "Tblreszossz" and
    // "tblkigyujt". A position whose values cannot be computed gets empty values.
    static void install(DataModule& dm);

    static PriceConditions conditions(Engine& engine);
    // Every position of a list in key order, priced.
    static QList<PricedPosition> positions(Engine& engine, SummaryList list);
    static ListTotals totals(const QList<PricedPosition>& positions);
    static ListTotals totals(Engine& engine, SummaryList list) { return totals(positions(engine, list)); }

    // "<view>:  Artikl vee postoji!\n<part>  ->  <quantity>\nAz alkatrész automatikusan törlődik!"
    static QString missingMessage(const QString& viewName, const QString& part, qint64 quantity);
    // Reports every position whose values cannot be computed and deletes it; returns how many went.
    static int removeMissing(Engine& engine, SummaryList list, Messages& messages);
};

// What the lead calls at start-up.
inline void installPositionPricing(DataModule& dm)
{
    SummaryPricing::install(dm);
}

} // namespace dv
