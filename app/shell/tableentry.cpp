#include "tableentry.h"

#include "datamodule.h"
#include "settingsstore.h"

namespace dv {

namespace {
// Reads every row of a table through a throw-away view, in the table's order.
template <typename Fn>
void eachRow(DataModule& dm, const QString& viewName, Fn fn)
{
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

QList<TypeRow> TableEntryCatalog::types() const
{
    QList<TypeRow> out;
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
    QList<ColourRow> out;
    eachRow(m_dm, QStringLiteral("Tblszin"), [&](View& v) {
        out.append({v.field(QStringLiteral("Szinkod")).asInteger(), v.field(QStringLiteral("Szinnev")).asString()});
    });
    return out;
}

QList<DirectionRow> TableEntryCatalog::directions() const
{
    QList<DirectionRow> out;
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
    return tarolo().field(QStringLiteral("Kod")).asInteger();
}

void TableEntryRecord::setType(int code)
{
    View& v = tarolo();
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
    tarolo().post();
}

EntryChoices StoreEntrySettings::loadChoices() const
{
    EntryChoices c;
    c.hinge = m_store.readInteger(QStringLiteral("pant"));
    c.colour = m_store.readInteger(QStringLiteral("szin"));
    c.material = m_store.readInteger(QStringLiteral("anyag"));
    c.direction = m_store.readInteger(QStringLiteral("nyitas"));
    c.eckband = m_store.readFlag(QStringLiteral("eckband"));
    c.ts = m_store.readFlag(QStringLiteral("TS"));
    return c;
}

void StoreEntrySettings::saveChoices(const EntryChoices& c)
{
    m_store.writeInteger(QStringLiteral("pant"), c.hinge);
    m_store.writeInteger(QStringLiteral("szin"), c.colour);
    m_store.writeInteger(QStringLiteral("anyag"), c.material);
    m_store.writeInteger(QStringLiteral("nyitas"), c.direction);
    m_store.writeFlag(QStringLiteral("eckband"), c.eckband);
    m_store.writeFlag(QStringLiteral("TS"), c.ts);
}

EntryBasicSettings StoreEntrySettings::basicSettings() const
{
    EntryBasicSettings b;
    try {
        b.brelFilter = m_store.readFlag(QStringLiteral("brel"));
    } catch (...) {
    }
    try {
        b.language = m_store.readInteger(QStringLiteral("nyelv"));
    } catch (...) {
    }
    return b;
}

} // namespace dv
