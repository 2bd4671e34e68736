/*
 * Tests the rules behind master-data maintenance against the MasterDataTest tables. These cover
 * choosing a hardware set by hinge side and material, the size-kind and gear choice lists and the
 * numbers they store, and breaking up a part group while keeping parts still referenced elsewhere.
 * They also cover resolving group aliases, keeping the stored type valid after a delete, taking a
 * part number into a module row, renumbering sort numbers, and the access password kept in a
 * settings file. The fixture tests share one Maintenance built over the fixture's data manager and
 * scripted messages. The queued yes/no answers are used in order by each question the code asks.
 * The static list helpers and the password are tested without that fixture.
 */
#include "masterdata/accesspassword.h"
#include "masterdata/maintenance.h"
#include "tests/app/masterdata/masterdatatestbase.h"
#include "common/settingsstore.h"
#include "masterdata/sortnumbers.h"

using namespace dv;

namespace {

class MaintenanceTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Built after the base SetUp because the data manager behind *dm exists only from then on.
        m = std::make_unique<Maintenance>(*dm, messages);
    }
    // Writes the current type code into Tbltarol; activate() picks the first set of that type from
    // it.
    void setType(int code)
    {
        View& t = open("Tbltarol");
        t.edit();
        t.setValue("Kod", code);
        t.post();
    }
    // Three parts of a group of their own; only the second is used by a module row.
    void addGroupOfThree(int pg)
    {
        for (const char* bsnr : {"ZZ00001", "ZZ00002", "ZZ00003"})
            addRow("Tblarlista", {{"BSNR", bsnr}, {"BSNR2", bsnr}, {"Grupp", pg}});
        addRow("modul", {{"Modulkod", "9900001"}, {"BSNR", "ZZ00002"}, {"Mennyiseg", 1}});
    }
    QStringList partsOfGroup(int pg)
    {
        QStringList out;
        View& a = open("Tblarlista");
        for (a.first(); !a.eof(); a.next())
            if (a.value("Grupp").toInt() == pg)
                out.append(a.value("BSNR").toString());
        return out;
    }

    std::unique_ptr<Maintenance> m;
};

// Sets 12, 1212 and 2212 share their last digits. Only the two 2212 rows may pass the filter, so
// the whole code is compared.
TEST_F(MaintenanceTest, SetCodeSelectsExactlyTheRowsOfItsSet)
{
    addSetRow(12, "0000002");
    addSetRow(2212, "0000008");
    addSetRow(2212, "0200003");
    addSetRow(1212, "0000002");
    setType(12);
    m->activate();
    // Type 12 with hinge side index 2 and material index 2 gives set code 2212.
    EXPECT_EQ(Maintenance::setCode(12, 2, 2), 2212);
    EXPECT_EQ(Maintenance::hingeSides().indexOf("Rejtett"), 2);
    EXPECT_EQ(Maintenance::materials().indexOf("LM"), 2);
    m->selectSet(Maintenance::hingeSides().indexOf("Rejtett"), Maintenance::materials().indexOf("LM"));
    EXPECT_EQ(m->currentSetCode(), 2212);
    View& g = open("Tblgarnitur");
    ASSERT_EQ(g.recordCount(), 2);
    for (g.first(); !g.eof(); g.next())
        EXPECT_EQ(g.value("Garkod").toInt(), 2212);
    // activation starts at the first hinge side and material: set 12 itself
    m->activate();
    EXPECT_EQ(m->currentSetCode(), 12);
    EXPECT_EQ(g.recordCount(), 1);
    // Closing drops the set filter, so every set is visible again.
    m->close();
    EXPECT_FALSE(g.filtered());
    EXPECT_TRUE(g.locate("Garkod", 2212)); // every set shows again
}

