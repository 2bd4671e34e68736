/*
 * Declares the schema of each known table file: its fields with their checks, defaults, captions
 * and display formats, its indexes and its dependents. The schemas are built once into static
 * lists for the data folder, the import folder and the seat-only files. find() looks a file name
 * up across these lists without case. The location helpers use a fixed list of file names to
 * decide whether a data-folder table lives on the server or stays with the seat.
 */
#include "data/tables.h"

namespace dv::tables {

namespace {

// By default a table has no indexes and no dependents, and its rules are kept in the file. Only
// tarolo() passes false for rulesInFile.
TableDef td(const QString& fileName, const QList<FieldDef>& fields, const QList<IndexDef>& indexes = {},
            const QList<Dependency>& dependents = {}, bool rulesInFile = true)
{
    TableDef d;
    d.fileName = fileName;
    d.fields = fields;
    d.indexes = indexes;
    d.dependents = dependents;
    d.rulesInFile = rulesInFile;
    return d;
}

FieldDef text(const QString& n, int w) { return textField(n, w); }
FieldDef integer(const QString& n) { return intField(n); }
FieldDef number(const QString& n) { return numField(n); }

// The index is unnamed unless a name is given, as for rabat's "PGindex" and fix.db's "bsnrindex".
IndexDef primary(const QStringList& fields, const QString& name = {})
{
    IndexDef i;
    i.name = name;
    i.fields = fields;
    i.primary = true;
    return i;
}
// Both helpers build non-primary indexes and set the last IndexDef member to false. byFields()
// leaves the index unnamed and named() gives it a name.
IndexDef byFields(const QStringList& fields) { return IndexDef{QString(), fields, false, false}; }
IndexDef named(const QString& name, const QStringList& fields) { return IndexDef{name, fields, false, false}; }

// The same definition serves arlista.db in the data folder and Arlista.db in the import folder.
// BSNR is the primary key. BSNR2 is indexed twice, once unnamed and once as "BSNR3".
TableDef arlista(const QString& fileName)
{
    return td(fileName,
                    {text("BSNR", 15).req().upper(15),
                     text("BSNR2", 15).req().upper(15).cap(" K.BSNR"),
                     text("ARTIKEL", 20).req().def("Artikel").cap("Régi r.szám"),
                     text("BEZEICHN", 50).req().def("H").cap("Megnevezés"),
                     text("Nemet", 50).req().def("D").cap("Német"),
                     number("PREIS").req().def(0).cap("Ár"),
                     number("Kpreis").req().def(0).cap("Súly (kg)"),
                     integer("PE").req().def(1).cap("Cs.E."),
                     integer("Kpe").req().def(1).cap("K.Cs.E."),
                     text("Szerb", 50).req().def("S"),
                     integer("Grupp").req().def(1).cap("PG"),
                     text("ROMAN", 50).cap("Romana"),
                     number("Epreis"),
                     number("Fpreis")},
                    {primary({"BSNR"}), byFields({"BSNR2"}), byFields({"ARTIKEL"}), byFields({"BEZEICHN"}),
                     byFields({"Nemet"}), byFields({"Szerb"}), named("BSNR3", {"BSNR2"})},
                    {});
}

// Shared by tipus.DB and its import copy tipus1.DB. Rudzar is required, with a default of 2 and a
// maximum of 3.
TableDef tipus(const QString& fileName)
{
    return td(fileName,
                    {integer("Sorsz"), integer("Tipuskod"), text("Megnevezes", 30), integer("Szmin"),
                     integer("Szmax"), integer("Mmin"), integer("Mmax"), text("Nemet", 30), text("Szerb", 30),
                     integer("Rudzar").req().def(2).max(3), text("Roman", 30), text("Angol", 30)},
                    {},
                    {});
}

// Shared by garnitura.DB and its import copy garnitur1.DB.
TableDef garnitura(const QString& fileName)
{
    return td(fileName,
                    {integer("Garkod").cap("G.kód"), text("Modulkod", 7).cap("Modulkód"),
                     integer("Meretkod").cap("Méretkód"), integer("Darab"), integer("Getriebe").cap("Rz.")},
                    {byFields({"Garkod"})},
                    {});
}

// Shared by modulnev.db and its import copy modulnev1.DB.
TableDef modulnev(const QString& fileName)
{
    return td(fileName,
                    {text("Modulkod", 7), text("Modulnev", 40).cap("Modulnév"),
                     text("ModulnevD", 40).cap("Német megnevezés")},
                    {byFields({"Modulkod"}), byFields({"Modulnev"})},
                    {});
}

// Shared by modul.DB and its import copy modul1.DB. The second and third indexes are named after
// the fields they cover.
TableDef modul(const QString& fileName)
{
    return td(fileName,
                    {text("Modulkod", 7).req(), text("BSNR", 15).req(), integer("Min"), integer("Max"),
                     integer("Szinkod"), integer("Nyitaskod"), integer("Mennyiseg"), text("TSBSNR", 15)},
                    {byFields({"Modulkod"}), named("BSNR", {"BSNR"}), named("TBSNR", {"TSBSNR"})},
                    {});
}

TableDef csoport(const QString& fileName)
{
    return td(fileName,
                    {integer("PG"), integer("WG").def(-1), text("Neve", 20), text("ALIAS", 3), number("Rab")},
                    {primary({"PG"})},
                    {});
}

// Used three times: for rabat.db and rabatexc.db in the data folder, and for rabat.db in the
// import folder. Rab must lie between the default 0 and the maximum 100.
TableDef rabat(const QString& fileName)
{
    return td(fileName,
                    {integer("PG"), text("alias", 3), text("Neve", 20),
                     number("Rab").req().def(0).max(100).fmt("## ##0.00")},
                    {primary({"PG"}, "PGindex"), byFields({"alias"})},
                    {});
}

// Serves Import.DB in the data folder and import.DB in the import folder, and declares no index.
TableDef foreignParts(const QString& fileName)
{
    return td(fileName,
                    {text("Bsnr", 15).req().upper(15), text("bsnr2", 15).req().upper(15),
                     text("artikel", 25).upper(20), text("Megnevezes", 50), shortField("rabatt"), shortField("pe"),
                     shortField("kpe"), number("preis").fmt("#.00"), number("kpreis").fmt("#.00"),
                     text("Nemet", 50), text("Szerb", 50).req()},
                    {},
                    {});
}

// Seven text fields are followed by 14 number fields, each with a default of 1, in the order the
// loop lists them.
TableDef vevo(const QString& fileName)
{
    QList<FieldDef> f{text("Vevokod", 8), text("Vevonev", 40), text("Isz", 8),  text("Varos", 15),
                      text("Utca", 30),   text("Tel", 15),     text("Fax", 15)};
    for (const char* n : {"ORV", "MOVARIS", "LM", "PSK", "HS", "Kilincs", "ZRB1", "ZRB2", "ZRB3", "Brel", "ZRB4",
                          "ZRB5", "Pant", "UQX"})
        f.append(number(QString::fromLatin1(n)).def(1));
    return td(fileName, f, {byFields({"Vevokod"}), byFields({"Vevonev"})}, {});
}

// With withStock, Keszet is added as the third field after Darab. osszesit.db gets it and
// reszosszesit.db does not.
TableDef summary(const QString& fileName, bool withStock)
{
    TableDef d = td(fileName, {text("BSNR", 15).upper(15), integer("Darab").def(0)}, {primary({"BSNR"})});
    if (withStock)
        d.fields.append(integer("Keszet"));
    return d;
}

TableDef naplo(const QString& fileName)
{
    return td(fileName,
                    {text("Tpus", 40), integer("Szel"), integer("Mag"), integer("ERab"), integer("Darab"),
                     text("Anyag", 20), text("Pant", 20), text("Eckband", 10), text("Szin", 20), text("Nyitas", 20),
                     text("Profil", 25), text("Ts", 5), text("Rzar", 10)},
                    {},
                    {});
}

// The only table declared with rulesInFile false. ORV, MOVA, LM, HS and Grupp1 to Grupp4 are
// required and limited to 0..100, and Arfolyam defaults to 260.
TableDef tarolo()
{
    // The start-up drops the file's own rules of this table: only the declared checks count, so
    // none of them is carried by the file.
    return td("tarolo.DB",
                    {integer("Kod"),
                     text("Nev", 7),
                     integer("Vezkod"),
                     integer("Meret"),
                     text("Modulkod", 7),
                     integer("Szinkod").req().def(1),
                     integer("Nyitaskod").req().def(1),
                     number("ORV").req().def(0).max(100),
                     number("MOVA").req().def(0).max(100),
                     number("LM").req().def(0).max(100),
                     integer("Nyelv").req(),
                     boolField("KR"),
                     boolField("Konv"),
                     number("Grupp1").req().def(0).max(100),
                     number("Grupp2").req().def(0).max(100),
                     number("Grupp3").req().def(0).max(100),
                     number("Grupp4").req().def(0).max(100),
                     integer("Profil"),
                     number("Arfolyam").req().def(260),
                     text("Vevo", 8),
                     number("HS").req().def(0).max(100),
                     number("Grupp5"),
                     number("ZRB1"),
                     number("ZRB2"),
                     number("ZRB3"),
                     number("ZRB4"),
                     number("ZRB5"),
                     number("Pant"),
                     number("UQX")},
                    {},
                    {},
                    false);
}

// The order here is the order in which find() searches the data folder.
QList<TableDef> buildDataFolder()
{
    QList<TableDef> t;
    t.append(arlista("arlista.db"));
    t.append(modul("modul.DB"));
    t.append(modulnev("modulnev.db"));
    t.append(garnitura("garnitura.DB"));
    t.append(tipus("tipus.DB"));
    t.append(td("szinnev.DB", {integer("Szinkod"), text("Szinnev", 20)}, {}, {}));
    t.append(td("nyitasirany.DB", {integer("Nyitaskod"), text("Megnevezes", 20)}, {}, {}));
    t.append(tarolo());
    t.append(summary("reszosszesit.db", false));
    t.append(summary("osszesit.db", true));
    TableDef customers = vevo("vevo.db");
    // Records Rkapcs.db's Vevokod as a dependent of this table's Vevokod field.
    customers.dependents.append(Dependency{"Vevokod", "Rkapcs.db", "Vevokod"});
    t.append(customers);
    t.append(td("Rkapcs.db",
                      {text("Vevokod", 8), autoField("Rszam"), dateField("Datum"), boolField("Prof")},
                      {byFields({"Vevokod"})},
                      {}));
    t.append(td("rendeles.db", {integer("Rszam"), text("BSNR", 15), integer("Darab")}, {byFields({"Rszam"})}, {}));
    t.append(td("keszlet.DB", {text("Bsnr", 15), integer("Darab")}, {byFields({"Bsnr"})}, {}));
    t.append(td("converter.DB",
                      {integer("Sorsz").ro(), text("REHAU", 15).cap("BSNR"), text("ACTUAL", 15), text("Megnevezes", 50),
                       text("Nemet", 50), text("Szerb", 50)},
                      {named("rehau", {"REHAU"})},
                      {}));
    t.append(td("Profil.db",
                      {integer("Ind"), integer("Sorsz"), text("Bsnr", 15).upper(15)},
                      {byFields({"Ind"}), named("BSNR1", {"Bsnr"})},
                      {}));
    t.append(td("profilnev.DB", {autoField("Sorsz"), text("Nev", 25)}, {byFields({"Nev"})}, {}));
    t.append(td("manual.db", {text("BSNR", 7).req().upper(7), integer("Db").req().def(1)}, {}, {}));
    t.append(naplo("naplo.db"));
    t.append(foreignParts("Import.DB"));
    t.append(csoport("csoport.db"));
    t.append(rabat("rabat.db"));
    // rabatexc.db has the same fields and indexes as rabat.db under its own name.
    t.append(rabat("rabatexc.db"));
    t.append(td("K005.db", {text("BSNR", 24), number("K005").fmt("### ###0.##")}, {}, {}));
    t.append(td("K005openOff.DB", {text("Bsnr", 24), number("ar")}, {}, {}));
    t.append(td("holz.DB", {text("alt", 15), text("neu", 15)}, {}, {}));
    t.append(td("filenev.db", {text("filenev", 40)}, {}, {}));
    t.append(td("tvline.db", {text("bsnr", 15), integer("darab")}, {}, {}));
    t.append(td("fix.db", {text("BSNR", 15), number("Fpreis")}, {primary({"BSNR"}, "bsnrindex")}, {}));
    // import copies that the master-data import merges into the main tables
    t.append(tipus("tipus1.DB"));
    t.append(garnitura("garnitur1.DB"));
    t.append(modulnev("modulnev1.DB"));
    t.append(modul("modul1.DB"));
    t.append(csoport("csoport1.db"));
    return t;
}

// Both import.DB here and Import.DB in the data folder match "import.db" without case. find()
// returns the data folder's definition first.
QList<TableDef> buildImportFolder()
{
    return {arlista("Arlista.db"), foreignParts("import.DB"), rabat("rabat.db")};
}

} // namespace

// Holds one table named by kSeatFixedPrices, with BSNR upper-cased and as the primary key.
const QList<TableDef>& seatOnly()
{
    static const QList<TableDef> t{
        td(QString::fromLatin1(kSeatFixedPrices), {text("BSNR", 15).upper(15), number("Fpreis")}, {primary({"BSNR"})})};
    return t;
}

// Each list is built on the first call and kept for the rest of the run. The references returned,
// and the pointers find() hands out into them, therefore stay valid.
const QList<TableDef>& dataFolder()
{
    static const QList<TableDef> t = buildDataFolder();
    return t;
}

const QList<TableDef>& importFolder()
{
    static const QList<TableDef> t = buildImportFolder();
    return t;
}

bool staysWithSeat(const QString& fileName)
{
    static const QStringList seat{
        QStringLiteral("tarolo.db"),      QStringLiteral("reszosszesit.db"), QStringLiteral("osszesit.db"),
        QStringLiteral("naplo.db"),       QStringLiteral("k005.db"),         QStringLiteral("k005openoff.db"),
        QStringLiteral("rabat.db"),       QStringLiteral("tvline.db"),       QStringLiteral("filenev.db"),
        QStringLiteral("tipus1.db"),      QStringLiteral("garnitur1.db"),    QStringLiteral("modulnev1.db"),
        QStringLiteral("modul1.db"),      QStringLiteral("csoport1.db"),     QStringLiteral("fixar.db"),
        QStringLiteral("vevo1.db")};
    return seat.contains(fileName.toLower());
}

// Matches "diploma" and "data" in any case, for example "DIPLOMA" or "Data".
static bool dataLocation(const QString& location)
{
    const QString l = location.toLower();
    return l == QLatin1String("diploma") || l == QLatin1String("data");
}

// onServer() and ownBySeat() split the data locations between them. For ("data", "vevo.db") only
// onServer() is true. For any other location both are false.
bool onServer(const QString& location, const QString& fileName)
{
    return dataLocation(location) && !staysWithSeat(fileName);
}

bool ownBySeat(const QString& location, const QString& fileName)
{
    return dataLocation(location) && staysWithSeat(fileName);
}

// The data folder is searched first, then the import folder, then the seat-only list, and the
// first match wins. A name found in none of them gives nullptr.
const TableDef* find(const QString& fileName)
{
    for (const TableDef& d : dataFolder())
        if (d.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &d;
    for (const TableDef& d : importFolder())
        if (d.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &d;
    for (const TableDef& d : seatOnly())
        if (d.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// An unknown name gives a default TableDef with only its fileName set to newName.
TableDef renamed(const QString& fileName, const QString& newName)
{
    const TableDef* d = find(fileName);
    TableDef copy = d ? *d : TableDef();
    copy.fileName = newName;
    return copy;
}

} // namespace dv::tables
