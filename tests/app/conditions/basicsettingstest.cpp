/*
 * Google Test checks of the basic settings. They cover the currency format derived from the
 * exchange rate, the name columns picked by language index, and storing and restoring values
 * through a SettingsStore ini file. They also cover the logon autostart file, parsing of typed
 * rates, and what the controller applies. The last tests use the DiscountTestBase fixture and its
 * installed tables to check how series discounts are cleared at start.
 */
#include "conditions/basicsettings.h"
#include "conditions/basicsettingscontroller.h"
#include "conditions/seriesdiscounts.h"
#include "common/settingsstore.h"
#include "conditions/storeentrysettings.h"

#include "tests/app/conditions/discounttestbase.h"
#include "data/engine/view.h"

using namespace dv;

namespace {

// One parameter row: a rate and the exact format text localCurrencyFormat must return for it.
struct RateCase
{
    double rate;
    const char* format;
};

class LocalCurrencyFormat : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(LocalCurrencyFormat, DecimalsFollowTheRate)
{
    EXPECT_EQ(BasicSettings::localCurrencyFormat(GetParam().rate), GetParam().format);
}

// The cases bracket the decimal steps. 9.5 gets two decimals, 10 and 99 get one, and from 99.5 up
// the format has no decimals, as 260 shows.
INSTANTIATE_TEST_SUITE_P(Rates, LocalCurrencyFormat,
                         ::testing::Values(RateCase{9.5, "### ##0.00"}, RateCase{10, "### ##0.0"},
                                           RateCase{99, "### ##0.0"}, RateCase{99.5, "### ###"},
                                           RateCase{260, "### ###"}));

// Each row holds the part, summary and type name columns for language index 0 to 3. Indexes 2 and
// 3 give identical Serbian columns, and only the type column differs in case for index 1.
TEST(BasicSettingsTest, NameColumnsByLanguage)
{
    const QList<QStringList> expected{{"BEZEICHN", "megnevezes", "megnevezes"},
                                      {"Nemet", "nemet", "Nemet"},
                                      {"Szerb", "szerb", "szerb"}, // "Roman"
                                      {"Szerb", "szerb", "szerb"}};
    for (int lang = 0; lang < 4; ++lang) {
        EXPECT_EQ(BasicSettings::partNameField(lang), expected[lang][0]) << lang;
        EXPECT_EQ(BasicSettings::summaryNameField(lang), expected[lang][1]) << lang;
        EXPECT_EQ(BasicSettings::typeNameField(lang), expected[lang][2]) << lang;
    }
}

// The separator is stored as its index, so "," is stored as 1. restoreAfterCancel reloads language
// and brelFilter from the store but leaves the in-memory exportWay as changed, while the stored
// "exp" stays 0.
TEST(BasicSettingsTest, CancelRestoresOnlyItsValues)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("kelvar.ini"));
    BasicSettings b;
    b.exportWay = 0;
    b.language = 1;
    b.brelFilter = true;
    b.listSeparator = ",";
    b.store(store);
    EXPECT_EQ(store.readInteger("exp"), 0);
    EXPECT_EQ(store.readInteger("sep"), 1); // the index of ",", the kind the first activation reads
    EXPECT_TRUE(store.readFlag("brel"));

    b.exportWay = 1;
    b.language = 2;
    b.brelFilter = false;
    b.restoreAfterCancel(store);
    EXPECT_EQ(b.exportWay, 1); // kept for the rest of the run
    EXPECT_EQ(store.readInteger("exp"), 0);
    EXPECT_EQ(b.language, 1);
    EXPECT_TRUE(b.brelFilter);

    BasicSettings fresh;
    fresh.load(store);
    EXPECT_EQ(fresh.exportWay, 0);
    EXPECT_EQ(fresh.listSeparator, ",");
    // load must accept the separator written either as its index or as the literal text, so both
    // forms give ",".
    store.writeText("sep", ","); // as an earlier version stored it
    BasicSettings older;
    older.load(store);
    EXPECT_EQ(older.listSeparator, ",");

    // StoreEntrySettings sees the settings object it was given, and its six entry choices survive
    // a save and load through the same store.
    StoreEntrySettings entry(store, b);
    EXPECT_EQ(entry.basicSettings().language, 1);
    EXPECT_TRUE(entry.basicSettings().brelFilter);
    entry.saveChoices(EntryChoices{2, 3, 1, 2, true, false});
    const EntryChoices c = entry.loadChoices();
    EXPECT_EQ(c.hinge, 2);
    EXPECT_EQ(c.colour, 3);
    EXPECT_EQ(c.material, 1);
    EXPECT_EQ(c.direction, 2);
    EXPECT_TRUE(c.eckband);
    EXPECT_FALSE(c.ts);
}

