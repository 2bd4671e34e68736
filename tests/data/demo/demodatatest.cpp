// Consistency of the demo master data: the CSV sources keep the installer's format and the table
// layouts, and their rows fit together the way the entry rules, the explosion, the pricing and the
// profile conversion read them.

#include "tests/data/demo/democsv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QSet>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The value kinds the format test tells apart. Text is checked for width and blanks, Int for
// integer form, Num for decimal-point form and Bool for the words true and false.
enum class Kind { Text, Int, Num, Bool };

// One column, named as the CSV header must name it. required means an empty value in any row is a
// fault.
struct Field {
    const char* name;
    Kind kind;
    int width;      // text: most characters stored (0: not limited here)
    bool required;
};

// A CSV file of the demo folder and its columns in header order.
struct Layout {
    const char* file;
    std::vector<Field> fields;
};

// Short aliases used in the layout table below.
constexpr Kind T = Kind::Text;
constexpr Kind I = Kind::Int;
constexpr Kind N = Kind::Num;
constexpr Kind B = Kind::Bool;

// The table layouts in field order. Widths are the storing widths; where a view cuts a field shorter
// (the set-copy view keeps 25 characters of a type's Serbian name) the shorter width is used, so no
// demo value is cut.
const std::vector<Layout>& layouts()
{
    // Built on the first call and kept for the rest of the process. The format test, the code-page
    // test and the folder check all read this one list.
    static const std::vector<Layout> all = {
        {"arlista.csv", {{"BSNR", T, 15, true}, {"BSNR2", T, 15, true}, {"ARTIKEL", T, 20, true},
                         {"BEZEICHN", T, 50, true}, {"Nemet", T, 50, true}, {"PREIS", N, 0, true},
                         {"Kpreis", N, 0, true}, {"PE", I, 0, true}, {"Kpe", I, 0, true}, {"Szerb", T, 50, true},
                         {"Grupp", I, 0, true}, {"ROMAN", T, 50, false}, {"Epreis", N, 0, false},
                         {"Fpreis", N, 0, false}}},
        {"modul.csv", {{"Modulkod", T, 7, true}, {"BSNR", T, 7, true}, {"Min", I, 0, true}, {"Max", I, 0, true},
                       {"Szinkod", I, 0, true}, {"Nyitaskod", I, 0, true}, {"Mennyiseg", I, 0, true},
                       {"TSBSNR", T, 7, true}}},
        {"modulnev.csv", {{"Modulkod", T, 7, true}, {"Modulnev", T, 35, true}, {"ModulnevD", T, 40, true}}},
        {"garnitura.csv", {{"Garkod", I, 0, true}, {"Modulkod", T, 7, true}, {"Meretkod", I, 0, true},
                           {"Darab", I, 0, true}, {"Getriebe", I, 0, true}}},
        {"tipus.csv", {{"Sorsz", I, 0, true}, {"Tipuskod", I, 0, true}, {"Megnevezes", T, 30, true},
                       {"Szmin", I, 0, true}, {"Szmax", I, 0, true}, {"Mmin", I, 0, true}, {"Mmax", I, 0, true},
                       {"Nemet", T, 30, true}, {"Szerb", T, 25, true}, {"Rudzar", I, 0, true},
                       {"Roman", T, 30, true}, {"Angol", T, 30, true}}},
        {"szinnev.csv", {{"Szinkod", I, 0, true}, {"Szinnev", T, 20, true}}},
        {"nyitasirany.csv", {{"Nyitaskod", I, 0, true}, {"Megnevezes", T, 20, true}}},
        {"tarolo.csv", {{"Kod", I, 0, true}, {"Nev", T, 7, false}, {"Vezkod", I, 0, true}, {"Meret", I, 0, false},
                        {"Modulkod", T, 7, false}, {"Szinkod", I, 0, true}, {"Nyitaskod", I, 0, true},
                        {"ORV", N, 0, true}, {"MOVA", N, 0, true}, {"LM", N, 0, true}, {"Nyelv", I, 0, true},
                        {"KR", B, 0, false}, {"Konv", B, 0, false}, {"Grupp1", N, 0, true}, {"Grupp2", N, 0, true},
                        {"Grupp3", N, 0, true}, {"Grupp4", N, 0, true}, {"Profil", I, 0, false},
                        {"Arfolyam", N, 0, true}, {"Vevo", T, 8, false}, {"HS", N, 0, true},
                        // pricing reads the surcharge as a number: an empty one fails every position
                        {"Grupp5", N, 0, true}, {"ZRB1", N, 0, false}, {"ZRB2", N, 0, false},
                        {"ZRB3", N, 0, false}, {"ZRB4", N, 0, false}, {"ZRB5", N, 0, false},
                        {"Pant", N, 0, false}, {"UQX", N, 0, false}}},
        {"csoport.csv", {{"PG", I, 0, true}, {"WG", I, 0, true}, {"Neve", T, 20, true}, {"ALIAS", T, 3, true},
                         {"Rab", N, 0, false}}},
        // the summaries show a part's group alias through a 2-character lookup
        {"rabat.csv", {{"PG", I, 0, true}, {"alias", T, 2, false}, {"Neve", T, 20, false}, {"Rab", N, 0, true}}},
        {"converter.csv", {{"Sorsz", I, 0, true}, {"REHAU", T, 15, true}, {"ACTUAL", T, 15, true},
                           {"Megnevezes", T, 50, true}, {"Nemet", T, 50, true}, {"Szerb", T, 50, true}}},
        {"profil.csv", {{"Ind", I, 0, true}, {"Sorsz", I, 0, true}, {"Bsnr", T, 15, true}}},
        {"profilnev.csv", {{"Sorsz", I, 0, true}, {"Nev", T, 25, true}}},
        {"holz.csv", {{"alt", T, 15, true}, {"neu", T, 15, true}}},
        {"filenev.csv", {{"filenev", T, 20, true}}},
        {"vevo.csv", {{"Vevokod", T, 8, true}, {"Vevonev", T, 40, true}, {"Isz", T, 8, false}, {"Varos", T, 15, false},
                      {"Utca", T, 30, false}, {"Tel", T, 15, false}, {"Fax", T, 15, false}, {"ORV", N, 0, false},
                      {"MOVARIS", N, 0, false}, {"LM", N, 0, false}, {"PSK", N, 0, false}, {"HS", N, 0, false},
                      {"Kilincs", N, 0, false}, {"ZRB1", N, 0, false}, {"ZRB2", N, 0, false},
                      {"ZRB3", N, 0, false}, {"Brel", N, 0, false}, {"ZRB4", N, 0, false},
                      {"ZRB5", N, 0, false}, {"Pant", N, 0, false}, {"UQX", N, 0, false}}},
        // artikel is stored with 25 characters but entered through a mask of 20
        {"import.csv", {{"Bsnr", T, 15, true}, {"bsnr2", T, 15, true}, {"artikel", T, 20, false},
                        {"Megnevezes", T, 50, false}, {"rabatt", I, 0, false}, {"pe", I, 0, false},
                        {"kpe", I, 0, false}, {"preis", N, 0, false}, {"kpreis", N, 0, false},
                        {"Nemet", T, 50, false}, {"Szerb", T, 50, true}}},
    };
    return all;
}

