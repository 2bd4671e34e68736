#include "common/settingscatalog.h"

#include "common/settingserror.h"

#include <QDate>

namespace dv {

namespace {

using K = SettingsCatalog::Kind;

SettingsCatalog::Entry entry(const char* name, K kind, QVariant def = {}, QVariant install = {})
{
    return {QString::fromLatin1(name), kind, std::move(def), std::move(install), false};
}

// The order of the first-activation defaults.
const char* const defaultOrder[] = {"rabnev", "updateS", "fokus", "penz", "frissit", "arart", "pant", "szin", "anyag",
                                    "nyitas", "eckband", "ts", "arlat", "rab", "sep", "separator", "exp"};

} // namespace

const QList<SettingsCatalog::Entry>& SettingsCatalog::entries()
{
    // Values of the key. Installation values stand in the last column; they follow the designed state
    // of the basic settings window ("Rucka Hoppe Tokyo" chosen, Serbian names as after a layout reset).
    //
    // Not kept here:
    // - the regional settings `icountry`, `sLanguage` and `sList` of "\Control Panel\international" (read
    //   or set at the first activation on the old platform; nothing on Linux stands for them);
    // - the empty key `backup` (created and never used);
    // - the logon update value `daverev` of the run-once list, which becomes an XDG autostart entry;
    // - the access password and the stock-deletion password: they are never stored in clear text and
    //   live as salted hashes beside this catalog.
    static const QList<Entry> list = [] {
        QList<Entry> l = {
            entry("form1", K::Text, {}, QStringLiteral("wsNormal")),
            entry("separator", K::Text),
            entry("inst", K::Date),
            entry("rabnev", K::Text, QStringLiteral("")), // the empty text, not "no default"
            entry("updateS", K::Flag, false),
            entry("fokus", K::Integer, 1),
            entry("penz", K::Integer, 0),
            entry("frissit", K::Flag, false),
            entry("arart", K::Flag, false),
            entry("pant", K::Integer, 0),
            entry("szin", K::Integer, 0),
            entry("anyag", K::Integer, 0),
            entry("nyitas", K::Integer, 0),
            entry("eckband", K::Flag, false),
            entry("ts", K::Flag, false),
            entry("arlat", K::Flag, true),
            entry("rab", K::Integer, 1),
            entry("sep", K::Integer, 0),
            entry("exp", K::Integer, 0),
            entry("vevo", K::Flag, {}, false),
            entry("naplo", K::Flag, {}, false),
            entry("hebel", K::Flag, {}, true),
            entry("rb1", K::Flag, {}, false),
            entry("rb2", K::Flag, {}, true),
            entry("brel", K::Flag, {}, false),
            entry("nyelv", K::Integer, {}, 3),
            entry("profil", K::Integer, {}, 1), // the demo's first profile: 0 names none
            entry("enged", K::Flag, {}, false),
            entry("pauto", K::Flag, {}, false),
            entry("suly", K::Integer, {}, 0),
            entry("kalk", K::Flag, {}, false),
            entry("verzio", K::Integer, 0), // created by bezar when missing, never by the main program
        };
        for (auto& e : l)
            if (e.name == QLatin1String("separator"))
                e.localeSeparator = true;
        return l;
    }();
    return list;
}

const SettingsCatalog::Entry* SettingsCatalog::find(const QString& name)
{
    for (const auto& e : entries())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void SettingsCatalog::write(SettingsStore& store, const Entry& entry, const QVariant& value)
{
    switch (entry.kind) {
    case Kind::Integer:
    case Kind::Flag: {
        bool ok = false;
        const int n = value.typeId() == QMetaType::Bool ? int(value.toBool()) : value.toInt(&ok);
        if (!ok && value.typeId() != QMetaType::Bool)
            throw SettingsError::write(entry.name);
        store.writeInteger(entry.name, entry.kind == Kind::Flag ? (n != 0 ? 1 : 0) : n);
        break;
    }
    case Kind::Text:
        store.writeText(entry.name, value.toString());
        break;
    case Kind::Date:
        store.writeDate(entry.name, value.toDate());
        break;
    }
}

void SettingsCatalog::writeMissingDefaults(SettingsStore& store, const QString& decimalSeparator)
{
    for (const char* name : defaultOrder) {
        const Entry* e = find(QString::fromLatin1(name));
        if (!e || store.exists(e->name))
            continue;
        write(store, *e, e->localeSeparator ? QVariant(decimalSeparator) : e->defaultValue);
    }
}

void SettingsCatalog::install(SettingsStore& store)
{
    for (const auto& e : entries())
        if (!e.installValue.isNull() && !store.exists(e.name))
            write(store, e, e.installValue);
}

} // namespace dv