// Pointing XDG_CONFIG_HOME at a temporary folder keeps the autostart file out of the real user
// configuration. The assertion checks that the path really moved.
TEST(BasicSettingsTest, UpdateSwitchAddsAndRemovesTheLogonStart)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const QString file = BasicSettingsController::autostartFile();
    ASSERT_TRUE(file.startsWith(dir.path()));
    BasicSettingsController::setUpdateAtLogon(true);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\" --update\n")) << "the main program's update option";
    f.close();
    BasicSettingsController::setUpdateAtLogon(false);
    EXPECT_FALSE(QFile::exists(file));
}

using SeriesDiscountsTest = DiscountTestBase;

// Comma and point are both accepted as decimal marks, and surrounding spaces are trimmed. Empty
// text gives an empty optional rather than an error. Repeated or mixed marks, a lone mark, nan,
// inf, and an overflow such as 1e999 each throw DataError with the quoted text in its message.
TEST(BasicSettingsTest, RateTextIsARequiredFiniteNumber)
{
    EXPECT_DOUBLE_EQ(*BasicSettingsController::rateFromText("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(*BasicSettingsController::rateFromText(" 245.75 "), 245.75);
    EXPECT_FALSE(BasicSettingsController::rateFromText("").has_value());
    for (const char* bad : {"1.2.3", "1,2.5", ".", ",", "nan", "inf", "1e999"}) {
        try {
            BasicSettingsController::rateFromText(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid floating point value").arg(bad));
        }
    }
}

using BasicSettingsApplyTest = DiscountTestBase;

// An empty rate cannot be stored: the store failure message, the old rate kept, the rest applied.
TEST_F(BasicSettingsApplyTest, EmptyRateKeepsTheStoredOne)
{
    // The first apply sets 9.5 and reports the "### ##0.00" format. The second, with no rate,
    // shows the failure message and keeps 9.5. The format hook is not called again, and the
    // Tbltarol view must not be left in edit mode.
    BasicSettings b;
    BasicSettingsController c(b, *settings, *dm, messages, paths);
    QString format;
    c.hooks.localCurrency = [&](const QString& f) { format = f; };
    c.apply(9.5, QString());
    EXPECT_DOUBLE_EQ(c.rate(), 9.5);
    EXPECT_TRUE(messages.shown().isEmpty());
    c.apply(std::nullopt, QString());
    EXPECT_EQ(messages.shown(), QStringList{"A modosítás nem lett végrehajtva!\nIsmeretlen hiba."});
    EXPECT_DOUBLE_EQ(c.rate(), 9.5);
    EXPECT_EQ(format, "### ##0.00");
    EXPECT_FALSE(dm->view("Tbltarol").isEditing());
}

TEST_F(SeriesDiscountsTest, ClearedAtStartUnlessAllowed)
{
    // Every listed column is set to 5 except Grupp1, which is set to 3. So the cleared columns sum
    // to 25, and Grupp3 + Grupp1 sums to 8.
    exec("tarolo.DB", "UPDATE %1 SET ORV = 5, MOVA = 5, LM = 5, Grupp2 = 5, HS = 5, Grupp3 = 5, Grupp1 = 3");
    View& t = dm->view("Tbltarol");
    t.refresh();
    // With "enged" set, clearAtStart returns false and changes nothing. Without it, it zeroes ORV,
    // MOVA, LM, Grupp2 and HS, reports true, and leaves Grupp3 and Grupp1 at their sum of 8.
    settings->writeFlag("enged", true);
    EXPECT_FALSE(SeriesDiscounts::clearAtStart(t, *settings));
    EXPECT_EQ(scalar("tarolo.DB", "SELECT ORV + MOVA + LM + Grupp2 + HS FROM %1").toDouble(), 25.0);
    settings->writeFlag("enged", false);
    EXPECT_TRUE(SeriesDiscounts::clearAtStart(t, *settings));
    EXPECT_EQ(scalar("tarolo.DB", "SELECT ORV + MOVA + LM + Grupp2 + HS FROM %1").toDouble(), 0.0);
    EXPECT_EQ(scalar("tarolo.DB", "SELECT Grupp3 + Grupp1 FROM %1").toDouble(), 8.0);
}

TEST_F(SeriesDiscountsTest, RomanShowsSerbianNamesInTheSummary)
{
    exec("reszosszesit.db", "INSERT INTO %1 (BSNR, Darab) VALUES ('3101002', 2)");
    View& r = dm->view("Tblreszossz");
    r.open();
    r.first();
    // Language index 2 selects the Serbian summary name column, so the inserted part shows its
    // Serbian name.
    EXPECT_EQ(r.field(BasicSettings::summaryNameField(2)).asString(), "Kutni prenosnik");
}

} // namespace
