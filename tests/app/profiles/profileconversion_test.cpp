/*
 * GoogleTest suite for ProfileConversion and ConversionSession, built on ProfileFixture. A
 * conversion rewrites each reference part in a summary table, partial or total, to the part the
 * chosen profile's sheet holds at the same position, merging rows that end on the same number. It
 * also clears that summary's flag in Tbltarol and stores the profile under "profil" in settings.
 * The tests shrink the reference data to one position with referenceAtoB, fill a summary, convert
 * it and read the table back as a map of part to quantity. ConversionSession tests cover which
 * profiles are offered for a material and how cancel and apply change the current profile.
 */
#include "profiles/conversionsession.h"
#include "profiles/profileconversion.h"
#include "tests/app/profiles/profilefixture.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using Summary = ProfileConversion::Summary;
using Rows = QMap<QString, int>;

class ConversionTest : public ::testing::Test, public test::ProfileFixture {
protected:
    void SetUp() override
    {
        // Stops the test at once if the fixture's install failed.
        ASSERT_TRUE(ok);
        View& t = dm->view("Tbltarol");
        t.first();
        t.edit();
        // Both flags are set so each test can see which one a conversion clears and which it
        // leaves.
        t.setValue("KR", true);
        t.setValue("Konv", true);
        t.post();
    }
    void fillSummary(Summary which, const Rows& content)
    {
        const QString file = ProfileConversion::summaryFile(which);
        // Every row is deleted first, so the summary holds exactly the given content.
        exec(file, "DELETE FROM %1");
        for (auto it = content.begin(); it != content.end(); ++it)
            exec(file, "INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)", {it.key(), it.value()});
    }
    Rows summary(Summary which)
    {
        // Read into a QMap, so the comparison ignores row order; two rows with the same BSNR would
        // collapse into one entry.
        Rows out;
        for (const auto& r : rows(ProfileConversion::summaryFile(which), "SELECT BSNR, Darab FROM %1", {},
                                  {FieldType::Text, FieldType::Integer}))
            out.insert(r[0].toString(), r[1].toInt());
        return out;
    }
    // One reference position only: A in the reference profile, B in profile 2.
    void referenceAtoB()
    {
        // Only position 1 is kept in the reference table and in the sheets; profile 3 also holds A
        // there, so converting with profile 3 changes no number.
        exec("converter.DB", "DELETE FROM %1 WHERE Sorsz > 1");
        exec("converter.DB", "UPDATE %1 SET REHAU = 'A', ACTUAL = 'A' WHERE Sorsz = 1");
        exec("Profil.db", "DELETE FROM %1 WHERE Sorsz > 1");
        exec("Profil.db", "UPDATE %1 SET Bsnr = 'B' WHERE Ind = 2");
        exec("Profil.db", "UPDATE %1 SET Bsnr = 'A' WHERE Ind = 3");
    }
    bool flag(const char* name)
    {
        View& t = dm->view("Tbltarol");
        t.first();
        // Flags are read from the first Tbltarol row, the one SetUp set.
        return t.value(name).toBool();
    }
};

struct MergeCase {
    const char* name;
    int profile;
    Rows before;
    Rows after;
};

