/*
 * Tests for ManualParts come in two groups. The first is a parameterized table of chooseNumber
 * picks. The second is a fixture suite that types rows, transfers them into the partial summary
 * table, re-enables and clears the list against an installed database. The fixture seeds the part
 * list with two parts, builds ManualParts on the data module and the scripted message sink,
 * activates it, and only then empties the partial summary, so every test starts with nothing
 * booked. Tests enter rows through the rows view and read the booked sums back with SQL.
 */
#include "tests/app/conditions/customerstestsupport.h"
#include "conditions/manualparts.h"

using namespace dv;

namespace {

// One chooseNumber input with the expected pick; the two candidate numbers are always "A1" and
// "A2", passed by the test body.
struct NumberCase
{
    ManualParts::Kind kind;
    int pe;
    int kpe;
    const char* expected;
};

class ChooseNumber : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ChooseNumber, ByQuantityKind)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(ManualParts::chooseNumber(c.kind, "A1", "A2", c.pe, c.kpe), c.expected);
}

// By these rows, Pieces picks the first number only when pe < kpe (1,10 → A1; 10,1 and 5,5 → A2),
// Cartons only when pe > kpe, and AsTyped keeps the first number whatever the counts.
INSTANTIATE_TEST_SUITE_P(Kinds, ChooseNumber,
                         ::testing::Values(NumberCase{ManualParts::Kind::Pieces, 1, 10, "A1"},
                                           NumberCase{ManualParts::Kind::Pieces, 10, 1, "A2"},
                                           NumberCase{ManualParts::Kind::Pieces, 5, 5, "A2"},
                                           NumberCase{ManualParts::Kind::Cartons, 10, 1, "A1"},
                                           NumberCase{ManualParts::Kind::Cartons, 1, 10, "A2"},
                                           NumberCase{ManualParts::Kind::Cartons, 5, 5, "A2"},
                                           NumberCase{ManualParts::Kind::AsTyped, 1, 10, "A1"},
                                           NumberCase{ManualParts::Kind::AsTyped, 10, 1, "A1"}));

class ManualPartsTest : public InstalledTest
{
protected:
    void SetUp() override
    {
        InstalledTest::SetUp();
        View& parts = view("Tblarlista");
        // pieces cheaper by the piece number, a part with equal units
        addPart("M1", "M1K", 1, 10);
        // M2 has equal units, so both Pieces and Cartons book it under its second number, as the
        // 5,5 rows of the table above predict.
        addPart("M2", "M2K", 5, 5);
        // The refresh makes the two new parts visible before ManualParts is built and activated on
        // them.
        parts.refresh();
        manual = std::make_unique<ManualParts>(*dm, messages);
        manual->activate();
        // The partial summary is emptied after activation, so partial() reports -999 for any part
        // that was never booked.
        view("Tblreszossz").emptyTable();
    }
    void addPart(const QString& bsnr, const QString& bsnr2, int pe, int kpe)
    {
        View& parts = view("Tblarlista");
        parts.append();
        parts.setValue("BSNR", bsnr);
        parts.setValue("BSNR2", bsnr2);
        parts.setValue("PE", pe);
        parts.setValue("Kpe", kpe);
        parts.post();
    }
    // Enters one row as a user would: BSNR goes through setFromUser, which the first test shows
    // upper-cases "m1" to "M1" and refuses unknown codes by throwing Abort, while Db is set
    // directly.
    void type(const QString& bsnr, int db)
    {
        View& v = manual->rows();
        v.append();
        v.field("BSNR").setFromUser(bsnr);
        v.setValue("Db", db);
        v.post();
    }
    int partial(const QString& bsnr)
    {
        // coalesce turns "no matching row" into -999, so an unbooked part is told apart from a
        // booked sum of zero.
        return int(
            scalar("reszosszesit.db", "SELECT coalesce(sum(Darab), -999) FROM %T WHERE BSNR = ?", {bsnr}));
    }
    std::unique_ptr<ManualParts> manual;
};

TEST_F(ManualPartsTest, UnknownCodeIsRefused)
{
    int changes = 0;
    manual->rowsChanged = [&] { ++changes; };
    type("m1", 2);
    EXPECT_EQ(manual->rowCount(), 1);
    EXPECT_EQ(manual->rows().value("BSNR").toString(), "M1");
    // The refused code throws, shows the message and cancels the pending edit, so the row count
    // stays at 1.
    EXPECT_THROW(type("NOPE", 1), Abort);
    EXPECT_EQ(messages.last(), "Hibás kód!");
    EXPECT_FALSE(manual->rows().isEditing());
    EXPECT_EQ(manual->rowCount(), 1);
    EXPECT_EQ(manual->rowCountText(), "Recordok száma: 1");
    // At least once, not exactly once, because rowsChanged may fire more than once for one typed
    // row.
    EXPECT_GE(changes, 1);
}

TEST_F(ManualPartsTest, MinusCreatesANegativeRow)
{
    type("M1", 4);
    // The true flag books the typed quantity negated: 4 typed gives -4.
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::AsTyped, true));
    EXPECT_EQ(partial("M1"), -4);
}

TEST_F(ManualPartsTest, KindsBookUnderTheRightNumber)
{
    type("M1", 2);
    type("M2", 3);
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::Pieces, false));
    // After Pieces (2 and 3), Cartons adds M1K 2 and M2K 3 more, so M2K reaches 6; AsTyped then
    // adds 2 to M1, giving 4.
    EXPECT_EQ(partial("M1"), 2);  // pe < Kpe: its own number
    EXPECT_EQ(partial("M2K"), 3); // equal units: the second number
    // enable is needed between transfers; without it a transfer refuses, as the next test shows.
    manual->enable();
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::Cartons, false));
    EXPECT_EQ(partial("M1K"), 2);
    EXPECT_EQ(partial("M2K"), 6);
    manual->enable();
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::AsTyped, false));
    EXPECT_EQ(partial("M1"), 4);
    EXPECT_EQ(partial("M2"), 3);
}

TEST_F(ManualPartsTest, ASecondTransferNeedsAClick)
{
    type("M1", 2);
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::AsTyped, false));
    // Without enable the second transfer returns false and books nothing, so M1 stays at 2 until
    // the click.
    EXPECT_FALSE(manual->transfer(ManualParts::Kind::AsTyped, false));
    EXPECT_EQ(partial("M1"), 2);
    manual->enable();
    ASSERT_TRUE(manual->transfer(ManualParts::Kind::AsTyped, false));
    EXPECT_EQ(partial("M1"), 4);
    EXPECT_EQ(manual->rowCount(), 1); // the list stays
}

TEST_F(ManualPartsTest, BrisanjeEmptiesTheListOnlyOnYes)
{
    type("M1", 2);
    // The scripted answer replies to the confirmation; on no, clear returns false and leaves the
    // list as it is.
    messages.answer(false);
    EXPECT_FALSE(manual->clear());
    EXPECT_EQ(manual->rowCount(), 1);
    messages.answer(true);
    EXPECT_TRUE(manual->clear());
    EXPECT_EQ(manual->rowCount(), 0);
    // The confirmation is shown on both attempts, whatever the answer.
    EXPECT_EQ(messages.shown().count("Biztos törölni akarja?"), 2);
}

} // namespace