// Lets googletest print a Layout parameter by its file name.
void PrintTo(const Layout& l, std::ostream* os)
{
    *os << l.file;
}

QString demoDir()
{
    // DV_DEMO_DIR must be defined as a string literal when this file is compiled.
    return QStringLiteral(DV_DEMO_DIR);
}

const DemoCsv& table(const QString& file)
{
    // Each file is parsed once per process and cached by name, together with its faults, including
    // a file that could not be opened.
    static QHash<QString, DemoCsv> cache;
    auto it = cache.find(file);
    if (it == cache.end())
        it = cache.insert(file, DemoCsv::read(QDir(demoDir()).filePath(file)));
    return *it;
}

QSet<QString> valueSet(const QString& file, const QString& field)
{
    // The distinct values of a column; a row with an empty value adds the empty string.
    const QStringList v = table(file).values(field);
    return QSet<QString>(v.begin(), v.end());
}

int toInt(const QString& s)
{
    // QString::toInt returns 0 for text that is no integer, so a malformed value reads as 0 here;
    // the format test is what reports it.
    return s.toInt();
}

bool isInteger(const QString& s)
{
    // Rejects a leading plus sign and surrounding blanks, so "12" and "-12" pass while "+12" and "
    // 12" do not.
    bool ok = false;
    s.toInt(&ok);
    return ok && !s.startsWith(u'+') && s.trimmed() == s;
}

bool isNumber(const QString& s)
{
    bool ok = false;
    s.toDouble(&ok);   // QString::toDouble reads the C locale: "." only, no group separators
    // Accepts "12.5" and "12" but not "12,5", " 12.5" or "1e3".
    return ok && !s.contains(u',') && s.trimmed() == s && !s.contains(u'e', Qt::CaseInsensitive);
}

// ------------------------------------------------------------------ format and layouts

class DemoTableFormat : public ::testing::TestWithParam<Layout> {};

TEST_P(DemoTableFormat, HeaderValuesAndWidthsFollowTheLayout)
{
    const Layout& layout = GetParam();
    const DemoCsv& csv = table(QString::fromLatin1(layout.file));
    EXPECT_TRUE(csv.faults().isEmpty()) << csv.faults().join(u'\n').toStdString();

    QStringList expected;
    for (const Field& f : layout.fields)
        expected << QString::fromLatin1(f.name);
    // Parse faults above are only reported, but a wrong header stops the test, since every later
    // lookup goes by column name.
    ASSERT_EQ(csv.header(), expected) << "header row of " << layout.file;
    ASSERT_FALSE(csv.rows().isEmpty()) << layout.file << " delivers no rows";

    for (int r = 0; r < csv.rows().size(); ++r) {
        for (const Field& f : layout.fields) {
            const QString name = QString::fromLatin1(f.name);
            const QString v = csv.value(r, name);
            const std::string where = std::string(layout.file) + " row " + std::to_string(r + 2) + " " + f.name
                                      + " = '" + v.toStdString() + "'";
            // An empty value is allowed only in an optional column, and it is then not checked
            // against the kind.
            if (v.isEmpty()) {
                EXPECT_FALSE(f.required) << where << ": required value missing";
                continue;
            }
            switch (f.kind) {
            case Kind::Text:
                // Width 0 leaves the length unchecked, but blanks around a text are a fault in any
                // case.
                if (f.width > 0) {
                    EXPECT_LE(v.size(), f.width) << where << ": wider than the field";
                }
                EXPECT_EQ(v.trimmed(), v) << where << ": blanks around the value";
                break;
            case Kind::Int:
                EXPECT_TRUE(isInteger(v)) << where << ": not an integer";
                break;
            case Kind::Num:
                EXPECT_TRUE(isNumber(v)) << where << ": not a number with a decimal point";
                break;
            case Kind::Bool:
                EXPECT_TRUE(v == u"true" || v == u"false") << where << ": not true/false";
                break;
            }
        }
    }
}