class ConversionMergeTest : public ConversionTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(ConversionMergeTest, ReferencePartsEndUnderTheProfileNumber)
{
    referenceAtoB();
    const MergeCase& c = GetParam();
    // Both summary kinds run the same case one after the other, each with its own fill.
    for (Summary which : {Summary::Partial, Summary::Total}) {
        fillSummary(which, c.before);
        const auto r = ProfileConversion::convertSummary(*ctx, which, c.profile);
        EXPECT_EQ(summary(which), c.after) << int(which);
        // exchanged is true for any nonzero profile, even when no number changed, as in the
        // B2StaysB2 and profile 3 cases.
        EXPECT_EQ(r.exchanged, c.profile != 0);
        EXPECT_FALSE(flag(which == Summary::Partial ? "KR" : "Konv"));
        EXPECT_EQ(settings->readInteger("profil"), c.profile);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionMergeTest,
    ::testing::Values(MergeCase{"A3B2MergeIntoB5", 2, {{"A", 3}, {"B", 2}, {"C", 1}}, {{"B", 5}, {"C", 1}}},
                      MergeCase{"A3BecomesB3", 2, {{"A", 3}}, {{"B", 3}}},
                      MergeCase{"B2StaysB2", 2, {{"B", 2}}, {{"B", 2}}},
                      MergeCase{"ActualEqualsRehauChangesNothing", 3, {{"A", 3}, {"B", 2}}, {{"A", 3}, {"B", 2}}},
                      MergeCase{"ProfileZeroOnlyClearsTheFlag", 0, {{"A", 3}, {"B", 2}}, {{"A", 3}, {"B", 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversionTest, StarPositionsBecomeStarRows)
{
    // profile 5 holds "*" at positions 16 and 17
    const auto ref = rows("converter.DB", "SELECT REHAU FROM %1 WHERE Sorsz IN (15, 16, 17) ORDER BY Sorsz", {}, {FieldType::Text});
    fillSummary(Summary::Partial, {{ref[1][0].toString(), 2}, {ref[2][0].toString(), 4}});
    messages.clear();
    ProfileConversion::convertSummary(*ctx, Summary::Partial, 5);
    // Both parts land on "*" in profile 5, so their quantities 2 and 4 merge into one row of 6.
    EXPECT_EQ(summary(Summary::Partial), (Rows{{"*", 6}}));
    // the user is told which reference parts went into the one "*" row
    const QStringList parts{ref[1][0].toString() + "  ->  2", ref[2][0].toString() + "  ->  4"};
    QStringList sorted = parts;
    sorted.sort();
    EXPECT_TRUE(messages.shown().contains(ProfileConversion::unfilledWarning(sorted)))
        << messages.shown().join(" | ").toStdString();

    // a single unfilled part keeps its quantity in the "*" row and needs no warning
    fillSummary(Summary::Partial, {{ref[1][0].toString(), 2}});
    messages.clear();
    ProfileConversion::convertSummary(*ctx, Summary::Partial, 5);
    EXPECT_EQ(summary(Summary::Partial), (Rows{{"*", 2}}));
    for (const QString& m : messages.shown())
        EXPECT_FALSE(m.startsWith("Alkatrész - nincs")) << m.toStdString();
}

TEST_F(ConversionTest, StockTakenIsKeptWhenRowsMerge)
{
    referenceAtoB();
    exec("osszesit.db", "DELETE FROM %1");
    // Keszet is summed along with Darab when A merges into B: 3 and 2 make 5, and 1 and 2 make 3.
    exec("osszesit.db", "INSERT INTO %1 (BSNR, Darab, Keszet) VALUES ('A', 3, 1), ('B', 2, 2)");
    ProfileConversion::convertSummary(*ctx, Summary::Total, 2);
    const auto r = rows("osszesit.db", "SELECT BSNR, Darab, Keszet FROM %1", {}, {FieldType::Text, FieldType::Integer, FieldType::Integer});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0], (QVariantList{"B", 5, 3}));
}

TEST_F(ConversionTest, AFailureLeavesEverythingAsItWas)
{
    referenceAtoB();
    fillSummary(Summary::Partial, {{"A", 3}});
    ProfileConversion::Options options;
    // The hook throws after the partial conversion, so the test can check that every earlier
    // change is undone.
    options.afterPartial = [] { throw DataError("wood exchange failed"); };
    EXPECT_THROW(ProfileConversion::convertSummary(*ctx, Summary::Partial, 2, options), DataError);
    EXPECT_EQ(summary(Summary::Partial), (Rows{{"A", 3}}));
    EXPECT_TRUE(flag("KR"));
    // ACTUAL in the reference table still holds A, and no profile was written to the settings.
    EXPECT_EQ(rows("converter.DB", "SELECT ACTUAL FROM %1", {}, {FieldType::Text})[0][0].toString(), "A");
    EXPECT_FALSE(settings->exists("profil"));
}

TEST_F(ConversionTest, WoodPartialRunsTheWoodExchangeInside)
{
    referenceAtoB();
    fillSummary(Summary::Partial, {{"A", 3}});
    ProfileConversion::Options options;
    int calls = 0;
    // When the hook runs, Tblreszossz must already show A converted to B.
    options.afterPartial = [&] {
        ++calls;
        View& p = dm->view("Tblreszossz");
        p.first();
        EXPECT_EQ(p.value("BSNR").toString(), "B"); // sees the converted rows
    };
    ProfileConversion::convertSummary(*ctx, Summary::Partial, 2, options);
    ProfileConversion::convertSummary(*ctx, Summary::Total, 2, options);
    // Only the partial conversion calls afterPartial, so the two conversions give a single call.
    EXPECT_EQ(calls, 1);
}

TEST_F(ConversionTest, MaterialRuleOffersWoodProfilesToWoodOnly)
{
    ConversionSession session(*dm);
    auto offered = session.open(Summary::Partial, ProfileConversion::WoodMaterial);
    QList<int> numbers;
    for (const auto& p : offered)
        numbers << p.number;
    EXPECT_EQ(numbers, (QList<int>{62, 63, 64, 65, 66}));
    EXPECT_EQ(session.currentProfile(), 64); // "Fa IV68 12/18", first by name

    offered = session.open(Summary::Partial, 0);
    numbers.clear();
    for (const auto& p : offered)
        numbers << p.number;
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(session.currentProfile(), 3); // "Aluplast Ideal 4000"

    // the same material again keeps the profile the user had
    ProfileSheets(*dm).setCurrentProfile(5);
    session.open(Summary::Total, 0);
    EXPECT_EQ(session.currentProfile(), 5);
}

TEST_F(ConversionTest, CancelRestoresTheProfileOfTheActivation)
{
    // Profile 2 is current when the session opens, and cancel must return to it.
    ProfileSheets(*dm).setCurrentProfile(2);
    ConversionSession session(*dm);
    session.open(Summary::Total, 0);
    session.choose(4);
    EXPECT_EQ(session.currentProfile(), 4);
    session.cancel();
    EXPECT_EQ(session.currentProfile(), 2);
    // Cancel converts nothing, so the Konv flag set in SetUp stays set.
    EXPECT_TRUE(flag("Konv"));
}

TEST_F(ConversionTest, ApplyConvertsWithTheChosenProfilesNumbers)
{
    referenceAtoB();
    fillSummary(Summary::Total, {{"A", 3}});
    ConversionSession session(*dm);
    session.open(Summary::Total, 0); // material unchanged: profile 1 stays
    session.choose(2);
    session.apply(*ctx);
    EXPECT_EQ(summary(Summary::Total), (Rows{{"B", 3}}));
    // A total conversion clears only Konv, and KR stays set.
    EXPECT_FALSE(flag("Konv"));
    EXPECT_TRUE(flag("KR"));
}

} // namespace
