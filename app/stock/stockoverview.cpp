/*
 * Runs the stock window's actions on the Tblkeszlet view: activation unlinks it from any master
 * and reapplies the kept narrowing, search moves the current record, and the two deletions run as
 * transactions on keszlet.DB in the diploma location and then re-read the view. The narrowing and
 * its two limits are kept between calls, so each activation restores the last choice.
 */
#include "stock/stockoverview.h"

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "stock/stockpassword.h"
#include "data/engine/view.h"

namespace dv {

namespace {

const QString kLocation = QStringLiteral("diploma");
const QString kStock = QStringLiteral("keszlet.DB");

} // namespace

StockOverview::StockOverview(DataModule& dm, SettingsStore& settings) : m_dm(dm), m_settings(settings) {}

View& StockOverview::view() const
{
    return m_dm.view(QStringLiteral("Tblkeszlet"));
}

void StockOverview::activate()
{
    View& v = view();
    v.dropMasterLink();
    if (!v.isOpen())
        v.open();
    // The kept limits go back through text, since setNarrowing parses both edits anew.
    setNarrowing(m_narrowing, QString::number(m_above), QString::number(m_below));
}

void StockOverview::setNarrowing(StockNarrowing narrowing, const QString& aboveText, const QString& belowText)
{
    m_narrowing = narrowing;
    m_above = StockRules::limitFromText(aboveText);
    m_below = StockRules::limitFromText(belowText);
    View& v = view();
    // The filter captures copies of the choice and limits, so later changes take effect only
    // through another setNarrowing.
    v.setFilter([narrowing, above = m_above, below = m_below](View& row) {
        return StockRules::narrowingAccepts(narrowing, row.field(QStringLiteral("Darab")).asInteger(), above, below);
    });
    // The view is re-read only when filtering was already on and the view is open.
    if (v.filtered() && v.isOpen())
        v.refresh();
    v.setFiltered(true);
}

void StockOverview::search(const QString& bsnr)
{
    View& v = view();
    // An empty search text goes to the first record instead of searching.
    if (bsnr.isEmpty())
        v.first();
    else
        v.findNearest({bsnr});
}

int StockOverview::deleteZeroRows()
{
    // Only a zero row that passes the narrowing is seen; the narrowing looks at the quantity alone.
    if (!StockRules::narrowingAccepts(m_narrowing, 0, m_above, m_below))
        return 0;
    int deleted = 0;
    {
        Transaction tx(m_dm.engine(), {Transaction::Table{kLocation, kStock}});
        // COALESCE counts a NULL quantity as 0, so such rows are deleted too.
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE COALESCE(Darab, 0) = 0").arg(tx.name(kLocation, kStock)));
        // The count is read from the transaction before it commits.
        deleted = tx.changes();
        tx.commit();
    }
    // The view is re-read after the transaction's scope has closed.
    if (view().isOpen())
        view().refresh();
    return deleted;
}

bool StockOverview::deleteAll(const QString& password)
{
    // A wrong password returns before any transaction starts.
    if (!StockPassword(m_settings).matches(password))
        return false;
    {
        Transaction tx(m_dm.engine(), {Transaction::Table{kLocation, kStock}});
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kLocation, kStock)));
        tx.commit();
    }
    if (view().isOpen())
        view().refresh();
    return true;
}

} // namespace dv
