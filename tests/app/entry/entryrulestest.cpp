// The entry rules that are plain functions of their inputs: size limits, RAB limits, type filter,
// picture names, gear flags.
#include "entry/entryrules.h"

#include <gtest/gtest.h>

using namespace dv::entryrules;

namespace {

// name becomes the gtest parameter name through the lambda in the instantiation, so it must be
// unique and contain only letters, digits and underscores.
struct SizeCase {
    const char* name;
    SizeLimitInput in;
    SizeLimits expected;
};

class EntrySizeLimits : public testing::TestWithParam<SizeCase> {};

// Width and height thresholds show up as neighbouring cases. Type 40 with cbr at width 331 raises
// the lowest height to 310, while 330 keeps 300. Type 50 jumps from 510 at width 900 to 785 at
// 901.
TEST_P(EntrySizeLimits, AppliesTheRowsInOrder)
{
    const SizeCase& c = GetParam();
    // Every case starts from the same base: width 300 to 1600, height 300 to 2400. A case where no
    // row applies, such as T1_hinge1_base, gets the base back unchanged. Rows run in order, and a
    // later one overrides an earlier one: type 2 with cb alone gives a lowest height of 290, but
    // with cbr also set the later row gives 470.
    const SizeLimits r = sizeLimits({300, 1600, 300, 2400}, c.in);
    EXPECT_EQ(r.minWidth, c.expected.minWidth);
    EXPECT_EQ(r.maxWidth, c.expected.maxWidth);
    EXPECT_EQ(r.minHeight, c.expected.minHeight);
    EXPECT_EQ(r.maxHeight, c.expected.maxHeight);
}

// in: type, hinge, material, cb, cbr, width; expected: min/max width, min/max height.
INSTANTIATE_TEST_SUITE_P(Rows, EntrySizeLimits, testing::Values(
    SizeCase{"T1_hinge2", {1, 2, 0, false, false, 800}, {350, 1400, 480, 2400}},
    SizeCase{"T8_hinge2_keepsHeight", {8, 2, 0, false, false, 800}, {350, 1400, 300, 2400}},
    SizeCase{"T1_hinge1_base", {1, 1, 0, false, false, 800}, {300, 1600, 300, 2400}},
    SizeCase{"T4_cbr", {4, 1, 0, false, true, 800}, {480, 1600, 470, 2400}},
    SizeCase{"T2_cbr_row5Wins", {2, 1, 0, true, true, 800}, {300, 1600, 470, 2400}},
    SizeCase{"T6_cb", {6, 1, 0, true, false, 800}, {300, 1600, 480, 2400}},
    SizeCase{"T1_cbr_excluded", {1, 1, 0, false, true, 800}, {300, 1600, 300, 2400}},
    SizeCase{"T86_cb", {86, 1, 0, true, false, 800}, {300, 1600, 470, 2400}},
    SizeCase{"T9_alu", {9, 1, 2, false, false, 800}, {355, 1000, 300, 2400}},
    SizeCase{"T4_alu", {4, 1, 2, false, false, 800}, {400, 1600, 300, 2400}},
    SizeCase{"T71_h0_alu", {71, 0, 2, false, false, 800}, {300, 1600, 300, 2400}},
    SizeCase{"T72_h0_plastic", {72, 0, 0, false, false, 800}, {300, 2000, 300, 2400}},
    SizeCase{"T73_h2_wood", {73, 2, 1, false, false, 800}, {300, 2000, 300, 2400}},
    SizeCase{"T71_h1_alu", {71, 1, 2, false, false, 800}, {300, 2000, 300, 2400}},
    SizeCase{"T71_h1_plastic_base", {71, 1, 0, false, false, 800}, {300, 1600, 300, 2400}},
    SizeCase{"T2_cbOnly", {2, 1, 0, true, false, 800}, {300, 1600, 290, 2400}},
    SizeCase{"T40_w331_cbr", {40, 1, 0, false, true, 331}, {300, 1600, 310, 2400}},
    SizeCase{"T40_w330_cbr", {40, 1, 0, false, true, 330}, {300, 1600, 300, 2400}},
    SizeCase{"T40_h2", {40, 2, 0, false, false, 800}, {380, 1650, 460, 3000}},
    SizeCase{"T41_noCbr", {41, 1, 0, false, false, 800}, {300, 1600, 410, 2400}},
    SizeCase{"T41_h2_plastic", {41, 2, 0, false, false, 800}, {380, 1650, 460, 3000}},
    SizeCase{"T41_h2_wood", {41, 2, 1, false, false, 800}, {380, 1650, 601, 2400}},
    SizeCase{"T50_w901", {50, 1, 0, true, false, 901}, {300, 1600, 785, 2400}},
    SizeCase{"T50_w900_cb", {50, 1, 0, true, false, 900}, {300, 1600, 510, 2400}},
    SizeCase{"T51_w900_cb", {51, 1, 0, true, false, 900}, {300, 1600, 575, 2400}},
    SizeCase{"T51_w901_cb", {51, 1, 0, true, false, 901}, {300, 1600, 785, 2400}},
    SizeCase{"T80", {80, 1, 0, false, false, 800}, {300, 1600, 310, 2400}},
    SizeCase{"T80_cb", {80, 1, 0, true, false, 800}, {300, 1600, 260, 2400}},
    SizeCase{"T81_cbr", {81, 1, 0, false, true, 800}, {300, 1600, 310, 2400}},
    SizeCase{"T91_wood", {91, 1, 1, false, false, 800}, {305, 1600, 310, 2400}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// lower and upper are checked separately from text. For most rows upper is one above the number in
// text (2360 against 2361). The exceptions: type 23 in material 3 allows 10012 against 10000, and
// types 60 and 48 allow 13401 while showing a smaller number.
struct RabCase {
    int type;
    int material;
    int hinge;
    const char* text;
    int lower;
    int upper;
};

class EntryRabLimits : public testing::TestWithParam<RabCase> {};

TEST_P(EntryRabLimits, TextAndBounds)
{
    const RabCase& c = GetParam();
    const RabLimits r = rabLimits(c.type, c.material, c.hinge);
    EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    EXPECT_EQ(r.lower, c.lower);
    EXPECT_EQ(r.upper, c.upper);
}

INSTANTIATE_TEST_SUITE_P(Types, EntryRabLimits, testing::Values(
    RabCase{52, 0, 1, "927  -    2360", 927, 2361},
    RabCase{53, 1, 0, "927  -    2360", 927, 2361},
    RabCase{1, 0, 1, "500 -    2360", 500, 2361},
    RabCase{70, 0, 1, "500 -    2360", 500, 2361},
    RabCase{24, 0, 1, "=< 6700", 1330, 6701},
    RabCase{24, 2, 1, "=< 6700", 1330, 6701},
    RabCase{24, 1, 1, "=< 13400", 1330, 13401},
    RabCase{23, 3, 2, "=< 10000", 1330, 10012},
    RabCase{23, 4, 2, "=< 19872", 1330, 19873},
    RabCase{23, 1, 0, "=< 6700", 1330, 6701},
    RabCase{23, 1, 2, "=< 13400", 1330, 13401},
    RabCase{3, 1, 1, "=< 6700", 1330, 6701},
    RabCase{60, 1, 1, "=<7000", 500, 13401},
    RabCase{48, 1, 1, "=< 6700", 1330, 13401},
    RabCase{65, 0, 1, "=< 6700", 500, 6701}));

// offered tells whether candidate appears in the type list. That depends on the current type, the
// material and the first basic setting, brel. With brel, type 1 is offered 86 and 92 but not 85 or
// 93. Material 2 removes 3 and 23 while keeping 71 and 93.
struct FilterCase {
    int candidate;
    int type;
    int material;
    bool brel;
    bool offered;
};

class EntryTypeFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(EntryTypeFilter, Offers)
{
    const FilterCase& c = GetParam();
    // The streamed text is printed only on failure and names the pair being checked.
    EXPECT_EQ(typeOffered(c.candidate, c.type, c.material, c.brel), c.offered)
        << "candidate " << c.candidate << " for type " << c.type;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryTypeFilter, testing::Values(
    FilterCase{86, 1, 0, true, true}, FilterCase{92, 1, 0, true, true}, FilterCase{85, 1, 0, true, false},
    FilterCase{93, 1, 0, true, false}, FilterCase{1, 86, 0, true, false},
    FilterCase{24, 23, 0, false, false}, FilterCase{1, 23, 0, false, true}, FilterCase{65, 23, 0, false, true},
    FilterCase{60, 65, 0, false, false}, FilterCase{23, 24, 0, false, false}, FilterCase{65, 77, 0, false, false},
    FilterCase{1, 24, 2, false, true}, FilterCase{24, 61, 0, false, true},
    FilterCase{1, 1, 2, false, true}, FilterCase{3, 1, 2, false, false}, FilterCase{71, 1, 2, false, true},
    FilterCase{93, 1, 2, false, true}, FilterCase{23, 1, 2, false, false},
    FilterCase{24, 1, 1, false, false}, FilterCase{3, 1, 1, false, true}, FilterCase{24, 1, 0, false, true}));

// The name starts with the type code and the direction digit, and a further part follows for some
// arguments only. For example, (24, 1, 1) gives 2411.bmp, while (1, 1, 2) gives 11.bmp and (61, 0,
// 0) gives 610.bmp.
TEST(EntryPicture, FileNameCarriesDirectionAndScheme)
{
    EXPECT_EQ(pictureFileName(24, 1, 1), QStringLiteral("2411.bmp"));
    EXPECT_EQ(pictureFileName(3, 0, 1), QStringLiteral("3001.bmp"));
    EXPECT_EQ(pictureFileName(1, 0, 0), QStringLiteral("10.bmp"));
    EXPECT_EQ(pictureFileName(1, 1, 2), QStringLiteral("11.bmp"));
    EXPECT_EQ(pictureFileName(23, 1, 4), QStringLiteral("2314.bmp"));
    EXPECT_EQ(pictureFileName(77, 0, 2), QStringLiteral("7702.bmp"));
    EXPECT_EQ(pictureFileName(61, 0, 0), QStringLiteral("610.bmp"));
}

// The results are bit sets: the first lock picks 8 over 4 and the second picks 2 over 1. So 5 is 4
// + 1, and 10 is 8 + 2.
TEST(EntryGearFlags, FromRodLocks)
{
    EXPECT_EQ(gearFlags(false, false), 5);
    EXPECT_EQ(gearFlags(false, true), 6);
    EXPECT_EQ(gearFlags(true, false), 9);
    EXPECT_EQ(gearFlags(true, true), 10);
}

// Each named set is pinned with codes on both sides of its edges, for example 22 and 23, 27 and
// 28, or 70 and 71 for the RAB input set.
TEST(EntryTypeSets, NamedSets)
{
    for (int t : {3, 23, 27, 48, 49, 52, 54, 60, 70, 75, 77})
        EXPECT_TRUE(isRabInputType(t)) << t;
    for (int t : {1, 22, 28, 50, 51, 55, 59, 71, 78})
        EXPECT_FALSE(isRabInputType(t)) << t;
    EXPECT_TRUE(isSchemeType(69));
    EXPECT_FALSE(isSchemeType(70));
    EXPECT_FALSE(isSchemeType(52));
    EXPECT_TRUE(isLargeRabType(77));
    EXPECT_FALSE(isLargeRabType(60));
}

} // namespace
