/*
 * Declares every view of the data module once, taking each view's fields from the table layouts so
 * the columns follow the table definitions. fieldsOf picks a table's fields by name, with or
 * without their rules, and build() assembles the views with their locations, lock modes, indexes,
 * master links, lookups and calculated fields. dataModule() builds that list on its first call and
 * keeps it, and find searches it by name without case. onSeat rebuilds only the fixed-price view
 * over the seat's own table and returns every other view as it is.
 */
#include "data/views.h"

#include "data/tables.h"

namespace dv::views {

QList<FieldDef> fieldsOf(const QString& tableFile, const QStringList& names, bool withRules)
{
    // An unknown table file gives an empty list rather than an error, so a view built from it ends
    // up with no fields.
    const TableDef* t = tables::find(tableFile);
    QList<FieldDef> out;
    if (!t)
        return out;
    // Without rules only name, type, width, caption and display format carry over; every other
    // member keeps what a FieldDef constructed from name, type and width gives it.
    auto plain = [&](FieldDef f) {
        if (!withRules) {
            FieldDef p(f.name, f.type, f.width);
            p.caption = f.caption;
            p.displayFormat = f.displayFormat;
            return p;
        }
        return f;
    };
    // No names means the whole table, in the table's own field order.
    if (names.isEmpty()) {
        for (const FieldDef& f : t->fields)
            out.append(plain(f));
        return out;
    }
    // Named fields come in the order of `names`, and a name the table lacks is dropped without
    // notice, so the result can be shorter than `names` and later positions shift.
    for (const QString& n : names)
        if (const FieldDef* f = t->field(n))
            out.append(plain(*f));
    return out;
}

namespace {

// Shorthand for a view; exclusive defaults to false and fields to none, and the caller fills in
// indexes, master links, lookups and calcs afterwards.
ViewDef vd(const QString& name, const QString& location, const QString& table, bool exclusive = false,
           const QList<FieldDef>& fields = {})
{
    ViewDef d;
    d.name = name;
    d.location = location;
    d.tableFile = table;
    d.exclusive = exclusive;
    d.fields = fields;
    return d;
}

// Shorthand for a lookup: in `view`, the row whose `lookupKey` field equals this view's `key`
// field supplies `result`, exposed under `name`; type defaults to text and width to 0.
LookupDef lk(const QString& name, const QString& view, const QString& lookupKey, const QString& key,
             const QString& result, FieldType type = FieldType::Text, int width = 0)
{
    LookupDef l;
    l.name = name;
    l.lookupView = view;
    l.lookupKeyField = lookupKey;
    l.keyField = key;
    l.resultField = result;
    l.type = type;
    l.width = width;
    return l;
}

// lookups into the price list by the part order number
LookupDef part(const QString& name, const QString& result, const QString& key = "BSNR",
               FieldType type = FieldType::Text, int width = 0)
{
    // For example, part("nev", "BEZEICHN") reads BEZEICHN from the Tblarlista row whose BSNR
    // equals this view's BSNR; a table that spells the key differently passes it as `key`.
    return lk(name, "Tblarlista", "BSNR", key, result, type, width);
}

// The calculated position values of the two summary views; only "ar" has a display format, and the
// other four are plain numbers.
QList<CalcDef> positionValues()
{
    return {CalcDef{"ar", FieldType::Number, "0.00", {}}, CalcDef{"ar2", FieldType::Number, {}, {}},
            CalcDef{"ear", FieldType::Number, {}, {}}, CalcDef{"ear2", FieldType::Number, {}, {}},
            CalcDef{"gew", FieldType::Number, {}, {}}};
}

// Narrows a field and caps its upper mask at the new width: for width 7, an upper mask of 10
// becomes 7 while one of 5 stays 5.
FieldDef withWidth(FieldDef f, int width)
{
    f.width = width;
    if (f.upperMask > width)
        f.upperMask = width;
    return f;
}

// Builds all views in a fixed order. Several views share one table file (modul.DB, osszesit.db,
// Rkapcs, rabat.db, arlista, Profil.db, converter) and differ in fields, lock mode, location or
// lookups.
QList<ViewDef> build()
{
    QList<ViewDef> v;
    auto add = [&](ViewDef d) { v.append(std::move(d)); };

    {
        ViewDef d = vd("Tblmodul", "diploma", "modul.DB");
        // f[1] is BSNR and f[7] is TSBSNR only while modul.DB defines all eight names, because
        // fieldsOf drops unknown ones and the later fields would move up.
        auto f = fieldsOf("modul.DB", {"Modulkod", "BSNR", "Min", "Max", "Szinkod", "Nyitaskod", "Mennyiseg", "TSBSNR"});
        f[1] = withWidth(f[1], 7);
        f[7] = withWidth(f[7], 7);
        d.fields = f;
        d.indexFields = {"Modulkod"};
        // A detail of Tblgarnitur, linked through the Modulkod field pair.
        d.masterView = "Tblgarnitur";
        d.masterFields = {{"Modulkod", "Modulkod"}};
        d.lookups = {lk("Nyitas", "Tblnyitas", "Nyitaskod", "Nyitaskod", "Megnevezes"),
                     lk("Szin", "Tblszin", "Szinkod", "Szinkod", "Szinnev"),
                     lk("modulnev", "Tblmodulnev", "Modulkod", "Modulkod", "Modulnev", FieldType::Text, 40),
                     part("Megnevezes", "BEZEICHN")};
        add(d);
    }
    {
        ViewDef d = vd("Tblarlista", "diploma", "arlista.db");
        d.fields = fieldsOf("arlista.db");
        // All three lookups into the discount table use one key: this view's Grupp matched against
        // Tblrabat's PG.
        d.lookups = {lk("kod", "Tblrabat", "PG", "Grupp", "alias", FieldType::Text, 3),
                     lk("nev", "Tblrabat", "PG", "Grupp", "Neve", FieldType::Text, 50),
                     lk("wg", "Tblrabat", "PG", "Grupp", "Rab", FieldType::Number)};
        d.calcs = {CalcDef{"ar", FieldType::Number, "### ### ###", {}}};
        add(d);
    }
    // The part names come whole, as the price list keeps them: the grids show what the prints show.
    auto summaryLookups = [](const QString& artikelName) {
        // Only the first lookup's name varies (the two summary views pass Rendelesszam and
        // rendelesszam); all eight key on BSNR in the price list.
        return QList<LookupDef>{part(artikelName, "ARTIKEL"),
                                part("Megnevezes", "BEZEICHN"),
                                part("pe", "PE", "BSNR", FieldType::Integer),
                                part("kpe", "Kpe", "BSNR", FieldType::Integer),
                                part("BSNR2", "BSNR2", "BSNR", FieldType::Text, 15),
                                part("nemet", "Nemet"),
                                part("szerb", "Szerb"),
                                part("WG", "kod", "BSNR", FieldType::Text, 2)};
    };
    {
        // tblkigyujt and Tblreszossz are both exclusive and get the same lookups and calculated
        // values, so the two summaries show the same derived columns.
        ViewDef d = vd("tblkigyujt", "diploma", "osszesit.db", true);
        d.fields = fieldsOf("osszesit.db");
        d.lookups = summaryLookups("Rendelesszam");
        d.calcs = positionValues();
        add(d);
    }
    {
        ViewDef d = vd("Tblgarnitur", "diploma", "garnitura.DB", true);
        d.fields = fieldsOf("garnitura.DB");
        d.indexFields = {"Garkod"};
        // Tblgarnitur itself hangs under Tbltarol, linked through the Garkod/Vezkod field pair.
        d.masterView = "Tbltarol";
        d.masterFields = {{"Garkod", "Vezkod"}};
        // Gnev matches this view's Garkod against tbltipus's Tipuskod, so the type name comes from
        // the set's code.
        d.lookups = {lk("nev", "Tblmodulnev", "Modulkod", "Modulkod", "Modulnev", FieldType::Text, 35),
                     lk("Gnev", "tbltipus", "Tipuskod", "Garkod", "Megnevezes", FieldType::Text, 30)};
        add(d);
    }
    {
        ViewDef d = vd("tbltipus", "diploma", "tipus.DB");
        d.fields = fieldsOf("tipus.DB");
        add(d);
    }
    add(vd("Tblszin", "diploma", "szinnev.DB", false, fieldsOf("szinnev.DB")));
    add(vd("Tblnyitas", "diploma", "nyitasirany.DB", false, fieldsOf("nyitasirany.DB")));
    add(vd("Tbltarol", "diploma", "tarolo.DB", false, fieldsOf("tarolo.DB")));
    {
        ViewDef d = vd("Tblreszossz", "diploma", "reszosszesit.db", true);
        d.fields = fieldsOf("reszosszesit.db");
        d.lookups = summaryLookups("rendelesszam");
        d.calcs = positionValues();
        add(d);
    }
    {
        ViewDef d = vd("Tblmodulnev", "diploma", "modulnev.db", false, fieldsOf("modulnev.db"));
        d.indexFields = {"Modulnev"};
        add(d);
    }
    {
        // A second view of modul.DB, with Mennyiseg moved before the colour and opening codes and
        // Tbltarol as its master instead of Tblgarnitur; no widths are overridden, so BSNR and
        // TSBSNR keep the table's widths.
        ViewDef d = vd("Tblmodulkarb", "diploma", "modul.DB");
        d.fields = fieldsOf("modul.DB", {"Modulkod", "BSNR", "Min", "Max", "Mennyiseg", "Szinkod", "Nyitaskod", "TSBSNR"});
        d.indexFields = {"Modulkod"};
        d.masterView = "Tbltarol";
        d.masterFields = {{"Modulkod", "Modulkod"}};
        d.lookups = {part("Megnevezes", "BEZEICHN", "BSNR", FieldType::Text, 50),
                     part("nemet", "Nemet", "BSNR", FieldType::Text, 50),
                     part("szerb", "Szerb", "BSNR", FieldType::Text, 50),
                     part("Artikel", "ARTIKEL"),
                     lk("szin", "Tblszin", "Szinkod", "Szinkod", "Szinnev"),
                     lk("nyitas", "Tblnyitas", "Nyitaskod", "Nyitaskod", "Megnevezes"),
                     lk("Mnev", "Tblmodulnev", "Modulkod", "Modulkod", "Modulnev")};
        add(d);
    }
    add(vd("Tblvevo", "diploma", "vevo.db", false, fieldsOf("vevo.db")));
    {
        ViewDef d = vd("Tblrendel", "diploma", "rendeles.db", true, fieldsOf("rendeles.db"));
        d.indexFields = {"Rszam"};
        d.lookups = {part("nev", "BEZEICHN", "BSNR", FieldType::Text, 50), part("artikel", "ARTIKEL"),
                     part("PE", "PE", "BSNR", FieldType::Integer), part("ar", "PREIS", "BSNR", FieldType::Number),
                     part("grupp", "Grupp", "BSNR", FieldType::Integer),
                     part("kar", "Kpreis", "BSNR", FieldType::Number)};
        add(d);
    }
    {
        // tblrkapcs and Tblmkapcs both take their fields from Rkapcs.db and index Vevokod; they
        // differ in the file name's case and in the lookup's name (Név and nev).
        ViewDef d = vd("tblrkapcs", "diploma", "Rkapcs.db", false, fieldsOf("Rkapcs.db"));
        d.indexFields = {"Vevokod"};
        d.lookups = {lk("Név", "Tblvevo", "Vevokod", "Vevokod", "Vevonev")};
        add(d);
    }
    {
        ViewDef d = vd("Tblmkapcs", "diploma", "Rkapcs.DB", false, fieldsOf("Rkapcs.db"));
        d.indexFields = {"Vevokod"};
        d.lookups = {lk("nev", "Tblvevo", "Vevokod", "Vevokod", "Vevonev")};
        add(d);
    }
    {
        ViewDef d = vd("Tblprofil", "diploma", "converter.DB", false, fieldsOf("converter.DB"));
        // Keyed by this view's REHAU field rather than BSNR, so lk is called directly instead of
        // part.
        d.lookups = {lk("artikel", "Tblarlista", "BSNR", "REHAU", "ARTIKEL")};
        add(d);
    }
    {
        ViewDef d = vd("Tblkeszlet", "diploma", "keszlet.DB", true, fieldsOf("keszlet.DB"));
        // The stock table spells the part number Bsnr, so its lookups pass that as the key.
        d.indexFields = {"Bsnr"};
        d.lookups = {part("artikel", "ARTIKEL", "Bsnr", FieldType::Text, 50),
                     part("megnevezes", "BEZEICHN", "Bsnr", FieldType::Text, 50),
                     part("cse", "PE", "Bsnr", FieldType::Integer)};
        add(d);
    }
    {
        // Location "data" over the same file name that tblkigyujt opens in "diploma"; the keszlet
        // lookup adds the stock count (Darab) from Tblkeszlet by BSNR.
        ViewDef d = vd("Tblkeszlet2", "data", "osszesit.db", false, fieldsOf("osszesit.db"));
        d.lookups = {part("Artikel", "ARTIKEL", "BSNR", FieldType::Text, 50),
                     part("Megnevezes", "BEZEICHN", "BSNR", FieldType::Text, 50),
                     part("pe", "PE", "BSNR", FieldType::Integer),
                     lk("keszlet", "Tblkeszlet", "Bsnr", "BSNR", "Darab", FieldType::Integer)};
        add(d);
    }
    {
        // Fields come from converter.DB while the file is named Converter.db; tables::find
        // compares file names without case, so both name one definition.
        ViewDef d = vd("tblconv", "diploma", "Converter.db", false, fieldsOf("converter.DB"));
        add(d);
    }
    {
        ViewDef d = vd("tblprofildat", "diploma", "Profil.db", false, fieldsOf("Profil.db"));
        d.indexFields = {"Ind"};
        d.masterView = "Tbltarol";
        d.masterFields = {{"Ind", "Profil"}};
        // neve and artikel read from Tblprofil by Sorsz (artikel being Tblprofil's own price-list
        // lookup), while megn and Artikel2 go straight to the price list by Bsnr.
        d.lookups = {lk("neve", "Tblprofil", "Sorsz", "Sorsz", "Megnevezes", FieldType::Text, 50),
                     part("megn", "Nemet", "Bsnr", FieldType::Text, 50),
                     lk("artikel", "Tblprofil", "Sorsz", "Sorsz", "artikel", FieldType::Text, 50),
                     part("Artikel2", "ARTIKEL", "Bsnr", FieldType::Text, 25)};
        add(d);
    }
    {
        ViewDef d = vd("Tblprofineve", "diploma", "profilnev.DB", false, fieldsOf("profilnev.DB"));
        d.indexFields = {"Nev"};
        add(d);
    }
    {
        ViewDef d = vd("Tblmanual", "diploma", "manual.db", true, fieldsOf("manual.db"));
        d.lookups = {part("Megnevezés", "BEZEICHN", "BSNR", FieldType::Text, 40),
                     part("pe", "PE", "BSNR", FieldType::Integer), part("Kpe", "Kpe", "BSNR", FieldType::Integer),
                     part("BSNR2", "BSNR2", "BSNR", FieldType::Text, 15)};
        add(d);
    }
    add(vd("tblnaplo", "diploma", "naplo.db", true, fieldsOf("naplo.db")));
    add(vd("Tblimport", "diploma", "Import.DB", true, fieldsOf("Import.DB")));
    add(vd("tblfilenev", "diploma", "filenev.db", false, fieldsOf("filenev.db")));
    // tblfar and Tblfimport live in the import location "preis" and reuse the layouts of
    // arlista.db and Import.DB.
    add(vd("tblfar", "preis", "Arlista.db", true, fieldsOf("arlista.db")));
    add(vd("Tblfimport", "preis", "import.DB", true, fieldsOf("Import.DB")));
    // Views given false as the third argument get bare fields (name, type, width, caption, display
    // format) and none of the table's rules.
    add(vd("Tblfix", "diploma", "arlista.DB", false, fieldsOf("arlista.db", {}, false)));
    add(vd("profil", "diploma", "Profil.db", false, fieldsOf("Profil.db", {}, false)));
    add(vd("modul", "diploma", "Modul.db", false, fieldsOf("modul.DB", {}, false)));
    {
        ViewDef d = vd("Tblrabat", "diploma", "rabat.db", true);
        // Only four of the discount table's fields, in this order; they include the alias, Neve
        // and Rab that Tblarlista's lookups read.
        d.fields = fieldsOf("rabat.db", {"Rab", "Neve", "PG", "alias"});
        add(d);
    }
    add(vd("TBLqrabat", "diploma", "rabat.db", false, fieldsOf("rabat.db", {}, false)));
    add(vd("Tblarlistabeolv", "diploma", "Arlista.DB", false, fieldsOf("arlista.db", {}, false)));
    {
        ViewDef d = vd("TBLK005", "diploma", "K005.db", true, fieldsOf("K005.db"));
        d.lookups = {part("Megnevezes", "Nemet")};
        add(d);
    }
    add(vd("tblholz", "diploma", "holz.DB", false, fieldsOf("holz.DB")));
    // The only view built with an empty field list instead of going through fieldsOf.
    add(vd("K005openOff", "diploma", "K005openOff.DB", false, {}));
    return v;
}

} // namespace

const QList<ViewDef>& dataModule()
{
    // Built on the first call and kept for the program's lifetime, so the pointers find returns
    // stay valid.
    static const QList<ViewDef> v = build();
    return v;
}

const ViewDef* find(const QString& name)
{
    // Linear search where the first match wins; names are compared without case, so "tblmodul"
    // finds Tblmodul.
    for (const ViewDef& d : dataModule())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QStringList openAtCreation()
{
    return {"Tblszin", "Tblnyitas", "Tbltarol", "Tblmodulnev", "profil", "modul", "Tblrabat"};
}

QStringList openAtStart()
{
    return {"Tbltarol",  "Tblgarnitur", "Tblprofil", "Tblarlista", "Tblmodul",  "Tblprofineve",
            "Tblvevo",   "tblrkapcs",   "Tblmkapcs", "Tblreszossz", "tblkigyujt", "tblnaplo",
            "Tblimport", "Tblrendel",   "Tblkeszlet", "Tblkeszlet2", "tblprofildat"};
}

ViewDef onSeat(const ViewDef& def)
{
    // Any view other than Tblfix is returned as it is.
    if (def.name.compare(QLatin1String("Tblfix"), Qt::CaseInsensitive) != 0)
        return def;
    const QString table = QString::fromLatin1(tables::kSeatFixedPrices);
    // Rebuilt over fixar.db with bare fields; only name, location and lock mode carry over, and no
    // indexes, master links or calcs are set.
    ViewDef d = vd(def.name, def.location, table, def.exclusive, fieldsOf(table, {}, false));
    // The one lookup fills in the part's name from the price list by BSNR, since the seat table
    // holds only BSNR and Fpreis.
    d.lookups = {part("BEZEICHN", "BEZEICHN", "BSNR", FieldType::Text, 50)};
    return d;
}

} // namespace dv::views