// Names each instance after the file's stem, so "arlista.csv" gives "arlista".
INSTANTIATE_TEST_SUITE_P(Tables, DemoTableFormat, ::testing::ValuesIn(layouts()),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST(DemoData, EveryCsvOfTheFolderHasALayout)
{
    QSet<QString> known;
    for (const Layout& l : layouts())
        known << QString::fromLatin1(l.file);
    const QStringList files = QDir(demoDir()).entryList({QStringLiteral("*.csv")}, QDir::Files);
    for (const QString& f : files) {
        EXPECT_TRUE(known.contains(f)) << f.toStdString() << " is not a table the installer knows";
    }
    // Every file is known and the counts are equal, so the folder and the layout list name the
    // same files: no CSV lacks a layout and no layout lacks its CSV.
    EXPECT_EQ(files.size(), known.size());
}

// Texts are stored in the Central European code page 1250; a character outside it would be lost
// when a table is written as a Paradox or 1250 file.
TEST(DemoData, TextsFitTheCentralEuropeanCodePage)
{
    // The allowed characters are printable ASCII, 0x20 to 0x7E, plus those in this string. Tabs
    // and other control characters therefore fail too.
    static const QString high = QStringLiteral(
        u"€‚„…†‡‰Š‹ŚŤŽŹ‘’“”•–—™š›śťžź\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
        u"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙");
    for (const Layout& l : layouts()) {
        const DemoCsv& csv = table(QString::fromLatin1(l.file));
        for (const QStringList& row : csv.rows())
            for (const QString& v : row)
                for (QChar c : v) {
                    // The failure names the file, the value and the offending code point in hex.
                    EXPECT_TRUE((c.unicode() >= 0x20 && c.unicode() < 0x7F) || high.contains(c))
                        << l.file << ": '" << v.toStdString() << "' holds U+" << std::hex << int(c.unicode());
                }
    }
}

// ------------------------------------------------------------------ parts

TEST(DemoData, PartKeysAreUniqueUpperCaseAndNamedInEveryLanguage)
{
    const DemoCsv& ar = table(QStringLiteral("arlista.csv"));
    QSet<QString> seen;
    for (int r = 0; r < ar.rows().size(); ++r) {
        const QString b = ar.value(r, QStringLiteral("BSNR"));
        EXPECT_FALSE(seen.contains(b)) << "duplicate BSNR " << b.toStdString();
        seen << b;
        EXPECT_EQ(b, b.toUpper()) << b.toStdString();
        EXPECT_FALSE(b.contains(u' ')) << b.toStdString();
        // the article-number search boxes take upper case only
        for (const char* f : {"BSNR2", "ARTIKEL"}) {
            const QString v = ar.value(r, QString::fromLatin1(f));
            EXPECT_EQ(v, v.toUpper()) << b.toStdString() << " " << f;
        }
        // the defaults of a new row ("H", "D", "S") mean a name was never entered
        for (const char* f : {"BEZEICHN", "Nemet", "Szerb", "ROMAN"}) {
            // All four name columns must be longer than three characters. This includes ROMAN,
            // although the layout makes it optional, so an empty ROMAN fails here.
            const QString n = ar.value(r, QString::fromLatin1(f));
            EXPECT_GT(n.size(), 3) << b.toStdString() << " " << f;
        }
        // Fpreis must be exactly the text "0"; "0.0" fails.
        EXPECT_EQ(ar.value(r, QStringLiteral("Fpreis")), u"0") << b.toStdString() << ": no customer is loaded";
        EXPECT_GE(ar.value(r, QStringLiteral("PREIS")).toDouble(), 0.0) << b.toStdString();
        EXPECT_GT(ar.value(r, QStringLiteral("Kpreis")).toDouble(), 0.0) << b.toStdString() << ": weight";
        EXPECT_GE(toInt(ar.value(r, QStringLiteral("PE"))), 1) << b.toStdString();
        EXPECT_GE(toInt(ar.value(r, QStringLiteral("Kpe"))), 1) << b.toStdString();
    }
}

// Pricing takes Epreis when Kpe > PE, and the carton split orders Darab div Kpe pieces of BSNR2:
// such a part needs a second price and a carton article that is itself in the price list.
TEST(DemoData, CartonPartsHaveASecondPriceAndAnExistingCartonArticle)
{
    const DemoCsv& ar = table(QStringLiteral("arlista.csv"));
    const QSet<QString> parts = valueSet(QStringLiteral("arlista.csv"), QStringLiteral("BSNR"));
    int cartons = 0;
    for (int r = 0; r < ar.rows().size(); ++r) {
        const QString b = ar.value(r, QStringLiteral("BSNR"));
        const QString b2 = ar.value(r, QStringLiteral("BSNR2"));
        EXPECT_TRUE(parts.contains(b2)) << b.toStdString() << ": BSNR2 " << b2.toStdString() << " unknown";
        // BSNR2 of every part must itself be a BSNR of the list. A part counts as a carton part
        // when PE < Kpe.
        if (toInt(ar.value(r, QStringLiteral("PE"))) < toInt(ar.value(r, QStringLiteral("Kpe")))) {
            ++cartons;
            EXPECT_FALSE(ar.value(r, QStringLiteral("Epreis")).isEmpty()) << b.toStdString();
            EXPECT_NE(b2, b) << b.toStdString() << ": carton article is the part itself";
        }
    }
    EXPECT_GT(cartons, 0) << "no carton article to show the carton split with";
}

TEST(DemoData, EveryPartGroupHasADiscountRow)
{
    // Groups are compared as text, so every arlista Grupp and import rabatt value must appear in
    // rabat.csv's PG column written the same way.
    const QSet<QString> groups = valueSet(QStringLiteral("rabat.csv"), QStringLiteral("PG"));
    for (const QString& g : valueSet(QStringLiteral("arlista.csv"), QStringLiteral("Grupp"))) {
        EXPECT_TRUE(groups.contains(g)) << "group " << g.toStdString() << " has no rabat row";
    }
    for (const QString& g : valueSet(QStringLiteral("import.csv"), QStringLiteral("rabatt"))) {
        EXPECT_TRUE(groups.contains(g)) << "foreign-part group " << g.toStdString();
    }
}

// ------------------------------------------------------------------ modules and sets

TEST(DemoData, SetModulesAreNamedAndHaveRows)
{
    const DemoCsv& names = table(QStringLiteral("modulnev.csv"));
    QSet<QString> named;
    // Module codes are compared as text, so each must be exactly seven characters with its leading
    // zeros kept, as in "0000002".
    for (const QString& c : names.values(QStringLiteral("Modulkod"))) {
        EXPECT_EQ(c.size(), 7) << "module code '" << c.toStdString() << "'";
        EXPECT_FALSE(named.contains(c)) << "module named twice: " << c.toStdString();
        named << c;
    }
    // Every module with rows must be named, and every module a set uses must be both named and
    // have rows. A named module with no rows and no set passes.
    const QSet<QString> withRows = valueSet(QStringLiteral("modul.csv"), QStringLiteral("Modulkod"));
    for (const QString& c : withRows) {
        EXPECT_TRUE(named.contains(c)) << "module rows without a name: " << c.toStdString();
    }
    const QSet<QString> used = valueSet(QStringLiteral("garnitura.csv"), QStringLiteral("Modulkod"));
    for (const QString& c : used) {
        EXPECT_EQ(c.size(), 7) << c.toStdString();
        EXPECT_TRUE(named.contains(c)) << "set module not in modulnev: " << c.toStdString();
        EXPECT_TRUE(withRows.contains(c)) << "set module without modul rows: " << c.toStdString();
    }
}

TEST(DemoData, ModuleRowsNamePartsOfThePriceList)
{
    const DemoCsv& m = table(QStringLiteral("modul.csv"));
    const QSet<QString> parts = valueSet(QStringLiteral("arlista.csv"), QStringLiteral("BSNR"));
    const QSet<QString> colours = valueSet(QStringLiteral("szinnev.csv"), QStringLiteral("Szinkod"));
    const QSet<QString> openings = valueSet(QStringLiteral("nyitasirany.csv"), QStringLiteral("Nyitaskod"));
    for (int r = 0; r < m.rows().size(); ++r) {
        const std::string where = "modul row " + std::to_string(r + 2) + " (" + m.value(r, QStringLiteral("Modulkod")).toStdString() + ")";
        // both columns are read: TSBSNR whenever the running-rail option is chosen, so it is never empty
        for (const char* f : {"BSNR", "TSBSNR"}) {
            const QString b = m.value(r, QString::fromLatin1(f));
            // "-" stands for no part and is skipped; any other value must be a BSNR of arlista.
            if (b != u"-") {
                EXPECT_TRUE(parts.contains(b)) << where << " " << f << " " << b.toStdString() << " not in arlista";
            }
        }
        const int min = toInt(m.value(r, QStringLiteral("Min")));
        const int max = toInt(m.value(r, QStringLiteral("Max")));
        // Min 0 marks a row valid for any size, and its Max is not checked. Otherwise Min may
        // equal Max but not exceed it.
        if (min != 0) {
            EXPECT_LE(min, max) << where << ": empty size range";
        }
        EXPECT_TRUE(colours.contains(m.value(r, QStringLiteral("Szinkod")))) << where;
        EXPECT_TRUE(openings.contains(m.value(r, QStringLiteral("Nyitaskod")))) << where;
        EXPECT_GT(toInt(m.value(r, QStringLiteral("Mennyiseg"))), 0) << where;
    }
}

TEST(DemoData, SetRowsUseEverySizeKindAndOnlyListedGearCodes)
{
    const DemoCsv& g = table(QStringLiteral("garnitura.csv"));
    // The only Getriebe codes allowed; a set row with any other code fails.
    const std::set<int> gears = {1, 5, 6, 7, 9, 10, 11};
    std::set<int> kinds;
    for (int r = 0; r < g.rows().size(); ++r) {
        const int kind = toInt(g.value(r, QStringLiteral("Meretkod")));
        // Size kinds run from 0 to 18, and each of the 19 must be used by at least one set row.
        EXPECT_TRUE(kind >= 0 && kind <= 18) << "size kind " << kind;
        kinds.insert(kind);
        EXPECT_TRUE(gears.count(toInt(g.value(r, QStringLiteral("Getriebe")))))
            << "gear code " << g.value(r, QStringLiteral("Getriebe")).toStdString();
        EXPECT_GT(toInt(g.value(r, QStringLiteral("Darab"))), 0);
    }
    for (int k = 0; k <= 18; ++k) {
        EXPECT_TRUE(kinds.count(k)) << "size kind " << k << " is used by no set";
    }
}

// Module codes the explosion knows by value: each must be delivered with the rows its rule reads.
struct NamedModule {
    const char* code;
    int type;           // a type whose sets must use it (0: any set)
    bool eckband;       // takes opening code 3 with the Eckband option
    bool fixedOpening;  // takes opening code 1 without the Eckband option
};

// Lets googletest print a NamedModule parameter by its code.
void PrintTo(const NamedModule& m, std::ostream* os)
{
    *os << m.code;
}

class DemoNamedModule : public ::testing::TestWithParam<NamedModule> {};

TEST_P(DemoNamedModule, IsDeliveredUsedAndHasTheRowsItsRuleReads)
{
    const NamedModule& nm = GetParam();
    const QString code = QString::fromLatin1(nm.code);
    const DemoCsv& g = table(QStringLiteral("garnitura.csv"));
    bool used = false;
    for (int r = 0; r < g.rows().size(); ++r) {
        if (g.value(r, QStringLiteral("Modulkod")) != code)
            continue;
        // Garkod % 100 is a set's window type, so set 1270 counts for type 70.
        if (nm.type == 0 || toInt(g.value(r, QStringLiteral("Garkod"))) % 100 == nm.type)
            used = true;
    }
    EXPECT_TRUE(used) << nm.code << " is in no set" << (nm.type ? " of its type" : "");

    const DemoCsv& m = table(QStringLiteral("modul.csv"));
    // Collects the opening codes of the module's rows. Code 0 counts as a row for every opening in
    // the checks below.
    std::set<int> openings;
    for (int r = 0; r < m.rows().size(); ++r)
        if (m.value(r, QStringLiteral("Modulkod")) == code)
            openings.insert(toInt(m.value(r, QStringLiteral("Nyitaskod"))));
    ASSERT_FALSE(openings.empty()) << nm.code << " has no rows";
    // Eckband modules need opening 3. Without fixedOpening they also need both 1 and 2, while
    // fixedOpening modules need 1. A row with opening 0 satisfies each of these.
    if (nm.eckband) {
        EXPECT_TRUE(openings.count(3) || openings.count(0)) << nm.code << ": no row for the Eckband opening 3";
    }
    if (nm.fixedOpening) {
        EXPECT_TRUE(openings.count(1) || openings.count(0)) << nm.code << ": no row for the opening 1";
    } else if (nm.eckband) {
        EXPECT_TRUE((openings.count(1) && openings.count(2)) || openings.count(0))
            << nm.code << ": needs rows for both opening directions";
    }
}

// Test names are M plus the code, e.g. M6299999. Entries with type 70 must appear in a set whose
// Garkod % 100 is 70.
INSTANTIATE_TEST_SUITE_P(
    Explosion, DemoNamedModule,
    ::testing::Values(NamedModule{"4000007", 0, false, false}, NamedModule{"4100007", 0, false, false},
                      NamedModule{"4200007", 0, false, false}, NamedModule{"4300007", 0, false, false},
                      NamedModule{"6299999", 70, false, false}, NamedModule{"6299998", 70, false, false},
                      NamedModule{"6299995", 70, false, false}, NamedModule{"6299996", 70, false, false},
                      NamedModule{"0000002", 70, false, false}, NamedModule{"0000008", 0, true, false},
                      NamedModule{"8000000", 0, true, false}, NamedModule{"8800000", 0, true, false},
                      NamedModule{"5120009", 0, true, false}, NamedModule{"7990012", 0, true, false},
                      NamedModule{"7990013", 0, true, false}, NamedModule{"7000012", 0, true, false},
                      NamedModule{"7000021", 0, true, false}, NamedModule{"1000108", 0, true, true},
                      NamedModule{"8000005", 0, true, true}, NamedModule{"8800001", 0, true, true},
                      NamedModule{"0200003", 0, true, false}, NamedModule{"7000005", 0, true, false},
                      NamedModule{"8800020", 0, false, false}, NamedModule{"8800018", 0, false, false}),
    [](const ::testing::TestParamInfo<NamedModule>& info) { return std::string("M") + info.param.code; });

// ------------------------------------------------------------------ window types and their sets

std::vector<int> range(int a, int b)
{
    // Inclusive at both ends: range(1, 3) gives 1, 2, 3.
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

bool in(int t, std::initializer_list<int> list)
{
    for (int x : list)
        if (x == t)
            return true;
    return false;
}

bool between(int t, int a, int b)
{
    // Inclusive at both ends, like range.
    return t >= a && t <= b;
}

// Every type code that the entry rules, the explosion and the summary name.
std::vector<int> namedTypes()
{
    // 86 type codes in all: 1 to 37, 40 to 54, 60 to 77, 79 to 83, 86 to 95 and 99. Codes 38, 39,
    // 55 to 59, 78, 84, 85 and 96 to 98 are left out.
    std::vector<int> v;
    for (auto [a, b] : {std::pair{1, 37}, {40, 54}, {60, 77}, {79, 83}, {86, 95}, {99, 99}})
        for (int t : range(a, b))
            v.push_back(t);
    return v;
}

// Hinge-side and material indexes a user can reach for a type. Materials: aluminium only for the
// types of the aluminium check (not for those reset to plastic on activation), wood for all but the
// plastic-only sliding types; the two extra schemes of type 23 always take hinge 2. Hinges: the
// item count, the hinge fixed by the type or by aluminium, and the adjustment that turns hinge 0 into 1
// outside the types that keep it. Where a disabled group keeps an earlier choice, every item counts.
std::set<std::pair<int, int>> reachable(int t)
{
    // Material 0 is always offered, material 1 for every type outside 61 to 69, and material 2
    // only for the listed types and for 13 to 27.
    std::vector<int> materials = {0};
    if (!between(t, 61, 69))
        materials.push_back(1);
    if (in(t, {1, 2, 3, 4, 8, 9, 48, 49, 60, 71, 72, 73, 75, 76, 77, 93, 94, 95}) || between(t, 13, 27))
        materials.push_back(2);

    // Types with two items start with hinges 0 and 1, the others with 0, 1 and 2, before the rules
    // below narrow the set.
    const int items = (in(t, {4, 5}) || between(t, 50, 54) || between(t, 61, 69) || between(t, 15, 22)) ? 2 : 3;
    std::set<std::pair<int, int>> out;
    for (int m : materials) {
        std::set<int> hinges;
        for (int h = 0; h < items; ++h)
            hinges.insert(h);
        // The first matching rule wins, in this order: fixed hinge 0; fixed hinge 1; hinge 0 for
        // aluminium outside its keeping list; aluminium types that keep every item; types 86 to
        // 88; and finally dropping hinge 0 for types outside the last list.
        if (in(t, {13, 14, 35, 36, 37, 43, 45}))
            hinges = {0};
        else if (between(t, 24, 27) || t == 75 || between(t, 61, 69) || in(t, {70, 74}) || between(t, 80, 82)
                 || between(t, 90, 92))
            hinges = {1};
        else if (m == 2 && !in(t, {1, 2, 8, 3, 23, 24, 25, 26, 27, 49, 60, 71, 72, 75, 77}))
            hinges = {0};
        else if (m == 2)
            ;
        else if (between(t, 86, 88))
            hinges = m == 0 ? std::set<int>{1} : std::set<int>{0, 1};
        else if (!(in(t, {83, 99, 3, 23, 40, 41, 42, 44, 46, 47, 48, 49, 60, 71, 72, 73, 75, 76, 77})
                   || between(t, 15, 27)))
            hinges.erase(0);
        // Type 1 yields (1,0), (2,0), (1,1), (2,1), (0,2), (1,2) and (2,2). Its materials 0 and 1
        // lose hinge 0, while aluminium keeps all three hinges.
        for (int h : hinges)
            out.insert({h, m});
    }
    // Type 23 adds materials 3 and 4, each on hinge 2 only, which requires sets 3223 and 4223.
    if (t == 23) {
        out.insert({2, 3});
        out.insert({2, 4});
    }
    return out;
}

class DemoWindowType : public ::testing::TestWithParam<int> {};

TEST_P(DemoWindowType, HasATypeRowAndASetForEveryReachableChoice)
{
    const int t = GetParam();
    const DemoCsv& tipus = table(QStringLiteral("tipus.csv"));
    int row = -1;
    // Exactly one tipus row must carry the type code.
    for (int r = 0; r < tipus.rows().size(); ++r)
        if (toInt(tipus.value(r, QStringLiteral("Tipuskod"))) == t) {
            EXPECT_EQ(row, -1) << "type " << t << " listed twice";
            row = r;
        }
    ASSERT_GE(row, 0) << "type " << t << " has no tipus row";
    for (const char* f : {"Megnevezes", "Nemet", "Szerb", "Roman", "Angol"}) {
        EXPECT_FALSE(tipus.value(row, QString::fromLatin1(f)).isEmpty()) << "type " << t << " " << f;
    }
    const int szmin = toInt(tipus.value(row, QStringLiteral("Szmin")));
    const int szmax = toInt(tipus.value(row, QStringLiteral("Szmax")));
    const int mmin = toInt(tipus.value(row, QStringLiteral("Mmin")));
    const int mmax = toInt(tipus.value(row, QStringLiteral("Mmax")));
    // Each minimum must be positive and below its maximum, with widths up to 4000 and heights up
    // to 3000.
    EXPECT_TRUE(szmin > 0 && szmin < szmax && szmax <= 4000) << "type " << t << " widths " << szmin << "-" << szmax;
    EXPECT_TRUE(mmin > 0 && mmin < mmax && mmax <= 3000) << "type " << t << " heights " << mmin << "-" << mmax;
    const int rudzar = toInt(tipus.value(row, QStringLiteral("Rudzar")));
    EXPECT_TRUE(rudzar >= 0 && rudzar <= 3) << "type " << t;

    const QSet<QString> sets = valueSet(QStringLiteral("garnitura.csv"), QStringLiteral("Garkod"));
    for (auto [hinge, material] : reachable(t)) {
        // A set code packs the choice into one number: type 1, hinge 2 and material 1 give 1 + 200
        // + 1000 = 1201.
        const int code = t + 100 * hinge + 1000 * material;
        EXPECT_TRUE(sets.contains(QString::number(code)))
            << "type " << t << ", hinge " << hinge << ", material " << material << ": no set " << code;
    }
}

// One test per named type, named T plus the code, e.g. T23.
INSTANTIATE_TEST_SUITE_P(Rules, DemoWindowType, ::testing::ValuesIn(namedTypes()),
                         [](const ::testing::TestParamInfo<int>& info) { return "T" + std::to_string(info.param); });

// A module chosen by width or height must have rows for every size the type admits, from the
// smallest size the module starts at (some, like the additional stay, start above the type's minimum)
// up to the type's largest: a gap gives a window without its gear or stay and no message.
TEST(DemoData, SizeRangesCoverTheLimitsOfTheTypesThatUseThem)
{
    const DemoCsv& tipus = table(QStringLiteral("tipus.csv"));
    // For each type, the width limits (Szmin, Szmax) and the height limits (Mmin, Mmax).
    std::map<int, std::pair<std::pair<int, int>, std::pair<int, int>>> limits;
    for (int r = 0; r < tipus.rows().size(); ++r)
        limits[toInt(tipus.value(r, QStringLiteral("Tipuskod")))] = {
            {toInt(tipus.value(r, QStringLiteral("Szmin"))), toInt(tipus.value(r, QStringLiteral("Szmax")))},
            {toInt(tipus.value(r, QStringLiteral("Mmin"))), toInt(tipus.value(r, QStringLiteral("Mmax")))}};

    const DemoCsv& m = table(QStringLiteral("modul.csv"));
    std::map<QString, std::vector<std::pair<int, int>>> ranges;   // empty range list: a row for any size
    std::set<QString> anySize;
    for (int r = 0; r < m.rows().size(); ++r) {
        const QString code = m.value(r, QStringLiteral("Modulkod"));
        const int min = toInt(m.value(r, QStringLiteral("Min")));
        // A module with any Min 0 row is exempt as a whole, even if it also has sized rows.
        if (min == 0)
            anySize.insert(code);
        else
            ranges[code].push_back({min, toInt(m.value(r, QStringLiteral("Max")))});
    }

    const DemoCsv& g = table(QStringLiteral("garnitura.csv"));
    std::set<std::pair<QString, int>> checked;
    for (int r = 0; r < g.rows().size(); ++r) {
        const int kind = toInt(g.value(r, QStringLiteral("Meretkod")));
        const QString code = g.value(r, QStringLiteral("Modulkod"));
        const int type = toInt(g.value(r, QStringLiteral("Garkod"))) % 100;
        // Only kinds 1 and 2 are checked, and modules with an any-size row are skipped. Each
        // module, type and kind is checked once: type * 10 + kind is unique per type because kind
        // is 1 or 2.
        if ((kind != 1 && kind != 2) || anySize.count(code) || !checked.insert({code, type * 10 + kind}).second)
            continue;
        // Kind 1 is checked against the type's width limits and kind 2 against its height limits.
        auto [lo, hi] = kind == 1 ? limits[type].first : limits[type].second;
        // Heights of type 51 are checked 40 lower at both ends.
        if (kind == 2 && type == 51) {
            lo -= 40;
            hi -= 40;
        }
        const auto& rs = ranges[code];
        // start is the smallest row start, raised to the type's minimum. With limits 400 to 1200
        // and rows 500–800 and 801–1200, start is 500, and every size from 500 to 1200 must hit a
        // row. With no sized rows, start stays at hi + 1 and nothing is checked.
        int start = hi + 1;
        for (auto [a, b] : rs)
            start = std::min(start, std::max(a, lo));
        for (int size = start; size <= hi; ++size) {
            bool hit = false;
            for (auto [a, b] : rs)
                hit = hit || (a <= size && size <= b);
            if (!hit) {
                ADD_FAILURE() << "module " << code.toStdString() << " has no row for size " << size << " of type " << type
                              << (kind == 1 ? " (width)" : " (height)");
                // Only the first gap per module, type and kind is reported.
                break;
            }
        }
    }
}

TEST(DemoData, EverySetBelongsToATypeRow)
{
    const QSet<QString> types = valueSet(QStringLiteral("tipus.csv"), QStringLiteral("Tipuskod"));
    for (const QString& g : valueSet(QStringLiteral("garnitura.csv"), QStringLiteral("Garkod"))) {
        // Set 4223 splits into type 23, hinge (4223 / 100) % 10 = 2 and material 4223 / 1000 = 4,
        // the highest hinge and material allowed.
        const int code = g.toInt();
        EXPECT_TRUE(types.contains(QString::number(code % 100))) << "set " << code;
        EXPECT_LE((code / 100) % 10, 2) << "set " << code << ": hinge index";
        EXPECT_LE(code / 1000, 4) << "set " << code << ": material index";
    }
}

// With the running-rail (TS) option the explosion reads TSBSNR instead of BSNR; for the types that show
// the option some module row must differ, or the option would change nothing.
TEST(DemoData, RunningRailOptionChangesThePartsOfItsTypes)
{
    const DemoCsv& m = table(QStringLiteral("modul.csv"));
    QSet<QString> switching;
    // A module switches when any one of its rows has a TSBSNR that differs from its BSNR.
    for (int r = 0; r < m.rows().size(); ++r)
        if (m.value(r, QStringLiteral("TSBSNR")) != m.value(r, QStringLiteral("BSNR")))
            switching << m.value(r, QStringLiteral("Modulkod"));
    const DemoCsv& g = table(QStringLiteral("garnitura.csv"));
    // Each listed type needs at least one set that uses a switching module; the loop stops at the
    // first one found.
    for (int t : {3, 23, 42, 44, 45, 47, 71, 72, 73}) {
        bool found = false;
        for (int r = 0; r < g.rows().size() && !found; ++r)
            found = toInt(g.value(r, QStringLiteral("Garkod"))) % 100 == t
                    && switching.contains(g.value(r, QStringLiteral("Modulkod")));
        EXPECT_TRUE(found) << "type " << t << ": TS option changes no part";
    }
}

// ------------------------------------------------------------------ discounts, groups, profiles

TEST(DemoData, EveryDiscountGroupHasItsTwin)
{
    const DemoCsv& rab = table(QStringLiteral("rabat.csv"));
    std::map<int, double> discount;
    for (int r = 0; r < rab.rows().size(); ++r) {
        const int pg = toInt(rab.value(r, QStringLiteral("PG")));
        EXPECT_EQ(discount.count(pg), 0u) << "PG " << pg << " twice";
        const double d = rab.value(r, QStringLiteral("Rab")).toDouble();
        // Each PG may appear once, with a discount between 0 and 100.
        EXPECT_TRUE(d >= 0 && d <= 100) << "PG " << pg;
        discount[pg] = d;
    }
    // Every group needs a twin of the opposite sign with the same discount, so 44 requires -44.
    // Group 0 is refused, since it would be its own twin.
    for (auto [pg, d] : discount) {
        EXPECT_NE(pg, 0);
        ASSERT_TRUE(discount.count(-pg)) << "group " << pg << " has no twin " << -pg;
        EXPECT_DOUBLE_EQ(discount[-pg], d) << "twin of " << pg;
    }
    EXPECT_TRUE(discount.count(1) && discount.count(44) && discount.count(100));

    // Part groups of csoport.csv must be positive and have a discount row.
    for (const QString& pg : valueSet(QStringLiteral("csoport.csv"), QStringLiteral("PG"))) {
        EXPECT_TRUE(discount.count(pg.toInt()) && pg.toInt() > 0) << "part group " << pg.toStdString();
    }
}

TEST(DemoData, ConverterNamesReferencePartsOfTheModules)
{
    const DemoCsv& conv = table(QStringLiteral("converter.csv"));
    const QSet<QString> moduleParts = valueSet(QStringLiteral("modul.csv"), QStringLiteral("BSNR"));
    int last = 0;
    for (int r = 0; r < conv.rows().size(); ++r) {
        // Sorsz must rise strictly from row to row, starting above 0.
        const int sorsz = toInt(conv.value(r, QStringLiteral("Sorsz")));
        EXPECT_GT(sorsz, last) << "positions ascending and unique";
        last = sorsz;
        const QString rehau = conv.value(r, QStringLiteral("REHAU"));
        EXPECT_TRUE(moduleParts.contains(rehau)) << "position " << sorsz << ": " << rehau.toStdString();
        // In the demo data, ACTUAL repeats the REHAU part unchanged.
        EXPECT_EQ(conv.value(r, QStringLiteral("ACTUAL")), rehau) << "position " << sorsz;
    }
}

// Every profile has one sheet row per reference position, in step with converter, so the ACTUAL
// fill walks both without "Hiba az adatlapon!!".
TEST(DemoData, EveryProfileSheetMatchesTheReferencePositions)
{
    const QStringList positions = table(QStringLiteral("converter.csv")).values(QStringLiteral("Sorsz"));
    const QSet<QString> parts = valueSet(QStringLiteral("arlista.csv"), QStringLiteral("BSNR"));
    const DemoCsv& names = table(QStringLiteral("profilnev.csv"));
    const DemoCsv& sheets = table(QStringLiteral("profil.csv"));
    QSet<QString> profiles;
    for (const QString& p : names.values(QStringLiteral("Sorsz"))) {
        EXPECT_FALSE(profiles.contains(p)) << "profile " << p.toStdString() << " twice";
        profiles << p;
    }
    // Profiles 62 to 66 must all be named.
    for (int p = 62; p <= 66; ++p) {
        EXPECT_TRUE(profiles.contains(QString::number(p))) << "wood profile " << p;
    }

    for (const QString& p : profiles) {
        QStringList rows;
        // Sheet rows are collected in file order, so the Sorsz list must equal converter's
        // positions in the same order and number.
        for (int r = 0; r < sheets.rows().size(); ++r) {
            if (sheets.value(r, QStringLiteral("Ind")) != p)
                continue;
            rows << sheets.value(r, QStringLiteral("Sorsz"));
            const QString b = sheets.value(r, QStringLiteral("Bsnr"));
            // "*" is accepted in place of a part number.
            EXPECT_TRUE(b == u"*" || parts.contains(b)) << "profile " << p.toStdString() << ": " << b.toStdString();
            EXPECT_EQ(b, b.toUpper());
        }
        EXPECT_EQ(rows, positions) << "sheet of profile " << p.toStdString();
    }
    // No sheet row may belong to a profile that is missing from profilnev.
    for (const QString& ind : valueSet(QStringLiteral("profil.csv"), QStringLiteral("Ind"))) {
        EXPECT_TRUE(profiles.contains(ind)) << "sheet rows of unknown profile " << ind.toStdString();
    }
}

TEST(DemoData, WoodReplacementsNameExistingParts)
{
    const DemoCsv& holz = table(QStringLiteral("holz.csv"));
    const QSet<QString> parts = valueSet(QStringLiteral("arlista.csv"), QStringLiteral("BSNR"));
    QSet<QString> wood64;
    const DemoCsv& sheets = table(QStringLiteral("profil.csv"));
    // Collects the Bsnr values of profile 64's sheet, the set every alt must come from.
    for (int r = 0; r < sheets.rows().size(); ++r)
        if (sheets.value(r, QStringLiteral("Ind")) == u"64")
            wood64 << sheets.value(r, QStringLiteral("Bsnr"));
    for (int r = 0; r < holz.rows().size(); ++r) {
        const QString alt = holz.value(r, QStringLiteral("alt"));
        const QString neu = holz.value(r, QStringLiteral("neu"));
        EXPECT_TRUE(parts.contains(alt)) << alt.toStdString();
        EXPECT_TRUE(parts.contains(neu)) << neu.toStdString();
        EXPECT_NE(alt, neu);
        // the replacement runs after the conversion to profile 64, so it looks for that profile's parts
        EXPECT_TRUE(wood64.contains(alt)) << alt.toStdString() << " is not a part of profile 64";
    }
}

// ------------------------------------------------------------------ single records and small lists

TEST(DemoData, BackupListNamesCustomersOrdersAndStock)
{
    QStringList files = table(QStringLiteral("filenev.csv")).values(QStringLiteral("filenev"));
    // Lower-casing and sorting make the comparison ignore letter case and row order.
    for (QString& f : files)
        f = f.toLower();
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("keszlet.db"), QStringLiteral("rendeles.db"), QStringLiteral("rkapcs.db"), QStringLiteral("vevo.db")}));
}

