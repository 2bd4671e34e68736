/*
 * Exercises the master-data import and export tool against a demo installation: price and weight
 * updates from workbooks, CSV and Excel export, an Excel round trip, the module-name merge and the
 * whole-table replacements. Workbooks are written into the text subfolder with XlsWriter, the tool
 * reads them from there, and it writes its CSV output beside them in code page 1250. Tables are
 * read back through the base's part, rows and count helpers. Parameterized suites run the same
 * replace and refusal checks over each source and target table pair, calling the tool through a
 * pointer to its member function.
 */
#include "tests/app/shell/pricelisttestbase.h"

#include "data/paradox/codepage.h"
#include "data/engine/tablefile.h"
#include "data/tables.h"
#include "masterdata/masterdataimport.h"
#include "data/messages.h"
#include "data/engine/view.h"
#include "data/engine/viewdef.h"
#include "data/views.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"
#include "tests/support/seenprogress.h"

#include <QDir>
#include <QFile>

using namespace dv;

namespace {

class MasterDataImportTest : public PriceListTestBase {
protected:
    void SetUp() override
    {
        PriceListTestBase::SetUp();
        paths = locations.paths();
        // The tool looks for its workbooks and writes its CSV files in this folder, which a fresh
        // installation may lack.
        QDir().mkpath(paths.sub(QStringLiteral("text")));
    }
    MasterDataImport tool() { return MasterDataImport(engine, messages, paths, QLatin1Char('.')); }
    QString textFile(const QString& name) { return QDir(paths.sub(QStringLiteral("text"))).filePath(name); }
    // Writes one sheet named import, with the header in row 0 and data from row 1. Each value goes
    // through setValue as given, including an empty QVariant.
    void workbook(const QString& name, const QStringList& header, const QList<QVariantList>& rows)
    {
        XlsWriter w;
        const int s = w.addSheet(QStringLiteral("import"));
        for (int c = 0; c < header.size(); ++c)
            w.setText(s, 0, c, header[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                w.setValue(s, r + 1, c, rows[r][c]);
        w.save(textFile(name));
    }
    // Decodes a file the tool wrote in code page 1250. A missing file fails the test, and the
    // unopened file then reads as empty content.
    QString read1250(const QString& name)
    {
        QFile f(textFile(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return CodePage(1250).decode(f.readAll());
    }
    // The parts grid of the maintenance dialog: the price list in its primary order, optionally narrowed.
    std::unique_ptr<View> partsGrid()
    {
        // Built fresh over arlista.db with all its fields, so each test gets its own view to
        // filter and hand to the tool.
        ViewDef d;
        d.name = QStringLiteral("grid");
        d.tableFile = QStringLiteral("arlista.db");
        d.fields = views::fieldsOf(QStringLiteral("arlista.db"));
        auto v = std::make_unique<View>(engine, d);
        v->open();
        return v;
    }

    Paths paths;
    ScriptedMessages messages;
};

TEST_F(MasterDataImportTest, PriceUpdateComparesCutHundredthsAndListsTheChanges)
{
    // Five parts in groups 12, 100 and 7. The workbook below differs for B (12.34 to 12.35) and D
    // (1 to 2), while A's 12.349 cuts to the same 1234 hundredths as 12.34.
    working({{QStringLiteral("A"), 12, 12.34, QStringLiteral("H"), 12.34},
             {QStringLiteral("B"), 12, 12.34, QStringLiteral("H"), 12.34},
             {QStringLiteral("F"), 100, 5.0, QStringLiteral("H"), 5.0},
             {QStringLiteral("C"), 12, 0.29, QStringLiteral("H"), 0.29},
             {QStringLiteral("D"), 7, 1.0, QStringLiteral("H"), 1.0}});
    // An old row in the review table, which the update must replace rather than add to.
    exec(QStringLiteral("diploma"), QStringLiteral("reszosszesit.db"),
         QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES ('OLD', 4)"));
    workbook(QStringLiteral("ar.xls"), {"BSNR", "ar", "grupp"},
             {{"A", 12.349, 12}, {"B  ", 12.35, 12}, {"F", 9.0, 30}, {"C", 0.29, 12}, {"D", 2.0, 8}, {"NOPE", 1.0, 1}});

    MasterDataImport::PriceUpdate r;
    // Groups are not requested, so D's grupp of 8 must be ignored.
    ASSERT_TRUE(tool().updatePrices(false, &r)) << messages.last().toStdString();
    EXPECT_EQ(r.matched, 5);
    EXPECT_EQ(r.prices, 2);
    EXPECT_EQ(r.groups, 0);
    EXPECT_EQ(messages.shown(), (QStringList{QStringLiteral("Az importálás  sikeresen befejeződött!"),
                                             QStringLiteral("5 pozíció találat!\n2 ár frissítve.\n0 árucsoport frissítve.")}));
    EXPECT_EQ(part("A")["PREIS"].toDouble(), 12.34) << "12.349 and 12.34 are both 1234";
    EXPECT_EQ(part("B")["PREIS"].toDouble(), 12.35);
    EXPECT_EQ(part("F")["PREIS"].toDouble(), 5.0) << "group 100 is protected";
    // 0.29 times 100 is just under 29 in binary floating point, so this checks that cutting to
    // hundredths does not turn an equal price into a change.
    EXPECT_EQ(part("C")["PREIS"].toDouble(), 0.29);
    EXPECT_EQ(part("D")["Grupp"].toInt(), 7) << "groups only when asked";
    // Each change is listed as BSNR;old;new with CRLF line ends, in workbook order.
    EXPECT_EQ(read1250(QStringLiteral("dif.csv")), QStringLiteral("B;12.34;12.35\r\nD;1;2\r\n"));
    // The review table now holds only the changed parts, each with Darab 1.
    const auto review = rows(QStringLiteral("diploma"), QStringLiteral("reszosszesit.db"));
    ASSERT_EQ(review.size(), 2);
    EXPECT_EQ(review[0]["BSNR"], QStringLiteral("B"));
    EXPECT_EQ(review[1]["BSNR"], QStringLiteral("D"));
    EXPECT_EQ(review[1]["Darab"].toInt(), 1);
}

TEST_F(MasterDataImportTest, PriceUpdateWithGroupsAndTheSecondPriceByBsnr2)
{
    Part a{QStringLiteral("A"), 12, 1.0, QStringLiteral("H"), 1.0};
    a.bsnr2 = QStringLiteral("A2");
    Part b{QStringLiteral("B"), 12, 1.0, QStringLiteral("H"), 1.0};
    b.bsnr2 = QStringLiteral("A");
    // A carries BSNR2 A2 and B carries BSNR2 A, so the workbook key A updates A's group but B's
    // second price.
    working({a, b, {QStringLiteral("F"), 100, 5.0, QStringLiteral("H"), 5.0}});
    workbook(QStringLiteral("ar.xls"), {"BSNR", "ar", "grupp"}, {{"A", 3.0, 20}, {"F", 9.0, 30}});
    MasterDataImport::PriceUpdate r;
    ASSERT_TRUE(tool().updatePrices(true, &r));
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(part("A")["Grupp"].toInt(), 20);
    EXPECT_EQ(part("F")["Grupp"].toInt(), 100);
    EXPECT_EQ(part("A")["Epreis"].toDouble(), 1.0) << "the second price follows the part whose BSNR2 is the key";
    EXPECT_EQ(part("B")["Epreis"].toDouble(), 3.0);
    // With groups on, A's group change from 12 to 20 is listed after its price line from 1 to 3.
    EXPECT_EQ(read1250(QStringLiteral("dif.csv")), QStringLiteral("A;1;3\r\nA;12;20\r\n"));
}

TEST_F(MasterDataImportTest, MissingWorkbooksAreReportedFirst)
{
    // Without ar.xls the price update stops at once with a single message.
    EXPECT_FALSE(tool().updatePrices(false));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("Ar.xls file nem létezik!")});
    auto grid = partsGrid();
    // The weight update signals the missing suly.xls by returning -1 instead of a count.
    EXPECT_EQ(tool().updateWeights(*grid), -1);
    EXPECT_EQ(messages.last(), QStringLiteral("Suly.xls file nem létezik!"));
}

TEST_F(MasterDataImportTest, WeightsByBsnrThenBsnr2AndZeroIgnored)
{
    Part byTwo{QStringLiteral("B"), 12};
    byTwo.bsnr2 = QStringLiteral("B-2");
    // OUT lies in group 30, outside the grid's filter below, and Z's weight in the workbook is 0.
    working({{QStringLiteral("A"), 12}, byTwo, {QStringLiteral("Z"), 12}, {QStringLiteral("OUT"), 30}});
    workbook(QStringLiteral("suly.xls"), {"BSNR", "suly"}, {{"A  ", 1.5}, {"B-2", 2.5}, {"Z", 0.0}, {"OUT", 9.0}});
    auto grid = partsGrid();
    grid->setFilter([](View& v) { return v.value(QStringLiteral("Grupp")).toInt() == 12; });
    grid->setFiltered(true);
    // A matches by BSNR after trimming and B by its BSNR2, giving 2. Z's zero weight is skipped,
    // and untouched parts keep their fixture Kpreis of 0.5.
    EXPECT_EQ(tool().updateWeights(*grid), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Frissitve 2 record!"));
    EXPECT_EQ(part("A")["Kpreis"].toDouble(), 1.5);
    EXPECT_EQ(part("B")["Kpreis"].toDouble(), 2.5);
    EXPECT_EQ(part("Z")["Kpreis"].toDouble(), 0.5) << "weight 0 is ignored";
    EXPECT_EQ(part("OUT")["Kpreis"].toDouble(), 0.5) << "outside the filter";
}

TEST_F(MasterDataImportTest, CsvExportWritesWhatTheGridShows)
{
    Part a{QStringLiteral("A"), 12, 1.5, QStringLiteral("Zárólemez ő")};
    a.szerb = QStringLiteral("Prihvatnik č");
    working({a, {QStringLiteral("B"), 30, 2.0}});
    auto grid = partsGrid();
    grid->setFilter([](View& v) { return v.value(QStringLiteral("Grupp")).toInt() == 12; });
    grid->setFiltered(true);
    // Only A passes the group filter, so the CSV holds one line. Both ő and č exist in code page
    // 1250 and survive the trip through read1250.
    ASSERT_TRUE(tool().exportCsv(*grid));
    EXPECT_EQ(read1250(QStringLiteral("arlista.csv")),
              QStringLiteral("A;A;ART;Zárólemez ő;12;1.5;0.5;1;1;D;Prihvatnik č\r\n"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MasterDataImportTest, ExcelRoundTripOfThePartsMaster)
{
    working({{QStringLiteral("A"), 12, 1.5, QStringLiteral("Kilincs fehér")}, {QStringLiteral("B"), 30, 2.0}});
    // Each run gets its own progress recorder, so the export's progress and the import's progress
    // are checked separately.
    test::SeenProgress exported;
    MasterDataImport exporter = tool();
    exporter.setProgress(exported.hooks());
    ASSERT_TRUE(exporter.exportExcel());
    exported.expectWhole(QStringLiteral("Exportálás folyamatban"));
    EXPECT_EQ(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    // The exported sheet is named arlista, with BSNR as its first column.
    const XlsTable t = XlsReader(textFile(QStringLiteral("arlista.xls"))).readTable(QStringLiteral("arlista"));
    EXPECT_EQ(t.columns.first(), QStringLiteral("BSNR"));
    ASSERT_EQ(t.rows.size(), 2);
    test::SeenProgress imported;
    MasterDataImport importer = tool();
    importer.setProgress(imported.hooks());
    ASSERT_TRUE(importer.importExcel());
    imported.expectWhole(QStringLiteral("Importálás folyamatban"));
    EXPECT_EQ(messages.last(), QStringLiteral("Az importálás  sikeresen befejeződött!"));
    // The import's result is read from arlista.db in the preis location.
    const auto copy = rows(QStringLiteral("preis"), QStringLiteral("arlista.db"));
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[0]["BEZEICHN"], QStringLiteral("Kilincs fehér"));
    EXPECT_EQ(copy[1]["Grupp"].toInt(), 30);

    // Deleting the workbook makes the next import fail before anything is replaced.
    QFile::remove(textFile(QStringLiteral("arlista.xls")));
    EXPECT_FALSE(tool().importExcel());
    EXPECT_EQ(messages.last(), QStringLiteral("Kérem ellenőrizze a file elérési útvonalát!!"));
    EXPECT_EQ(count(QStringLiteral("preis"), QStringLiteral("arlista.db")), 2) << "a failed import keeps the old copy";
}

TEST_F(MasterDataImportTest, ModuleNamesMergeInPlace)
{
    // The target holds M1 and M2, and the source holds M1 with trailing spaces plus the new M9.
    exec("diploma", "modulnev.db", "DELETE FROM %1");
    exec("diploma", "modulnev.db", "INSERT INTO %1 VALUES ('M1', 'Régi', 'Alt'), ('M2', 'Marad', 'Bleibt')");
    exec("diploma", "modulnev1.DB", "DELETE FROM %1");
    exec("diploma", "modulnev1.DB", "INSERT INTO %1 VALUES ('M1  ', 'Új', 'Neu'), ('M9', 'Friss', 'Frisch')");
    // M1 takes both new names, M2 stays as it was and M9 is appended, giving 3 rows in code order.
    ASSERT_TRUE(tool().mergeModuleNames());
    EXPECT_EQ(messages.last(), QStringLiteral("Az importálás sikeresen befejeződött!"));
    const auto r = rows("diploma", "modulnev.db");
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0]["Modulkod"], QStringLiteral("M1"));
    EXPECT_EQ(r[0]["Modulnev"], QStringLiteral("Új"));
    EXPECT_EQ(r[0]["ModulnevD"], QStringLiteral("Neu"));
    EXPECT_EQ(r[1]["Modulnev"], QStringLiteral("Marad"));
    EXPECT_EQ(r[2]["Modulkod"], QStringLiteral("M9"));
}

struct ReplaceCase {
    const char* target;
    const char* source;
    // The tool member this case runs, called through the test's own tool instance.
    bool (MasterDataImport::*run)();
};

class ReplaceImport : public MasterDataImportTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceImport, ReplacesWholeOrNotAtAll)
{
    const ReplaceCase& c = GetParam();
    const int before = count("diploma", c.target);
    ASSERT_GT(before, 0) << "the demo data fills the table";
    {
        // Fills the source with the first 3 rows of the target inside one committed transaction,
        // so the import has a known row count.
        Transaction tx(engine, {{"diploma", c.target}, {"diploma", c.source}});
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name("diploma", c.source)));
        tx.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 LIMIT 3")
                    .arg(tx.name("diploma", c.source), tx.name("diploma", c.target)));
        tx.commit();
    }
    const int sourceRows = count("diploma", c.source);
    ASSERT_EQ(sourceRows, 3);
    MasterDataImport t = tool();
    // After the replace, the target holds exactly the source's rows.
    ASSERT_TRUE((t.*c.run)());
    EXPECT_EQ(count("diploma", c.target), sourceRows);

