/*
 * Reads the entry's master data (types, colours, directions) from three data-module tables into
 * per-catalog caches, and edits the current record of the "Tbltarol" view. Each catalog method
 * first asks fresh() whether the table's generation still equals the cached one: if so it returns
 * the cached rows, otherwise fresh() stores the new generation and the method rereads every row
 * through eachRow. The record methods open the stored view on demand, put it into edit mode before
 * setting a value, and write nothing until post().
 */
#include "shell/tableentry.h"

#include "data/datamodule.h"
#include "common/settingsstore.h"
#include "data/engine/tablefile.h"

namespace dv {

namespace {
// Reads every row of a table through a throw-away view, in the table's order.
template <typename Fn>
void eachRow(DataModule& dm, const QString& viewName, Fn fn)
{
    // The copy is renamed with "_list" and loses its master link, lookups and calculated fields,
    // so the walk sees every row of the table unnarrowed and computes nothing extra per row; the
    // module's own named view is not moved.
    ViewDef d = dm.view(viewName).definition();
    d.name += QStringLiteral("_list");
    d.masterView.clear();
    d.lookups.clear();
    d.calcs.clear();
    View v(dm.engine(), d);
    v.open();
    for (v.first(); !v.eof(); v.next())
        fn(v);
}
} // namespace

// The rows are read once and again only after the table changed.
template <typename Row>
static bool fresh(DataModule& dm, const QString& view, quint64& generation)
{
    View& v = dm.view(view);
    // When the named view holds no table, the engine is asked for it by the definition's location
    // and file, so freshness can be checked without opening the view.
    auto table = v.table() ? v.table() : dm.engine().table(v.definition().location, v.definition().tableFile);
    // A generation of 0 never counts as fresh: the cache starts at 0, so the first call always
    // reads. Example: cached 5, table 5 gives true; table 6 stores 6 and gives false.
    if (generation == table->generation() && generation != 0)
        return true;
    generation = table->generation();
    return false;
}

QList<TypeRow> TableEntryCatalog::types() const
{
    // On a miss the cached list is cleared and refilled in place, so the cache and the returned
    // copy hold the same rows.
    if (fresh<TypeRow>(m_dm, QStringLiteral("tbltipus"), m_types.generation))
        return m_types.rows;
    QList<TypeRow>& out = m_types.rows;
    out.clear();
    eachRow(m_dm, QStringLiteral("tbltipus"), [&](View& v) {
        TypeRow r;
        r.sorsz = v.field(QStringLiteral("Sorsz")).asInteger();
        r.code = v.field(QStringLiteral("Tipuskod")).asInteger();
        r.megnevezes = v.field(QStringLiteral("Megnevezes")).asString();
        r.nemet = v.field(QStringLiteral("Nemet")).asString();
        r.szerb = v.field(QStringLiteral("Szerb")).asString();
        r.roman = v.field(QStringLiteral("Roman")).asString();
        r.angol = v.field(QStringLiteral("Angol")).asString();
        r.szmin = v.field(QStringLiteral("Szmin")).asInteger();
        r.szmax = v.field(QStringLiteral("Szmax")).asInteger();
        r.mmin = v.field(QStringLiteral("Mmin")).asInteger();
        r.mmax = v.field(QStringLiteral("Mmax")).asInteger();
        r.rudzar = v.field(QStringLiteral("Rudzar")).asInteger();
        out.append(r);
    });
    return out;
}

QList<ColourRow> TableEntryCatalog::colours() const
{
    if (fresh<ColourRow>(m_dm, QStringLiteral("Tblszin"), m_colours.generation))
        return m_colours.rows;
    QList<ColourRow>& out = m_colours.rows;
    out.clear();
    eachRow(m_dm, QStringLiteral("Tblszin"), [&](View& v) {
        out.append({v.field(QStringLiteral("Szinkod")).asInteger(), v.field(QStringLiteral("Szinnev")).asString()});
    });
    return out;
}

QList<DirectionRow> TableEntryCatalog::directions() const
{
    if (fresh<DirectionRow>(m_dm, QStringLiteral("Tblnyitas"), m_directions.generation))
        return m_directions.rows;
    QList<DirectionRow>& out = m_directions.rows;
    out.clear();
    eachRow(m_dm, QStringLiteral("Tblnyitas"), [&](View& v) {
        out.append({v.field(QStringLiteral("Nyitaskod")).asInteger(), v.field(QStringLiteral("Megnevezes")).asString()});
    });
    return out;
}

View& TableEntryRecord::tarolo() const
{
    View& v = m_dm.view(QStringLiteral("Tbltarol"));
    if (!v.isOpen())
        v.open();
    return v;
}

int TableEntryRecord::type() const
{
    // Reads "Kod" of whatever row the view currently stands on.
    return tarolo().field(QStringLiteral("Kod")).asInteger();
}

void TableEntryRecord::setType(int code)
{
    View& v = tarolo();
    // edit() must precede setValue so the value goes into the edit buffer; setType and
    // setSpecified can be combined before a single post().
    v.edit();
    v.setValue(QStringLiteral("Kod"), code);
}

void TableEntryRecord::setSpecified()
{
    View& v = tarolo();
    v.edit();
    v.setValue(QStringLiteral("KR"), true);
}

void TableEntryRecord::post()
{
    // Only here do the pending edits of the record reach the table.
    tarolo().post();
}

} // namespace dv
