/*
 * Tests StockKeeping on the shared stock fixture, where summary() sets the ordered quantity per
 * part, stock() the stock rows, and stockOf and keszetOf read them back, -1 meaning no row. Each
 * test builds a StockKeeping on the data module, activates it in a booking mode and checks stock
 * and copied values. Activation in Withdrawal breaks cartons to cover shortages, and withdraw or
 * add books at most once per activation.
 */
#include "stock/stockkeeping.h"
#include "tests/app/stock/stocktestsupport.h"

using namespace dv;

namespace {

using StockKeepingTest = test::StockFixture;

// With the fixture's data each C1 carton holds 10 P1 pieces: ordered 25 with 3 in stock is 22
// short, so three cartons go, 5 becomes 2 and 3 becomes 33; with one carton only 10 pieces come.
struct BreakCase {
    int cartons;          // C1 in stock
    int expectCartons;    // C1 after activation
    int expectPieces;     // P1 after activation
};

class CartonActivation : public test::StockFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CartonActivation, WithdrawalModeBreaksCartonsOfShortPieceParts)
{
    const BreakCase c = GetParam();
    summary("P1;25\n");
    stock(QStringLiteral("P1;3\nC1;%1\n").arg(c.cartons));
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Withdrawal);
    EXPECT_EQ(stockOf("C1"), c.expectCartons);
    EXPECT_EQ(stockOf("P1"), c.expectPieces);
    // Activation copies the stock, after breaking, into the keszlet value.
    EXPECT_EQ(keszetOf("P1"), c.expectPieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, CartonActivation,
                         ::testing::Values(BreakCase{5, 2, 33}, BreakCase{1, 0, 13}, BreakCase{0, 0, 3}),
                         [](const auto& info) { return "cartons" + std::to_string(info.param.cartons); });

TEST_F(StockKeepingTest, OnlyPieceParts_WithACartonRow_AreBrokenAndOnlyOnWithdrawal)
{
    summary("P2;25\nP3;25\n");
    stock("P2;3\nP3;3\nC1;5\n");
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Withdrawal);
    EXPECT_EQ(stockOf("P2"), 3); // carton C2 has no stock row
    EXPECT_EQ(stockOf("P3"), 3); // sold by 5, not by the piece
    EXPECT_EQ(stockOf("C1"), 5);
    EXPECT_EQ(stockOf("C2"), -1);

    // Receipt mode breaks no cartons even though P1 is 22 short.
    summary("P1;25\n");
    stock("P1;3\n");
    keeping.activate(BookingMode::Receipt);
    EXPECT_EQ(stockOf("C1"), 5);
    EXPECT_EQ(stockOf("P1"), 3);
    EXPECT_EQ(keszetOf("P1"), 3);
}

// Activation adds a zero row for each ordered part without one, so the stock table ends with two
// rows.
TEST_F(StockKeepingTest, ActivationCreatesZeroRowsAndCopiesTheStock)
{
    summary("P1;2\nP4;6\n");
    stock("P1;9\n");
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Receipt);
    EXPECT_EQ(stockOf("P4"), 0);
    EXPECT_EQ(keszetOf("P4"), 0);
    EXPECT_EQ(keszetOf("P1"), 9);
    EXPECT_EQ(dm->view("Tblkeszlet").recordCount(), 2);
}

// Withdrawal clamps at zero: P1 goes from 4 to 0, not -6, and P4 from 5 to 2; a second withdraw is
// refused until the next activation.
TEST_F(StockKeepingTest, WithdrawalStopsAtZeroAndBooksOncePerActivation)
{
    summary("P1;10\nP4;3\n");
    stock("P1;4\nP4;5\n");
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Withdrawal);
    ASSERT_TRUE(keeping.canWithdraw());
    EXPECT_TRUE(keeping.withdraw());
    EXPECT_EQ(stockOf("P1"), 0);
    EXPECT_EQ(stockOf("P4"), 2);
    EXPECT_EQ(keszetOf("P1"), 0);
    EXPECT_EQ(keszetOf("P4"), 2);
    EXPECT_FALSE(keeping.canWithdraw());
    EXPECT_FALSE(keeping.withdraw());
    EXPECT_EQ(stockOf("P4"), 2);

    // add books the full ordered quantities, 0+10 and 2+3, again only once per activation.
    EXPECT_TRUE(keeping.add());
    EXPECT_EQ(stockOf("P1"), 10);
    EXPECT_EQ(stockOf("P4"), 5);
    EXPECT_FALSE(keeping.add());

    keeping.activate(BookingMode::Withdrawal);
    EXPECT_TRUE(keeping.withdraw());
    EXPECT_EQ(stockOf("P1"), 0);
}

// Receipt adds the order to stock, 4+10=14, and creates the missing P4 row holding 3.
TEST_F(StockKeepingTest, ReceiptAddsTheOrderAndCreatesMissingRows)
{
    summary("P1;10\nP4;3\n");
    stock("P1;4\n");
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Receipt);
    EXPECT_TRUE(keeping.add());
    EXPECT_EQ(stockOf("P1"), 14);
    EXPECT_EQ(stockOf("P4"), 3);
    EXPECT_EQ(keszetOf("P4"), 3);
}

// P3 (3 of 3) and P4 (8 of 1) are available and only P1 (4 of 10) is missing, so the list shows 3,
// 2 and 1 rows.
TEST_F(StockKeepingTest, TheListShowsAllAvailableOrMissingPositions)
{
    summary("P1;10\nP3;3\nP4;1\n");
    stock("P1;4\nP3;3\nP4;8\n");
    StockKeeping keeping(*dm);
    keeping.activate(BookingMode::Receipt);
    View& list = dm->view("Tblkeszlet2");
    const QList<std::pair<ListChoice, int>> cases{{ListChoice::All, 3}, {ListChoice::Available, 2}, {ListChoice::Missing, 1}};
    for (const auto& [choice, rows] : cases) {
        keeping.setListChoice(choice);
        EXPECT_EQ(list.recordCount(), rows) << int(choice);
    }
    keeping.setListChoice(ListChoice::Missing);
    list.first();
    EXPECT_EQ(list.value("BSNR").toString(), "P1");
    EXPECT_EQ(list.value("keszlet").toInt(), 4);
}

} // namespace