TEST(DemoData, CurrentEntryRecordStartsOnAValidSet)
{
    const DemoCsv& t = table(QStringLiteral("tarolo.csv"));
    ASSERT_EQ(t.rows().size(), 1) << "tarolo holds exactly one record";
    const int kod = toInt(t.value(0, QStringLiteral("Kod")));
    // Vezkod encodes the current set, so 1201 would be type 1, hinge 2, material 1. Its type part
    // must equal Kod, and its hinge and material must be a pair reachable for that type.
    const int vezkod = toInt(t.value(0, QStringLiteral("Vezkod")));
    EXPECT_TRUE(valueSet(QStringLiteral("tipus.csv"), QStringLiteral("Tipuskod")).contains(QString::number(kod)));
    EXPECT_EQ(vezkod % 100, kod) << "Vezkod belongs to the type";
    EXPECT_TRUE(reachable(kod).count({(vezkod / 100) % 10, vezkod / 1000})) << "Vezkod " << vezkod;
    EXPECT_TRUE(valueSet(QStringLiteral("garnitura.csv"), QStringLiteral("Garkod")).contains(QString::number(vezkod)));
    // the maintenance dialog and the set print open on the first hinge side and material of the type
    EXPECT_TRUE(valueSet(QStringLiteral("garnitura.csv"), QStringLiteral("Garkod")).contains(QString::number(kod)))
        << "no set " << kod << " to show when they open";

    const QString profil = t.value(0, QStringLiteral("Profil"));
    // Profil 0 is accepted alongside the named profiles.
    EXPECT_TRUE(profil == u"0" || valueSet(QStringLiteral("profilnev.csv"), QStringLiteral("Sorsz")).contains(profil));
    EXPECT_EQ(t.value(0, QStringLiteral("Arfolyam")).toDouble(), 260.0);
    const int nyelv = toInt(t.value(0, QStringLiteral("Nyelv")));
    EXPECT_TRUE(nyelv >= 0 && nyelv <= 3);
    const QSet<QString> modules = valueSet(QStringLiteral("modulnev.csv"), QStringLiteral("Modulkod"));
    for (const char* f : {"Nev", "Modulkod"}) {
        const QString m = t.value(0, QString::fromLatin1(f));
        // Nev and Modulkod may be empty; when filled, they must be named module codes.
        EXPECT_TRUE(m.isEmpty() || modules.contains(m)) << f << " " << m.toStdString();
    }
    const QString vevo = t.value(0, QStringLiteral("Vevo"));
    EXPECT_TRUE(vevo.isEmpty() || valueSet(QStringLiteral("vevo.csv"), QStringLiteral("Vevokod")).contains(vevo));
    // Each value must lie between 0 and 100 inclusive. An empty one reads as 0 and passes.
    for (const char* f : {"ORV", "MOVA", "LM", "Grupp1", "Grupp2", "Grupp3", "Grupp4", "HS", "Grupp5"}) {
        const double v = t.value(0, QString::fromLatin1(f)).toDouble();
        EXPECT_TRUE(v >= 0 && v <= 100) << f;
    }
}

TEST(DemoData, CustomerCodesAreWholeNumbersAndForeignPartsAreNew)
{
    // condition workbooks are named by the customer code written as a whole number
    QSet<QString> codes;
    for (const QString& c : table(QStringLiteral("vevo.csv")).values(QStringLiteral("Vevokod"))) {
        // Each customer code must be an integer with no plus sign or blanks, and unique.
        EXPECT_TRUE(isInteger(c)) << c.toStdString();
        EXPECT_FALSE(codes.contains(c));
        codes << c;
    }
    // appending the foreign parts adds them to the price list as new parts
    const QSet<QString> parts = valueSet(QStringLiteral("arlista.csv"), QStringLiteral("BSNR"));
    const DemoCsv& imp = table(QStringLiteral("import.csv"));
    QSet<QString> keys;
    for (const QString& b : imp.values(QStringLiteral("Bsnr"))) {
        EXPECT_EQ(b, b.toUpper());
        EXPECT_FALSE(keys.contains(b)) << "foreign part " << b.toStdString() << " twice";
        EXPECT_FALSE(parts.contains(b)) << "foreign part " << b.toStdString() << " already in arlista";
        keys << b;
    }
}

} // namespace