    // a source that cannot be read: the target keeps every row
    engine.releaseUnused();
    QFile f(Engine::findFile(locations.diploma, c.source));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The 24 bytes are the SQLite header text with its terminating NUL, followed by junk. The
    // explicit length keeps the embedded NUL, which would otherwise end the string.
    f.write("SQLite format 3\0 garbage", 24);
    f.close();
    // The import must fail on the unreadable source and leave every row of the target in place.
    EXPECT_FALSE((t.*c.run)());
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba az importálásban!"));
    EXPECT_EQ(count("diploma", c.target), sourceRows);
}

INSTANTIATE_TEST_SUITE_P(Tables, ReplaceImport,
                         ::testing::Values(ReplaceCase{"tipus.DB", "tipus1.DB", &MasterDataImport::replaceTypes},
                                           ReplaceCase{"garnitura.DB", "garnitur1.DB", &MasterDataImport::replaceSets},
                                           ReplaceCase{"modul.DB", "modul1.DB", &MasterDataImport::replaceModuleRows}));

// A source table that lacks fields or columns of its target: the import is refused and the target stays
// byte for byte; no row is filled with a column's name.
struct ShortSourceCase {
    const char* target;
    const char* source;
    QStringList drop; // fields of the target the source lacks; empty: it has only the first five
    bool (MasterDataImport::*run)();
};

class ShortSourceImport : public MasterDataImportTest, public ::testing::WithParamInterface<ShortSourceCase> {};

TEST_P(ShortSourceImport, IsRefusedAndReplacesNothing)
{
    const ShortSourceCase& c = GetParam();
    // The source table is built from the target's layout under the source file name, without
    // indexes or dependents. The listed fields are dropped, or the layout is cut to its first five
    // fields when none are listed.
    const TableDef* layout = tables::find(QString::fromLatin1(c.target));
    ASSERT_NE(layout, nullptr);
    TableDef def = *layout;
    def.fileName = QString::fromLatin1(c.source);
    def.indexes.clear();
    def.dependents.clear();
    if (c.drop.isEmpty())
        def.fields = def.fields.mid(0, 5);
    for (const QString& f : c.drop)
        def.fields.removeIf([&](const FieldDef& d) { return d.name.compare(f, Qt::CaseInsensitive) == 0; });
    // Any existing source table is deleted first, so the shortened layout takes its place.
    engine.deleteTable("diploma", def.fileName);
    engine.createTableAt(locations.diploma, def);
    {
        // one row copied from the target, in the source's columns
        Transaction tx(engine, {{"diploma", c.target}, {"diploma", c.source}});
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols.append(quoteIdent(f.name));
        tx.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 LIMIT 1")
                    .arg(tx.name("diploma", c.source), cols.join(','), tx.name("diploma", c.target)));
        tx.commit();
    }
    engine.releaseUnused();
    const QString targetFile = Engine::findFile(locations.diploma, c.target);
    // Reads the target file as raw bytes after releasing unused tables, so the comparison sees
    // what is on disk.
    auto bytes = [&] {
        engine.releaseUnused();
        QFile f(targetFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray before = bytes();

    MasterDataImport t = tool();
    // The tool must detect the missing columns and fail with a single error message instead of
    // copying.
    EXPECT_FALSE((t.*c.run)());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("Hiba az importálásban!")});
    EXPECT_EQ(bytes(), before) << c.target << " is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ShortSourceImport,
    ::testing::Values(ShortSourceCase{"tipus.DB", "tipus1.DB", {}, &MasterDataImport::replaceTypes},
                      ShortSourceCase{"garnitura.DB", "garnitur1.DB", {"Getriebe"}, &MasterDataImport::replaceSets},
                      ShortSourceCase{"modul.DB", "modul1.DB", {"TSBSNR"}, &MasterDataImport::replaceModuleRows},
                      ShortSourceCase{"modulnev.db", "modulnev1.DB", {"ModulnevD"},
                                      &MasterDataImport::mergeModuleNames}));