// Stored Meretkod values and the combo index they should show. 0, 13 and 18 show the entry of the
// same index, 21 and -1 show no entry (-1), and a null or non-numeric value falls back to entry 0.
struct SizeKindCase {
    QVariant meretkod;
    int index;
};
class SizeKindDisplay : public ::testing::TestWithParam<SizeKindCase> {};
TEST_P(SizeKindDisplay, ShowsItsEntryOrEmptyOrFirst)
{
    EXPECT_EQ(Maintenance::sizeKindIndexFor(GetParam().meretkod), GetParam().index);
}
INSTANTIATE_TEST_SUITE_P(Cases, SizeKindDisplay,
                         ::testing::Values(SizeKindCase{0, 0}, SizeKindCase{13, 13}, SizeKindCase{18, 18},
                                           SizeKindCase{21, -1}, SizeKindCase{-1, -1},
                                           SizeKindCase{QVariant(), 0}, SizeKindCase{"x", 0}));

// Gear codes with a list entry show that entry, for example 5 shows "05  23/16". Codes without one
// show just two digits, for example 3 shows "03" and 42 shows "42". Each text must parse back to
// its code.
struct GearCase {
    int getriebe;
    const char* text;
};
class GearDisplay : public ::testing::TestWithParam<GearCase> {};
TEST_P(GearDisplay, ShowsEntryOrTwoDigits)
{
    const QString shown = Maintenance::gearTextFor(GetParam().getriebe);
    EXPECT_EQ(shown, QString::fromUtf8(GetParam().text));
    // what the box shows is what it stores back
    EXPECT_EQ(Maintenance::gearCodeOf(shown), GetParam().getriebe);
}
INSTANTIATE_TEST_SUITE_P(Cases, GearDisplay,
                         ::testing::Values(GearCase{5, "05  23/16"}, GearCase{3, "03"}, GearCase{1, "01  Mind"},
                                           GearCase{11, "11  3/16-7"}, GearCase{42, "42"}));

TEST(MaintenanceLists, ChoicesStoreTheirNumbers)
{
    // AF VSU at index 13 is the entry whose choice stores Meretkod 13 in the window tests.
    EXPECT_EQ(Maintenance::sizeKinds().size(), 19);
    EXPECT_EQ(Maintenance::sizeKinds().indexOf("AF VSU"), 13);
    EXPECT_EQ(Maintenance::sizeKinds().at(17), QStringLiteral("GV/VSO  DS H"));
    EXPECT_EQ(Maintenance::gearCodeOf("11  3/16-7"), 11);
    // A gear text needs two leading digits; "a1" and the single digit "1" give no code.
    EXPECT_FALSE(Maintenance::gearCodeOf("a1").has_value());
    EXPECT_FALSE(Maintenance::gearCodeOf("1").has_value());
}

// Of the three parts, ZZ00002 is used by a module row and survives. The first yes answers the
// opening question, then each deletable part gets its own yes, so deleted counts 2.
TEST_F(MaintenanceTest, BreakDeletesOnlyUnreferencedPartsAndCountsThem)
{
    addGroupOfThree(77);
    m->activate();
    messages.answer(true); // "Biztos törölni akarja?"
    messages.answer(true); // per-row confirmation of the first part
    messages.answer(true); // ... and of the third
    const auto r = m->breakGroup(77);
    EXPECT_TRUE(r.asked);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(partsOfGroup(77), QStringList{"ZZ00002"});
    EXPECT_FALSE(open("Tblarlista").filtered());
    // After the break, both the view filter and the maintenance part-group filter flag are off.
    EXPECT_FALSE(m->partGroupFilterOn());
    EXPECT_EQ(messages.shown().first(), QStringLiteral("Biztos törölni akarja?"));
}

// Each of the first three parts is referenced from a different table: profile Bsnr, converter
// REHAU and module TSBSNR. Only ZZ00014 is deleted. "zz00013" is lower case, so the reference
// check ignores case.
TEST_F(MaintenanceTest, BreakKeepsPartsUsedByProfileConverterOrRunningRail)
{
    for (const char* bsnr : {"ZZ00011", "ZZ00012", "ZZ00013", "ZZ00014"})
        addRow("Tblarlista", {{"BSNR", bsnr}, {"BSNR2", bsnr}, {"Grupp", 78}});
    addRow("profil", {{"Ind", 1}, {"Sorsz", 99}, {"Bsnr", "ZZ00011"}});
    addRow("tblconv", {{"REHAU", "ZZ00012"}});
    addRow("modul", {{"Modulkod", "9900002"}, {"BSNR", "1801000"}, {"TSBSNR", "zz00013"}});
    m->activate();
    const auto r = m->breakGroup(78);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(partsOfGroup(78), (QStringList{"ZZ00011", "ZZ00012", "ZZ00013"}));
}

