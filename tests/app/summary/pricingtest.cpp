// Position pricing, list totals and their text, missing parts.
#include "tests/app/summary/installedsummary.h"
#include "summary/positionpricing.h"
#include "summary/summarypricing.h"
#include "summary/totalstext.h"
#include "data/engine/view.h"

using namespace dv;

namespace {

// Each case pairs one set of inputs and conditions with the five values expected back. Its name
// becomes the generated test's name through the lambda that ends the suite, so a failure shows as,
// for example, Cases/PositionPricingTest.FixedPrice.
struct PriceCase
{
    const char* name;
    PriceInputs in;
    PriceConditions c;
    PositionValues expected;
};

class PositionPricingTest : public ::testing::TestWithParam<PriceCase>
{
};

TEST_P(PositionPricingTest, ComputesTheFiveValues)
{
    const PriceCase& c = GetParam();
    // compute is called statically with no database, so these cases check the arithmetic alone.
    // SummaryPricingTest below checks that the installed views reach the same numbers.
    const PositionValues v = PositionPricing::compute(c.in, c.c);
    // The worked example traces as 2.50 less 20 % = 2.00, then 4 × 2.00 × 1.10 × 0.95 = 8.36, then
    // 8.36 × 117 = 978.12, then 2.00 × 117 = 234, and finally 4 × 0.3 = 1.2. The 1e-9 tolerance
    // absorbs the binary rounding of such products.
    EXPECT_NEAR(v.ar, c.expected.ar, 1e-9);
    EXPECT_NEAR(v.ar2, c.expected.ar2, 1e-9);
    EXPECT_NEAR(v.ear, c.expected.ear, 1e-9);
    EXPECT_NEAR(v.ear2, c.expected.ear2, 1e-9);
    // SecondPriceWhenCartonIsLarger expects 4.0 rather than the 5.0 price: 2 × 4 = 8, 8 × 260 =
    // 2080 and 4 × 260 = 1040. QuantityZeroKeepsTheUnitPrice keeps 2.00 and 2.00 × 260 = 520,
    // while the values scaled by the quantity fall to 0.
    EXPECT_NEAR(v.gew, c.expected.gew, 1e-9);
}

// PriceInputs: quantity, pe, kpe, price, secondPrice, fixedPrice, weight, discount
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionPricingTest,
    ::testing::Values(PriceCase{"WorkedExample",
                                {4, 1, 1, 2.50, 0, 0, 0.3, 20},
                                {10, 5, 117},
                                {8.36, 978.12, 2.00, 234, 1.2}},
                      // fixed price: no group discount, surcharge and extra discount still apply to ar
                      PriceCase{"FixedPrice",
                                {3, 2, 2, 5.0, 0, 9.00, 1, 30},
                                {10, 5, 100},
                                {2 * 3 * 9.0 * 1.1 * 0.95, 2 * 3 * 9.0 * 1.1 * 0.95 * 100, 9.0, 900, 6}},
                      PriceCase{"SecondPriceWhenCartonIsLarger",
                                {2, 1, 10, 5.0, 4.0, 0, 0, 0},
                                {0, 0, 260},
                                {8, 2080, 4, 1040, 0}},
                      PriceCase{"QuantityZeroKeepsTheUnitPrice",
                                {0, 1, 1, 2.5, 0, 0, 0.3, 20},
                                {0, 0, 260},
                                {0, 0, 2.0, 520, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// One amount and the exact text expected for it when the separator is a comma.
struct TextCase
{
    double sum;
    const char* text;
};
class TotalsTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TotalsTextTest, FormatsLikeTheStatusBar)
{
    EXPECT_EQ(TotalsText::format(GetParam().sum, QLatin1Char(',')), QString::fromUtf8(GetParam().text));
}

// The cases fix the format. Spaces group thousands. At most two decimals are kept, and trailing
// zeros are dropped ("1 234,5", and "0" for zero). A space follows the minus sign. Exact halves go
// to the even digit: 0.125 gives "0,12" and 0.375 gives "0,38". Names use the index because a
// double cannot form a test name.
INSTANTIATE_TEST_SUITE_P(Cases, TotalsTextTest,
                         ::testing::Values(TextCase{999.0, "999"}, TextCase{1000.0, "1 000"},
                                           TextCase{1234567.891, "1 234 567,89"}, TextCase{-123.5, "- 123,5"},
                                           TextCase{1234.5, "1 234,5"}, TextCase{0.125, "0,12"},
                                           TextCase{0.375, "0,38"}, TextCase{12345678.9, "12 345 678,9"},
                                           TextCase{0.0, "0"}, TextCase{978.12, "978,12"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class SummaryPricingTest : public test::InstalledSummary
{
};

TEST_F(SummaryPricingTest, ViewsAndTotalsPriceTheWorkedExample)
{
    // TP1 gets the worked example's 2.50 and 0.3. The trailing 7 is the PG whose discount row the
    // next statement sets to 20.
    addPart("TP1", 2.50, 1, 1, 0.3, 7);
    exec("rabat.db", "UPDATE $T SET Rab = 20 WHERE PG = 7");
    // This condition row holds the worked example's 10, 5 and 117, so the view must reproduce the
    // five parameterised numbers.
    exec("tarolo.DB", "UPDATE $T SET Grupp5 = 10, Grupp1 = 5, Arfolyam = 117");
    // The partial list holds TP1 × 4, the worked example's quantity, as its only row, so first()
    // lands on it.
    setSummary("reszosszesit.db", {{"TP1", 4}});

    View& v = dm->view("Tblreszossz");
    v.open();
    v.first();
    EXPECT_NEAR(v.value("ar").toDouble(), 8.36, 1e-9);
    EXPECT_NEAR(v.value("ar2").toDouble(), 978.12, 1e-9);
    EXPECT_NEAR(v.value("ear").toDouble(), 2.00, 1e-9);
    EXPECT_NEAR(v.value("ear2").toDouble(), 234, 1e-9);
    EXPECT_NEAR(v.value("gew").toDouble(), 1.2, 1e-9);

    // With a single position, the list totals equal that position's values, and they format as the
    // status bar text does.
    const ListTotals t = SummaryPricing::totals(engine, SummaryList::Partial);
    EXPECT_EQ(TotalsText::format(t.ar, ','), "8,36");
    EXPECT_EQ(TotalsText::format(t.ar2, ','), "978,12");
}

TEST_F(SummaryPricingTest, MissingPartIsReportedAndRemoved)
{
    addPart("TP1", 1.0, 1, 1, 0, 7);
    setSummary("osszesit.db", {{"TP1", 2}, {"NOSUCH", 3}});
    // The unknown part is still returned, flagged as missing rather than dropped, so the caller
    // can report it.
    const QList<PricedPosition> p = SummaryPricing::positions(engine, SummaryList::Order);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].missing); // ordered by part: NOSUCH first
    EXPECT_FALSE(p[1].missing);

    View& v = dm->view("tblkigyujt");
    v.open();
    ASSERT_TRUE(v.locate("BSNR", "NOSUCH"));
    // An unpriceable row reads null rather than zero, so it cannot pass for a free part.
    EXPECT_TRUE(v.value("ar").isNull());

    // The return value is the count removed. One message is appended, built from the view name,
    // the part and its quantity.
    EXPECT_EQ(SummaryPricing::removeMissing(engine, SummaryList::Order, messages), 1);
    EXPECT_EQ(messages.last(),
              QString::fromUtf8("tblkigyujt:  Artikl vee postoji!\nNOSUCH  ->  3\nAz alkatrész "
                                "automatikusan törlődik!"));
    // rows maps each part to its quantity; only TP1 × 2 is left in the file.
    EXPECT_EQ(rows("osszesit.db"), (QMap<QString, qint64>{{"TP1", 2}}));
}

} // namespace

namespace {

// A part the maker no longer delivers has its group raised by 100 (3101002 of group 3 to 103), which
// has no discount row: its values cannot be computed, so it is reported and removed, never priced
// without its discount.
TEST_F(SummaryPricingTest, PartWhoseGroupHasNoDiscountRowIsReportedAndRemoved)
{
    addPart("TP1", 1.0, 1, 1, 0, 7);
    addPart("GONE", 3.28, 1, 1, 0, 7);
    // Deleting the discount row of PG 107 creates the case described above.
    exec("rabat.db", "DELETE FROM $T WHERE PG = 107");
    // GONE was added under 7, like TP1, and is moved to 107, which is 7 + 100.
    exec("arlista.db", "UPDATE $T SET Grupp = 107 WHERE BSNR = 'GONE'");
    setSummary("reszosszesit.db", {{"TP1", 2}, {"GONE", 4}});

    const QList<PricedPosition> p = SummaryPricing::positions(engine, SummaryList::Partial);
    ASSERT_EQ(p.size(), 2);
    // Positions are sorted by part, and "GONE" sorts before "TP1", so the missing flag is on the
    // first.
    EXPECT_TRUE(p[0].missing);
    EXPECT_FALSE(p[1].missing);
    View& v = dm->view("Tblreszossz");
    v.open();
    ASSERT_TRUE(v.locate("BSNR", "GONE"));
    // The row reads null, just as a part absent from the price list does, even though GONE itself
    // is still listed.
    EXPECT_TRUE(v.value("ar").isNull());

    EXPECT_EQ(SummaryPricing::removeMissing(engine, SummaryList::Partial, messages), 1);
    // This time the message names the partial view, because the removal ran on
    // SummaryList::Partial.
    EXPECT_EQ(messages.last(), QString::fromUtf8("Tblreszossz:  Artikl vee postoji!\nGONE  ->  4\nAz alkatrész "
                                                 "automatikusan törlődik!"));
    EXPECT_EQ(rows("reszosszesit.db"), (QMap<QString, qint64>{{"TP1", 2}}));
}

} // namespace