// A blank or non-numeric price leaves the part's price alone and is counted apart.
TEST_F(MasterDataImportTest, PriceUpdateSkipsBlankAndNonNumericPrices)
{
    // All three parts start in group 12, and only C has a usable price in the workbook.
    working({{QStringLiteral("A"), 12, 4.5, QStringLiteral("H"), 4.5},
             {QStringLiteral("B"), 12, 7.25, QStringLiteral("H"), 7.25},
             {QStringLiteral("C"), 12, 1.0, QStringLiteral("H"), 1.0}});
    workbook(QStringLiteral("ar.xls"), {"BSNR", "ar", "grupp"},
             {{"A", QVariant(), 20}, {"B", QStringLiteral("n/a"), 20}, {"C", 2.0, 12}});
    MasterDataImport::PriceUpdate r;
    // Groups are requested, yet A's group of 20 must not be applied because its row carries no
    // price.
    ASSERT_TRUE(tool().updatePrices(true, &r)) << messages.last().toStdString();
    EXPECT_EQ(part("A")["PREIS"].toDouble(), 4.5);
    EXPECT_EQ(part("A")["Grupp"].toInt(), 12) << "a row without a price changes nothing";
    EXPECT_EQ(part("B")["PREIS"].toDouble(), 7.25);
    EXPECT_EQ(part("C")["PREIS"].toDouble(), 2.0);
    // A and B count only as skipped, so matched and prices cover C alone and the summary gains a
    // skipped line.
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(r.prices, 1);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(messages.last(), QStringLiteral("1 pozíció találat!\n1 ár frissítve.\n0 árucsoport frissítve.\n"
                                              "2 sor kihagyva: üres vagy hibás ár."));
    EXPECT_EQ(read1250(QStringLiteral("dif.csv")), QStringLiteral("C;1;2\r\n"));
}

} // namespace
