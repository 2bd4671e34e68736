/*
 * Tests the pure stock rules and StockLedger without a data module: breaking cartons to cover a
 * shortage, withdrawal clamped at zero, list and narrowing checks, parsing limits from text, and
 * how the ledger shares one carton row and finds rows by number.
 */
#include "stock/stockledger.h"
#include "stock/stockrules.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Whole cartons only: 25 ordered with 3 in stock is 22 short, so three cartons of 10 give 30
// pieces, more than the shortage; zero or negative counts and empty cartons break nothing.
struct CartonCase {
    int ordered, inStock, perCarton, cartons;
    int expectCartons, expectPieces;
};

class CartonBreaking : public ::testing::TestWithParam<CartonCase> {};

TEST_P(CartonBreaking, CoversTheShortageAsFarAsTheCartonsGo)
{
    const CartonCase c = GetParam();
    const CartonBreak b = StockRules::breakCartons(c.ordered, c.inStock, c.perCarton, c.cartons);
    EXPECT_EQ(b.cartons, c.expectCartons);
    EXPECT_EQ(b.pieces, c.expectPieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, CartonBreaking,
                         ::testing::Values(CartonCase{25, 3, 10, 5, 3, 30},  // 22 short: 3 cartons
                                           CartonCase{25, 3, 10, 1, 1, 10},  // only one carton there
                                           CartonCase{20, 0, 10, 5, 2, 20},  // exact multiple
                                           CartonCase{25, 25, 10, 5, 0, 0},  // covered already
                                           CartonCase{25, 3, 0, 5, 0, 0},    // a carton of no pieces
                                           CartonCase{25, 3, 10, 0, 0, 0},   // no cartons
                                           CartonCase{25, 3, 10, -2, 0, 0}), // negative stock
                         [](const auto& info) {
                             const CartonCase& c = info.param;
                             return "ordered" + std::to_string(c.ordered) + "_has" + std::to_string(c.inStock) + "_per" +
                                    std::to_string(c.perCarton) + "_cartons" + std::to_string(c.cartons < 0 ? 0 : c.cartons) +
                                    (c.cartons < 0 ? "neg" : "");
                         });

// The first argument is the stock and the second the amount: 4 minus 10 stops at 0, while a
// receipt just adds.
TEST(StockRules, WithdrawalNeverGoesBelowZero)
{
    EXPECT_EQ(StockRules::afterWithdrawal(4, 10), 0);
    EXPECT_EQ(StockRules::afterWithdrawal(4, 4), 0);
    EXPECT_EQ(StockRules::afterWithdrawal(10, 4), 6);
    EXPECT_EQ(StockRules::afterReceipt(4, 10), 14);
}

TEST(StockRules, NarrowingsAndTheirLimits)
{
    EXPECT_TRUE(StockRules::listAccepts(ListChoice::Available, 5, 5));
    EXPECT_FALSE(StockRules::listAccepts(ListChoice::Missing, 5, 5));
    EXPECT_TRUE(StockRules::listAccepts(ListChoice::Missing, 5, 4));
    EXPECT_TRUE(StockRules::narrowingAccepts(StockNarrowing::Below, 0, 0, 5));
    EXPECT_FALSE(StockRules::narrowingAccepts(StockNarrowing::Above, 0, 0, 5));
    // Only a whole number, surrounding spaces allowed, is read; empty text, letters, decimals and
    // values too large for an int all give 0.
    for (const auto& [text, value] : std::initializer_list<std::pair<const char*, int>>{
             {"5", 5}, {" 12 ", 12}, {"", 0}, {"abc", 0}, {"3.5", 0}, {"99999999999", 0}})
        EXPECT_EQ(StockRules::limitFromText(QString::fromLatin1(text)), value) << text;
}

// Two positions break from the same carton article one after the other.
TEST(StockLedger, PositionsSharingACartonTakeTurns)
{
    // Both positions are 25 short and share a row of 4 cartons of 10: A takes three cartons for 30
    // pieces and B gets the last one, 10 pieces.
    StockLedger l;
    l.positions = {{"A", 25, 0, 1, "BOX", false}, {"B", 25, 0, 1, "BOX", false}};
    l.stock = {{1, "BOX", 4, 10, false}};
    l.activate(BookingMode::Withdrawal);
    EXPECT_EQ(l.stock[l.entryOf("BOX")].quantity, 0);
    EXPECT_EQ(l.positions[0].inStock, 30);
    EXPECT_EQ(l.positions[1].inStock, 10);
}

// The row of a number is its first row, and lookups follow rows appended or replaced by the caller.
TEST(StockLedger, EntryOfFollowsTheRows)
{
    // Lookups return the first matching index or -1 and reflect the current list after an append
    // or a replacement; ensureEntry appends a missing number and returns its new index, 4 after
    // four rows.
    StockLedger l;
    l.stock = {{1, "A", 1, 1, false}, {2, "B", 2, 1, false}, {3, "A", 3, 1, false}};
    EXPECT_EQ(l.entryOf("A"), 0);
    EXPECT_EQ(l.entryOf("C"), -1);
    l.stock.append({4, "C", 4, 1, false});
    EXPECT_EQ(l.entryOf("C"), 3);
    l.stock = {{5, "X", 1, 1, false}, {6, "Y", 1, 1, false}, {7, "Z", 1, 1, false}, {8, "C", 1, 1, false}};
    EXPECT_EQ(l.entryOf("A"), -1);
    EXPECT_EQ(l.entryOf("Y"), 1);
    EXPECT_EQ(l.ensureEntry("N"), 4);
    EXPECT_EQ(l.entryOf("N"), 4);
}

} // namespace