TEST_F(MaintenanceTest, BreakAnsweredNoChangesNothing)
{
    addGroupOfThree(77);
    m->activate();
    View& a = open("Tblarlista");
    const int before = a.recordCount();
    // Counts rowsChanged signals, to show the view notifies its grid again after the refused
    // break.
    int redraws = 0;
    QObject scope; // the connection ends with the test body
    QObject::connect(&a, &View::rowsChanged, &scope, [&] { ++redraws; });
    messages.answer(false);
    const auto r = m->breakGroup(77);
    // Refusing the opening question reports asked as false and deletes nothing.
    EXPECT_FALSE(r.asked);
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(a.recordCount(), before);
    EXPECT_FALSE(a.filtered());
    EXPECT_EQ(partsOfGroup(77).size(), 3);
    // the grid is live again
    redraws = 0;
    m->applyPartGroupFilter(true, 77);
    EXPECT_GT(redraws, 0);
}

TEST_F(MaintenanceTest, RefusedRowConfirmationStopsAndRestores)
{
    addGroupOfThree(77);
    m->activate();
    View& a = open("Tblarlista");
    // An index order and a group-5 filter are set before the break. Afterwards the filter is gone
    // but the ARTIKEL order is kept.
    a.setIndexFieldNames({"ARTIKEL"});
    m->applyPartGroupFilter(true, 5);
    messages.answer(true);  // go on
    messages.answer(false); // but not this part
    const auto r = m->breakGroup(77);
    // Refusing one part's confirmation stops the whole break before anything is deleted, so
    // deleted stays 0.
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(partsOfGroup(77).size(), 3);
    EXPECT_FALSE(a.filtered());
    EXPECT_EQ(a.indexFields(), QStringList{"ARTIKEL"});
    int redraws = 0;
    QObject scope; // the connection ends with the test body
    QObject::connect(&a, &View::rowsChanged, &scope, [&] { ++redraws; });
    m->applyPartGroupFilter(true, 77);
    EXPECT_GT(redraws, 0);
}

TEST_F(MaintenanceTest, UnknownAliasFiltersGroupZero)
{
    addRow("Tblarlista", {{"BSNR", "ZZ00100"}, {"BSNR2", "ZZ00100"}, {"Grupp", 0}});
    // An alias that is not found gives group 0; "aj" gives 12 from the fixture's alias data.
    EXPECT_EQ(m->groupOfAlias("QQ"), 0);
    EXPECT_EQ(m->groupOfAlias("aj"), 12); // aliases are found without case
    // applyPartGroupFilter returns the number of rows it shows, which must equal the group-0 part
    // count, including the row added above.
    const int shown = m->applyPartGroupFilter(true, m->groupOfAlias("QQ"));
    EXPECT_EQ(shown, partsOfGroup(0).size());
    EXPECT_GE(shown, 1);
}

TEST_F(MaintenanceTest, DeletingATypeMakesTheFirstRemainingTypeCurrent)
{
    View& t = open("tbltipus");
    t.first();
    setType(t.value("Tipuskod").toInt());
    t.deleteRecord();
    // Once the current type is deleted, afterTypeDeleted writes the new first type into Tbltarol
    // and leaves that view posted in Browse state.
    m->afterTypeDeleted();
    t.first();
    EXPECT_EQ(open("Tbltarol").value("Kod").toInt(), t.value("Tipuskod").toInt());
    EXPECT_EQ(open("Tbltarol").state(), View::State::Browse);
}

