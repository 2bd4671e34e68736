/*
 * Tests StockOverview and StockPassword on the stock fixture with a settings file in the temporary
 * directory; SetUp seeds four stock rows, two of them at zero. Zero-row deletion is checked to
 * remove only rows the current narrowing shows, and other tests cover search, password-gated
 * deletion of all rows and how the password is stored.
 */
#include "common/settingsstore.h"
#include "stock/stockoverview.h"
#include "stock/stockpassword.h"
#include "tests/app/stock/stocktestsupport.h"

#include <QFile>

using namespace dv;

namespace {

class StockOverviewTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        test::StockFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"));
        stock("P1;0\nP2;3\nP3;0\nP4;12\n");
    }
    // Counts every row by switching the filter off and back on, so deletions hidden by a narrowing
    // still show.
    int rows()
    {
        View& v = dm->view("Tblkeszlet");
        v.setFiltered(false);
        const int n = v.recordCount();
        v.setFiltered(true);
        return n;
    }
    std::unique_ptr<SettingsStore> settings;
};

// above and below are limits as typed; Below5 shows P1, P2 and P3, and Above0 shows only P2 and
// P4, so nothing is deleted; "x" counts as 0, the same as Above0.
struct ZeroCase {
    const char* name;
    StockNarrowing narrowing;
    const char* above;
    const char* below;
    int visible;
    int deleted;
};

class ZeroStock : public StockOverviewTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroStock, DeletesOnlyTheZeroRowsTheNarrowingShows)
{
    const ZeroCase c = GetParam();
    StockOverview overview(*dm, *settings);
    overview.activate();
    overview.setNarrowing(c.narrowing, c.above, c.below);
    EXPECT_EQ(overview.view().recordCount(), c.visible);
    EXPECT_EQ(overview.deleteZeroRows(), c.deleted);
    EXPECT_EQ(rows(), 4 - c.deleted);
    // P4, the only row above 3, survives every case with its stock.
    EXPECT_EQ(stockOf("P4"), 12);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroStock,
                         ::testing::Values(ZeroCase{"All", StockNarrowing::All, "0", "0", 4, 2},
                                           ZeroCase{"Below5", StockNarrowing::Below, "0", "5", 3, 2},
                                           ZeroCase{"Above0", StockNarrowing::Above, "0", "0", 2, 0},
                                           ZeroCase{"AboveNotANumber", StockNarrowing::Above, "x", "0", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockOverviewTest, SearchGoesToTheNearestOrderNumber)
{
    StockOverview overview(*dm, *settings);
    overview.activate();
    // No P25 row exists; the search lands on P3, the number that follows P25 in text order.
    overview.search("P25");
    EXPECT_EQ(overview.view().value("Bsnr").toString(), "P3");
}

// Wrong and empty passwords delete nothing; only the default password removes all four rows.
TEST_F(StockOverviewTest, CompleteDeletionNeedsThePassword)
{
    StockOverview overview(*dm, *settings);
    overview.activate();
    EXPECT_FALSE(overview.deleteAll("wrong"));
    EXPECT_FALSE(overview.deleteAll(""));
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(overview.deleteAll("raktar"));
    EXPECT_EQ(rows(), 0);
}

// A change needs the current password and a non-empty new one; matching is case-sensitive and the
// plain text never reaches the settings file.
TEST_F(StockOverviewTest, ThePasswordIsStoredOnlyAsASaltedHash)
{
    StockPassword password(*settings);
    EXPECT_TRUE(password.isDefault());
    EXPECT_TRUE(password.matches("raktar"));
    EXPECT_FALSE(password.change("wrong", "Titok-42"));
    EXPECT_FALSE(password.change("raktar", ""));
    ASSERT_TRUE(password.change("raktar", "Titok-42"));
    EXPECT_FALSE(password.matches("raktar"));
    EXPECT_TRUE(password.matches("Titok-42"));
    EXPECT_FALSE(password.matches("titok-42"));

    QFile ini(settings->path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("Titok"));
    // the same password hashes differently each time
    EXPECT_NE(StockPassword::encode("same", 10), StockPassword::encode("same", 10));

    // A stored value that cannot be read as a hash matches nothing, not even that text itself.
    settings->writeText(StockPassword::settingName(), "damaged");
    EXPECT_FALSE(password.matches("Titok-42"));
    EXPECT_FALSE(password.matches("damaged"));
}

// One iteration with a 64-byte output is compared against a fixed expected hex string.
TEST(StockPasswordHash, IsPbkdf2HmacSha256)
{
    // RFC 7914, section 11
    EXPECT_EQ(StockPassword::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

} // namespace
