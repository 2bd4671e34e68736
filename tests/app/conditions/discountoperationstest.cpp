/*
 * Drives the discount rules over a fresh installation. The tests cover adding and deleting
 * discount groups together with their negative twins, copying each group's discount to its twin on
 * close, saving a customer's discounts to a workbook, loading discounts and fixed prices back,
 * importing krabat.xls, exporting and resetting. Each test starts from DiscountTestBase's SetUp,
 * calls ops, then reads the tables back with rab, scalar, count and fpreis and compares the
 * messages ScriptedMessages recorded. Expected texts are compared literally, in the languages the
 * program shows them in.
 */
#include "tests/app/conditions/discounttestbase.h"
#include "tests/support/fixture.h"

#include "conditions/customercode.h"
#include "data/engine/view.h"
#include "data/spreadsheet/xlsreader.h"

#include <QFile>

using namespace dv;

namespace {

// This message is shown when customer 1001 has no discount workbook; two tests expect it.
const QString kNoDiscounts =
    "Es gibt noch keinen gespeicherten Rabatt für diesen Kunde!\n1001 Ablakcentar d.o.o.";
const QString kDone = "Konditionnen sind fertig!";

// One parameter: the group code as typed and the result addGroup must return for it.
struct NewGroupCase
{
    const char* code;
    DiscountOperations::NewGroupResult result;
};

class NewGroupCodes : public DiscountTestBase, public ::testing::WithParamInterface<NewGroupCase>
{
};

TEST_P(NewGroupCodes, AcceptedOnlyInTheirRanges)
{
    const NewGroupCase c = GetParam();
    // The name is longer than 20 characters and the alias has three, so the stored values show the
    // cut to 20 and 2 characters: "Új csoport neve hoss" and "AB".
    EXPECT_EQ(ops->addGroup(c.code, "Új csoport neve hosszabb húsznál", "ABC"), c.result);
    if (c.result == DiscountOperations::NewGroupResult::Added) {
        const int code = QString(c.code).toInt();
        EXPECT_TRUE(messages.shown().isEmpty());
        // An accepted group is created together with its negative twin, and both rows get the same
        // name, the same alias and a discount of 0.
        for (int pg : {code, -code}) {
            EXPECT_EQ(scalar("rabat.db", "SELECT Neve FROM %1 WHERE PG = ?", {pg}).toString(),
                      "Új csoport neve hoss");
            EXPECT_EQ(scalar("rabat.db", "SELECT alias FROM %1 WHERE PG = ?", {pg}).toString(), "AB");
            EXPECT_EQ(rab(pg).toDouble(), 0.0);
        }
    } else {
        // Every refused case in this suite is refused for its code, so the range message is
        // expected.
        EXPECT_EQ(messages.last(), "Csoportkód 1 és 200 közé eshet!");
    }
}

// Accepted: 150 and 995. Refused: 200, 990, 1000, empty text, a negative number and a lone minus
// sign.
INSTANTIATE_TEST_SUITE_P(Codes, NewGroupCodes,
                         ::testing::Values(NewGroupCase{"995", DiscountOperations::NewGroupResult::Added},
                                           NewGroupCase{"150", DiscountOperations::NewGroupResult::Added},
                                           NewGroupCase{"200", DiscountOperations::NewGroupResult::BadCode},
                                           NewGroupCase{"990", DiscountOperations::NewGroupResult::BadCode},
                                           NewGroupCase{"1000", DiscountOperations::NewGroupResult::BadCode},
                                           NewGroupCase{"", DiscountOperations::NewGroupResult::BadCode},
                                           NewGroupCase{"-5", DiscountOperations::NewGroupResult::BadCode},
                                           NewGroupCase{"-", DiscountOperations::NewGroupResult::BadCode}));

using DiscountOperationsTest = DiscountTestBase;

TEST_F(DiscountOperationsTest, ExistingCodeAndMissingNameAreRefused)
{
    // Group 12 already exists in the installed data, so adding it again is refused.
    EXPECT_EQ(ops->addGroup("12", "Ajtó", "AJ"), DiscountOperations::NewGroupResult::CodeExists);
    EXPECT_EQ(messages.last(), "Csoportkód már létezik!");
    // With an empty name the code is not checked for existence, and group 150 is not created.
    EXPECT_EQ(ops->addGroup("150", "", "X"), DiscountOperations::NewGroupResult::NameMissing);
    EXPECT_EQ(messages.last(), "Adjon meg egy nevet!");
    EXPECT_FALSE(groupExists(150));
}

TEST_F(DiscountOperationsTest, GroupsAreCreatedAndDeletedWithTheirTwins)
{
    ASSERT_EQ(ops->addGroup("150", "Próba", "PR"), DiscountOperations::NewGroupResult::Added);
    EXPECT_TRUE(groupExists(150));
    EXPECT_TRUE(groupExists(-150));
    ops->deleteGroup("150");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(groupExists(150));
    EXPECT_FALSE(groupExists(-150));
    // Deleting a group leaves the group filter on.
    EXPECT_TRUE(ops->filterOn());

    // a missing twin is reported after the group itself is gone
    exec("rabat.db", "DELETE FROM %1 WHERE PG = -7");
    ops->deleteGroup("7");
    EXPECT_FALSE(groupExists(7));
    EXPECT_EQ(messages.shown(), QStringList{"-Record nem található"});
    messages.clear();
    ops->deleteGroup("7");
    EXPECT_EQ(messages.shown(), (QStringList{"Record nem található", "-Record nem található"}));
}

TEST_F(DiscountOperationsTest, ClosingGivesEveryTwinItsGroupsDiscount)
{
    View& g = ops->groups();
    // The discount of group 12 is set through the view to 33, not by SQL, so close must see what
    // was posted through the view.
    ASSERT_TRUE(g.locate("PG", 12));
    g.edit();
    g.field("Rab").setAsFloat(33);
    g.post();
    // Twin -5 is removed before closing; close must recreate it with group 5's discount (25 in the
    // installed data) but without a name or alias.
    exec("rabat.db", "DELETE FROM %1 WHERE PG = -5");
    // more groups than the old 200-row buffer held
    for (int pg = 991; pg <= 999; ++pg)
        exec("rabat.db", "INSERT INTO %1 (PG, Neve, alias, Rab) VALUES (?, 'x', 'x', 7)", {pg});
    // Group 1 is given 40, yet its twin -1 must stay at 0 because close does not collect group 1.
    exec("rabat.db", "UPDATE %1 SET Rab = 40 WHERE PG = 1");

    ops->close();
    EXPECT_EQ(rab(-12).toDouble(), 33.0);
    EXPECT_EQ(rab(-5).toDouble(), 25.0);
    EXPECT_FALSE(scalar("rabat.db", "SELECT Neve FROM %1 WHERE PG = -5").isValid());
    EXPECT_FALSE(scalar("rabat.db", "SELECT alias FROM %1 WHERE PG = -5").isValid());
    EXPECT_EQ(rab(-995).toDouble(), 7.0);
    EXPECT_EQ(rab(-1).toDouble(), 0.0); // group 1 is not collected
    // After closing there is one more negative row than there are groups above 1.
    EXPECT_EQ(count("rabat.db", "PG < 0"), count("rabat.db", "PG > 1") + 1);
}

TEST_F(DiscountOperationsTest, SavingKeepsOnlyDiscountsThatRoundAboveZero)
{
    // Every discount is 0.4 and group 4 has 0.5; neither rounds above zero, so the first save
    // writes a sheet "rabat" holding only its header row.
    exec("rabat.db", "UPDATE %1 SET Rab = 0.4");
    exec("rabat.db", "UPDATE %1 SET Rab = 0.5 WHERE PG = 4");
    ops->groups().refresh();
    ops->saveWithCustomer("1001", "Ablakcentar d.o.o.");
    EXPECT_EQ(messages.last(), "Az mentés sikeresen befejeződött!");
    {
        XlsReader r(paths.file("rabat", "1001.xls"));
        EXPECT_EQ(r.sheetNames(), QStringList{"rabat"});
        EXPECT_EQ(r.rowCount(0), 1);
        EXPECT_EQ(r.cell(0, 0, 0).toText(), "PG");
    }

    exec("rabat.db", "UPDATE %1 SET Rab = 12.5 WHERE PG IN (3, -3, 995)");
    // Group 995 is inserted with 12.5, so a group above 900 with a discount that could be saved
    // exists.
    exec("rabat.db", "INSERT INTO %1 (PG, Neve, alias, Rab) VALUES (995, 'x', 'x', 12.5)");
    exec("rabat.db", "UPDATE %1 SET Rab = 1.5 WHERE PG = 6");
    ops->groups().refresh();
    messages.answer(true);
    ops->saveWithCustomer("1001", "Ablakcentar d.o.o.");
    // The earlier success message is at index 0; the overwrite question comes second, and
    // answering yes lets the save go on.
    EXPECT_EQ(messages.shown().at(1),
              "Ablakcentar d.o.o. vevőnek már létezik rögzített kondíciója\n\nFelülírja?");
    XlsReader r(paths.file("rabat", "1001.xls"));
    QList<int> saved;
    for (int row = 1; row < r.rowCount(0); ++row)
        saved.append(r.cell(0, row, 0).value.toInt());
    // With the filter on, the twin -3 and group 995 are left out; 1.5 for group 6 rounds above
    // zero and is kept.
    EXPECT_EQ(saved, (QList<int>{3, 6})); // twins only with the filter off, groups above 900 never

    ops->setFilter(false);
    messages.answer(true);
    ops->saveWithCustomer("1001", "Ablakcentar d.o.o.");
    XlsReader r2(paths.file("rabat", "1001.xls"));
    // With the filter off the twin is saved too: a header row plus -3, 3 and 6.
    EXPECT_EQ(r2.rowCount(0), 4); // -3, 3, 6
}

TEST_F(DiscountOperationsTest, AnsweringNoKeepsTheOldWorkbook)
{
    ops->saveWithCustomer("1001", "A");
    const QByteArray before = [&] {
        QFile f(paths.file("rabat", "1001.xls"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    exec("rabat.db", "UPDATE %1 SET Rab = 0");
    ops->groups().refresh();
    messages.clear();
    // Answering no leaves the earlier workbook byte for byte as it was, and only the question is
    // shown.
    messages.answer(false);
    ops->saveWithCustomer("1001", "A");
    EXPECT_EQ(messages.shown().size(), 1); // the question only
    QFile f(paths.file("rabat", "1001.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(DiscountOperationsTest, SavedConditionsLoadBackWithTheirTwins)
{
    writeFixedPrices("1001f.xls", {{"3101002", 9.0}});
    ops->saveWithCustomer("1001", "Ablakcentar d.o.o.");
    QString label;
    ops->conditionLabelChanged = [&](const QString& s) { label = s; };
    // Reset zeroes every discount and writes a single space to the rabnev setting.
    ops->reset();
    EXPECT_EQ(rab(12).toDouble(), 0.0);
    EXPECT_EQ(settings->readText("rabnev"), " ");
    messages.clear();

    EXPECT_TRUE(ops->loadConditions("1001", "Ablakcentar d.o.o.", DiscountOperations::SheetWay::Excel));
    EXPECT_EQ(messages.shown(), QStringList{kDone});
    EXPECT_EQ(rab(12).toDouble(), 12.0);
    // Loading restores each group and gives the same value to its twin: 12 to both 12 and -12, and
    // 30 to group 15.
    EXPECT_EQ(rab(-12).toDouble(), 12.0);
    EXPECT_EQ(rab(15).toDouble(), 30.0);
    EXPECT_EQ(label, "Ablakcentar d.o.o.");
    EXPECT_EQ(settings->readText("rabnev"), "Ablakcentar d.o.o.");
    EXPECT_EQ(ops->loadedName(), "Ablakcentar d.o.o.");
    EXPECT_EQ(fpreis("3101002"), 9.0);
    // Part 3101089 gets price 9 through its second order number, 3101002, which the fixed-price
    // sheet names; K005 ends up with one row.
    EXPECT_EQ(fpreis("3101089"), 9.0); // its second order number is 3101002
    EXPECT_EQ(count("K005.db"), 1);
}

TEST_F(DiscountOperationsTest, FixedPriceMatchedThroughTheSecondOrderNumber)
{
    // Part T-1 has K-77 as its second order number, so the sheet row "K-77" must reach it through
    // BSNR2.
    exec("arlista.db", "INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe, "
                       "Szerb, Grupp, Fpreis) "
                       "VALUES ('T-1', 'K-77', 'A', 'H', 'D', 5, 0, 1, 10, 'S', 3, 0)");
    exec("arlista.db", "UPDATE %1 SET Fpreis = 4 WHERE BSNR = '1801000'");
    // The price "0,5" is text with a decimal comma and loads as 0.5.
    writeFixedPrices("1002f.xls", {{"K-77", 7.25}, {"1801033", QString("0,5")}});
    ops->loadConditions("1002", "Tisza", DiscountOperations::SheetWay::Excel);
    EXPECT_EQ(fpreis("T-1"), 7.25);
    EXPECT_EQ(fpreis("1801033"), 0.5);
    // Fixed prices are reset before the load, so the 4 set on 1801000 is gone, and exactly the two
    // loaded prices remain.
    EXPECT_EQ(fpreis("1801000"), 0.0); // reset before the load
    EXPECT_EQ(count("arlista.db", "Fpreis <> 0"), 2);
}

TEST_F(DiscountOperationsTest, LoadingWithoutADiscountWorkbookStillLoadsFixedPrices)
{
    writeFixedPrices("1001f.xls", {{"1801000", 2.5}});
    EXPECT_TRUE(ops->loadConditions("1001", "Ablakcentar d.o.o.", DiscountOperations::SheetWay::Excel));
    // A missing discount workbook is reported, but the load still succeeds and the fixed prices
    // are still read.
    EXPECT_EQ(messages.shown(), (QStringList{kNoDiscounts, kDone}));
    EXPECT_EQ(count("rabat.db", "Rab <> 0"), 0);
    EXPECT_EQ(fpreis("1801000"), 2.5);
}

TEST_F(DiscountOperationsTest, NoWorkbooksLeaveEverythingReset)
{
    // K005 and a fixed price are filled in beforehand; the OpenOffice way without workbooks must
    // clear both and report both missing workbooks.
    exec("K005.db", "INSERT INTO %1 (BSNR, K005) VALUES ('1801000', 3)");
    exec("arlista.db", "UPDATE %1 SET Fpreis = 3 WHERE BSNR = '1801000'");
    ops->loadConditions("1001", "Ablakcentar d.o.o.", DiscountOperations::SheetWay::OpenOffice);
    EXPECT_EQ(messages.shown(),
              (QStringList{kNoDiscounts, "Die Kunde hat keinen Fis-Preis festgelegt!", kDone}));
    EXPECT_EQ(count("rabat.db", "Rab <> 0"), 0);
    EXPECT_EQ(count("arlista.db", "Fpreis <> 0"), 0);
    EXPECT_EQ(count("K005.db"), 0);
}

TEST_F(DiscountOperationsTest, OpenOfficeWayReadsTheNamedRangeWithTextPrices)
{
    // The fixture keeps its prices in a named range and some of them as text; they are read back
    // in K005 rowid order.
    test::copyFixture("xls/named-ranges.xls", paths.file("rabat", "1003f.xls"));
    ops->loadConditions("1003", "C", DiscountOperations::SheetWay::OpenOffice);
    EXPECT_EQ(messages.last(), kDone);
    EXPECT_FALSE(messages.shown().contains("Fehler!"));
    QList<double> prices;
    auto t = engine.table("diploma", "K005.db");
    t->exec(QString("SELECT K005 FROM %1 ORDER BY rowid").arg(t->qualifiedName()), {}, [&](sqlite3_stmt* st) {
        prices.append(sqlite3_column_double(st, 0));
        return true;
    });
    EXPECT_EQ(prices, (QList<double>{9.0, 12.5, 0.75, 100.0}));
}

TEST_F(DiscountOperationsTest, DamagedWorkbooksLeaveDiscountsAndFixedPricesAtZero)
{
    QFile bad(paths.file("rabat", "1001.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    writeFixedPrices("1001f.xls", {{"1801000", 2.5}});
    // A damaged discount workbook makes the load fail with the path message, and the valid
    // fixed-price book is not applied either.
    EXPECT_FALSE(ops->loadConditions("1001", "A", DiscountOperations::SheetWay::Excel));
    EXPECT_EQ(messages.shown(), QStringList{"Kérem ellenőrizze a file elérési útvonalát!!"});
    EXPECT_EQ(count("rabat.db", "Rab <> 0"), 0);
    EXPECT_EQ(count("arlista.db", "Fpreis <> 0"), 0);

    // a fixed-price sheet with a price that is no number stops the load before anything changes, naming
    // the part and the field
    QFile::remove(paths.file("rabat", "1001.xls"));
    // Here the discount workbook is removed and the price "sok" is not a number, so the single
    // message names part 1801033 and column B, and neither Fpreis nor K005 changes.
    writeFixedPrices("1001f.xls", {{"1801000", 2.5}, {"1801033", QString("sok")}});
    messages.clear();
    EXPECT_FALSE(ops->loadConditions("1001", "A", DiscountOperations::SheetWay::Excel));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().contains("field 'price (column B)' of part 1801033 holds 'sok', which is not a number"))
        << messages.last().toStdString();
    EXPECT_EQ(count("arlista.db", "Fpreis <> 0"), 0);
    EXPECT_EQ(count("K005.db"), 0);
}

TEST_F(DiscountOperationsTest, CodesThatAreNoWholeNumbersNameNoFile)
{
    // Codes that are no whole number are refused before any reset or file access. Saving with them
    // writes nothing either, so the rabat folder stays empty and group 12 keeps its installed 12.
    for (const QString code : {"../x", "12a", "", "1 2"}) {
        messages.clear();
        EXPECT_FALSE(ops->loadConditions(code, "A", DiscountOperations::SheetWay::Excel));
        EXPECT_EQ(messages.shown(), QStringList{CustomerCode::refusedText(code)});
        ops->saveWithCustomer(code, "A");
    }
    EXPECT_EQ(rab(12).toDouble(), 12.0); // nothing was reset
    EXPECT_EQ(QDir(paths.sub("rabat")).entryList(QDir::Files), QStringList{});
    // parse trims spaces and drops leading zeros: " 00123 " becomes 123, whose workbooks are
    // "123.xls" and "123f.xls".
    EXPECT_EQ(CustomerCode::parse(" 00123 "), 123);
    EXPECT_EQ(CustomerCode::discountWorkbook(123), "123.xls");
    EXPECT_EQ(CustomerCode::fixedPriceWorkbook(123), "123f.xls");
}

// Writes text/krabat.xls as a user fills it: an alias in column A, its discount in column C (a number, or
// a text as typed).
void writeKrabat(const QString& path, const QList<QPair<QString, QVariant>>& rows)
{
    // Row 0 is a header. Each data row r goes to sheet row r + 1, and QString values are written
    // as text so a test can put a non-numeric discount in column C.
    XlsWriter w;
    const int s = w.addSheet("Munka1");
    w.setText(s, 0, 0, "Alias");
    w.setText(s, 0, 2, "Rabatt");
    for (int r = 0; r < rows.size(); ++r) {
        w.setText(s, r + 1, 0, rows[r].first);
        if (rows[r].second.typeId() == QMetaType::QString)
            w.setText(s, r + 1, 2, rows[r].second.toString());
        else
            w.setNumber(s, r + 1, 2, rows[r].second.toDouble());
    }
    w.save(path);
}

TEST_F(DiscountOperationsTest, ImportSetsListedGroupsAndZeroesTheRest)
{
    // AJ matches group 12 and KI matches group 7; ZZ matches no group.
    writeKrabat(paths.file("text", "krabat.xls"), {{"AJ", 41}, {"KI", 7.5}, {"ZZ", 50}}); // ZZ: no such group, skipped

    ops->importSheet();
    EXPECT_EQ(messages.shown(), QStringList{"Importálás sikeresen befejeződött!"});
    EXPECT_EQ(rab(12).toDouble(), 41.0);
    EXPECT_EQ(rab(7).toDouble(), 7.5);
    // Groups missing from the sheet are set to 0, while twins keep their old value until close
    // (-12 stays 12).
    EXPECT_EQ(rab(5).toDouble(), 0.0);
    EXPECT_EQ(rab(-12).toDouble(), 12.0); // twins follow at closing
    XlsReader e(paths.file("text", "erabat.xls"));
    // erabat.xls lists the sheet rows with the group code in column 0 and the alias in column 3;
    // the unmatched ZZ keeps its alias text in column 0.
    EXPECT_EQ(e.cell(0, 1, 0).value.toInt(), 12);
    EXPECT_EQ(e.cell(0, 1, 3).toText(), "AJ");
    EXPECT_EQ(e.cell(0, 3, 0).toText(), "ZZ");

    QFile::remove(paths.file("text", "krabat.xls"));
    messages.clear();
    ops->importSheet();
    // Without krabat.xls both missing workbooks are reported, yet the import still finishes and
    // zeroes every group, e.g. 12 goes from 41 to 0.
    EXPECT_EQ(messages.shown(), (QStringList{"Krabat.xls nem létezik!", "erabat.xls nem létezik!",
                                             "Importálás sikeresen befejeződött!"}));
    EXPECT_EQ(rab(12).toDouble(), 0.0);
}

TEST_F(DiscountOperationsTest, ImportWithABadDiscountNamesItsRowAndChangesNothing)
{
    // An import without a workbook first sets every discount to 0, so the next import starts from
    // a known state with AJ at 41.
    ops->importSheet(); // no workbook: every discount 0
    writeKrabat(paths.file("text", "krabat.xls"), {{"AJ", 41}});
    ops->importSheet();
    ASSERT_EQ(rab(12).toDouble(), 41.0);

    struct Case { const char* what; QVariant value; QString message; };
    // A text discount is reported with its erabat.xls row, group and field; an out-of-range one
    // with its group and value, e.g. 140 for group 7.
    const Case cases[] = {
        {"text", QStringLiteral("sok"), "Nem szám a rabatt: 'sok' (erabat.xls, 3. sor, csoport 7, Rab)"},
        {"above 100", 140.0, "A rabatt 0 és 100 között lehet: 7 (140)"},
        {"negative", -3.0, "A rabatt 0 és 100 között lehet: 7 (-3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeKrabat(paths.file("text", "krabat.xls"), {{"AJ", 20}, {"KI", c.value}});
        messages.clear();
        ops->importSheet();
        EXPECT_EQ(messages.last(), c.message);
        // After any bad row the whole import is rolled back: group 12 keeps 41 and group 7 keeps
        // 0, even though AJ's row was valid.
        EXPECT_EQ(rab(12).toDouble(), 41.0); // the whole import is undone
        EXPECT_EQ(rab(7).toDouble(), 0.0);
    }
}

TEST_F(DiscountOperationsTest, ExportWritesTheWholeTableAndResetClearsAll)
{
    const QString path = ops->exportGroups();
    EXPECT_EQ(messages.last(), "Az exportálás sikeresen befejeződött!\nExport process Complete!");
    XlsReader r(path);
    // The export holds a header plus every row of rabat.db, twins included, sorted by code so -100
    // comes first.
    EXPECT_EQ(r.rowCount(0), count("rabat.db") + 1);
    EXPECT_EQ(r.cell(0, 1, 0).value.toInt(), -100); // twins included, in code order

    exec("K005.db", "INSERT INTO %1 (BSNR, K005) VALUES ('1801000', 3)");
    exec("arlista.db", "UPDATE %1 SET Fpreis = 3 WHERE BSNR = '1801000'");
    // Reset clears discounts, fixed prices and K005 but leaves tarolo.DB alone, so Grupp1 + Grupp5
    // stays 5 + 10 = 15.
    exec("tarolo.DB", "UPDATE %1 SET Grupp1 = 5, Grupp5 = 10");
    ops->reset();
    EXPECT_EQ(count("rabat.db", "Rab <> 0"), 0);
    EXPECT_EQ(count("arlista.db", "Fpreis <> 0"), 0);
    EXPECT_EQ(count("K005.db"), 0);
    EXPECT_EQ(scalar("tarolo.DB", "SELECT Grupp1 + Grupp5 FROM %1").toDouble(), 15.0);
    EXPECT_EQ(ops->loadedName(), "");
}

TEST_F(DiscountOperationsTest, FilterAndOrderOfTheGroupView)
{
    View& g = ops->groups();
    auto codes = [&] {
        QList<int> out;
        for (int row = 0; row < g.recordCount(); ++row)
            out.append(g.valueAt(row, g.fieldIndex("PG")).toInt());
        return out;
    };
    for (int pg : codes())
        EXPECT_TRUE((pg >= 1 && pg <= 199) || pg > 900) << pg;
    ops->setFilter(false);
    EXPECT_TRUE(codes().contains(-12));
    ops->setFilter(true);
    // Alias order puts "AJ" (group 12) first; toggling back gives code order starting 1, 2.
    ops->toggleOrder();
    EXPECT_TRUE(ops->aliasOrder());
    EXPECT_EQ(codes().first(), 12); // "AJ"
    ops->toggleOrder();
    EXPECT_EQ(codes().first(), 1);
    EXPECT_EQ(codes().at(1), 2);
}

TEST(PriceText, CommaOrPointDecimals)
{
    // A comma or a point may be the decimal mark; in "1,234.5" the comma groups thousands, giving
    // 1234.5. Blank text counts as 0, and "x1" gives no value at all.
    EXPECT_EQ(DiscountOperations::priceFromText("9,00"), 9.0);
    EXPECT_EQ(DiscountOperations::priceFromText("12.5"), 12.5);
    EXPECT_EQ(DiscountOperations::priceFromText("1,234.5"), 1234.5);
    EXPECT_EQ(DiscountOperations::priceFromText(" "), 0.0);
    EXPECT_FALSE(DiscountOperations::priceFromText("x1"));
    // A discount is saved only if it rounds above zero: 1.5 and 12.5 are saved, 0.5 is not.
    EXPECT_TRUE(DiscountOperations::savedDiscount(12.5));
    EXPECT_FALSE(DiscountOperations::savedDiscount(0.5));
    EXPECT_TRUE(DiscountOperations::savedDiscount(1.5));
}

} // namespace