TEST_F(MaintenanceTest, TakingAPartAsksOnlyOverAnExistingNumber)
{
    View& tar = open("Tbltarol");
    tar.first();
    tar.edit();
    // This module code makes activate() fill Tblmodulkarb with its rows.
    tar.setValue("Modulkod", "2100001");
    tar.post();
    m->activate();
    View& rows = open("Tblmodulkarb");
    ASSERT_GT(rows.recordCount(), 0);
    rows.edit();
    // A field holding only blanks counts as empty, so takePart writes into it without asking.
    rows.setValue("TSBSNR", "   ");
    messages.clear();
    EXPECT_TRUE(m->takePart("TSBSNR", "1801000"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(rows.value("TSBSNR").toString(), QStringLiteral("1801000"));
    messages.answer(false);
    // BSNR already holds a number, so takePart asks first. A no leaves the field unchanged and
    // returns false; a yes writes the number.
    EXPECT_FALSE(m->takePart("BSNR", "1801033"));
    EXPECT_EQ(messages.last(), QStringLiteral("Felül írja?"));
    EXPECT_NE(rows.value("BSNR").toString(), QStringLiteral("1801033"));
    messages.answer(true);
    EXPECT_TRUE(m->takePart("BSNR", "1801033"));
    EXPECT_EQ(rows.value("BSNR").toString(), QStringLiteral("1801033"));
    // Cancelling discards the edit left open on the module row.
    rows.cancel();
}

// start and step give the sort numbers in view order. Start 10 with step 5 gives 10, 15, 20, and a
// step of 0 counts up by 1, so start 1 gives 1, 2, 3.
struct SortCase {
    int start, step;
    QList<int> expected;
};
class TypeSortNumbers : public MasterDataTest, public ::testing::WithParamInterface<SortCase> {};
TEST_P(TypeSortNumbers, NumbersFollowTheFormerOrder)
{
    View& t = open("tbltipus");
    // three types, in an order that is not their codes' order
    t.first();
    // Removes every fixture type so that exactly the three added below remain.
    while (t.recordCount() > 0)
        t.deleteRecord();
    for (int code : {30, 10, 20})
        addRow("tbltipus", {{"Tipuskod", code}, {"Sorsz", 0}});
    // The order is read from the view, not from the codes, because renumber must follow the view's
    // order.
    QList<int> order;
    for (t.first(); !t.eof(); t.next())
        order.append(t.value("Tipuskod").toInt());
    SortNumbers::renumber(t, GetParam().start, GetParam().step);
    for (int i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(t.locate("Tipuskod", order[i]));
        EXPECT_EQ(t.value("Sorsz").toInt(), GetParam().expected[i]) << i;
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, TypeSortNumbers,
                         ::testing::Values(SortCase{10, 5, {10, 15, 20}}, SortCase{1, 0, {1, 2, 3}},
                                           SortCase{7, 1, {7, 8, 9}}));

TEST(MasterAccessPassword, DefaultThenChangedAndNeverStoredInClear)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("kelvar.ini"));
    AccessPassword pw(store);
    // Only the exact default is accepted: a case change, a trailing blank or an empty string is
    // refused.
    EXPECT_TRUE(pw.matches(AccessPassword::defaultPassword()));
    EXPECT_FALSE(pw.matches(AccessPassword::defaultPassword().toUpper()));
    EXPECT_FALSE(pw.matches(AccessPassword::defaultPassword() + " "));
    EXPECT_FALSE(pw.matches(QString()));
    EXPECT_EQ(AccessPassword::defaultPassword().size(), 3);

    EXPECT_FALSE(pw.change(QString()));
    // Empty and eleven-character passwords are refused.
    EXPECT_FALSE(pw.change("elevenchars"));
    ASSERT_TRUE(pw.change("Tajna9"));
    EXPECT_TRUE(pw.matches("Tajna9"));
    EXPECT_FALSE(pw.matches("tajna9"));
    EXPECT_FALSE(pw.matches(AccessPassword::defaultPassword()));
    QFile f(store.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The settings file text must never hold the password itself.
    EXPECT_FALSE(f.readAll().contains("Tajna9"));
    // the same password stored twice gives two different hashes (salted)
    const QString first = store.readText(AccessPassword::settingName());
    pw.change("Tajna9");
    EXPECT_NE(store.readText(AccessPassword::settingName()), first);

    // a damaged value lets nobody in
    store.writeText(AccessPassword::settingName(), "garbage");
    EXPECT_FALSE(pw.matches("Tajna9"));
    EXPECT_FALSE(pw.matches(AccessPassword::defaultPassword()));
    // reset() brings back the default password even after the stored value was damaged.
    pw.reset();
    EXPECT_TRUE(pw.matches(AccessPassword::defaultPassword()));
}

} // namespace
