/*
 * Tests the settings catalog: which defaults the first activation writes and which values it
 * leaves missing, that install plus the defaults make the whole start-up block readable with the
 * catalog's own kinds, that install keeps values already present, and that write checks a value
 * against its entry's kind.
 */
#include "common/settingscatalog.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

TEST(SettingsCatalog, FirstActivationWritesTheDefaultsOnlyWhereMissing)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    store.writeInteger(QStringLiteral("FOKUS"), 0); // the user's own choice stays
    // The second argument becomes the separator value, checked at the end of the test.
    SettingsCatalog::writeMissingDefaults(store, QStringLiteral(","));

    EXPECT_EQ(store.readText(QStringLiteral("rabnev")), QString());
    EXPECT_FALSE(store.readFlag(QStringLiteral("updateS")));
    // Read back as fokus: names compare without case, so the FOKUS written earlier is the same
    // entry and its 0 was not overwritten.
    EXPECT_EQ(store.readInteger(QStringLiteral("fokus")), 0);
    EXPECT_EQ(store.readInteger(QStringLiteral("penz")), 0);
    EXPECT_FALSE(store.readFlag(QStringLiteral("frissit")));
    EXPECT_FALSE(store.readFlag(QStringLiteral("arart")));
    for (const char* n : {"pant", "szin", "anyag", "nyitas", "sep", "exp"})
        EXPECT_EQ(store.readInteger(QString::fromLatin1(n)), 0) << n;
    EXPECT_EQ(store.readInteger(QStringLiteral("eckband")), 0) << "written as the number 0";
    EXPECT_EQ(store.readInteger(QStringLiteral("TS")), 0);
    // arlat defaults to on and rab to 1, unlike the zeros above.
    EXPECT_TRUE(store.readFlag(QStringLiteral("arlat")));
    EXPECT_EQ(store.readInteger(QStringLiteral("rab")), 1);
    EXPECT_EQ(store.readText(QStringLiteral("separator")), QStringLiteral(","));

    // Values without a default stay missing: the start-up block stops at the first of them.
    for (const char* n : {"vevo", "nyelv", "profil", "kalk", "inst", "form1"})
        EXPECT_FALSE(store.exists(QString::fromLatin1(n))) << n;
}

// A fresh installation reads the whole start-up block, in its order and with its kinds.
TEST(SettingsCatalog, InstalledStoreReadsTheWholeStartUpBlock)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    SettingsCatalog::install(store);
    SettingsCatalog::writeMissingDefaults(store, QStringLiteral("."));

    using K = SettingsCatalog::Kind;
    // Names repeat (rabnev, eckband) so the table matches the block entry for entry; eckband
    // counts as a Flag even though the defaults write it as the number 0, since a flag may be read
    // over an integer.
    const std::pair<const char*, K> block[] = {
        {"rabnev", K::Text},   {"rabnev", K::Text},    {"updateS", K::Flag}, {"penz", K::Integer},
        {"vevo", K::Flag},     {"naplo", K::Flag},     {"hebel", K::Flag},   {"rb1", K::Flag},
        {"rb2", K::Flag},      {"fokus", K::Integer},  {"brel", K::Flag},    {"nyelv", K::Integer},
        {"separator", K::Text}, {"sep", K::Integer},   {"profil", K::Integer}, {"enged", K::Flag},
        {"pauto", K::Flag},    {"exp", K::Integer},    {"pant", K::Integer}, {"szin", K::Integer},
        {"anyag", K::Integer}, {"nyitas", K::Integer}, {"eckband", K::Flag}, {"TS", K::Flag},
        {"eckband", K::Flag},  {"suly", K::Integer},   {"arlat", K::Flag},   {"kalk", K::Flag},
        {"form1", K::Text},
    };
    for (const auto& [name, kind] : block) {
        const QString n = QString::fromLatin1(name);
        // Each name must read without error as its kind, and the catalog must list it with that
        // same kind.
        EXPECT_NO_THROW({
            switch (kind) {
            case K::Integer: store.readInteger(n); break;
            case K::Flag: store.readFlag(n); break;
            case K::Text: store.readText(n); break;
            case K::Date: store.readDate(n); break;
            }
        }) << name;
        const auto* e = SettingsCatalog::find(n);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->kind, kind) << name;
    }
    // Values that install itself writes, as opposed to those from writeMissingDefaults.
    EXPECT_EQ(store.readInteger(QStringLiteral("nyelv")), 3);
    EXPECT_TRUE(store.readFlag(QStringLiteral("rb2")));
    EXPECT_EQ(store.readInteger(QStringLiteral("profil")), 1) << "a profile the demo data holds";
    EXPECT_EQ(store.readText(QStringLiteral("form1")), QStringLiteral("wsNormal"));
    EXPECT_FALSE(store.exists(QStringLiteral("inst"))) << "the first run is still to come";
    EXPECT_FALSE(store.exists(QStringLiteral("verzio"))) << "only bezar creates it";
}

TEST(SettingsCatalog, InstallKeepsExistingValues)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    store.writeInteger(QStringLiteral("Nyelv"), 1);
    store.writeText(QStringLiteral("form1"), QStringLiteral("wsmaximized"));
    // Both values were written before install, one under another case of its name (Nyelv); neither
    // is replaced.
    SettingsCatalog::install(store);
    EXPECT_EQ(store.readInteger(QStringLiteral("nyelv")), 1);
    EXPECT_EQ(store.readText(QStringLiteral("form1")), QStringLiteral("wsmaximized"));
}

TEST(SettingsCatalog, WriteChecksTheKind)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    const auto* nyelv = SettingsCatalog::find(QStringLiteral("NYELV"));
    ASSERT_NE(nyelv, nullptr);
    // nyelv is an Integer entry, so a text value is rejected with SettingsError.
    EXPECT_THROW(SettingsCatalog::write(store, *nyelv, QStringLiteral("Srpski")), SettingsError);
    // A Flag written as true is stored as the integer 1.
    SettingsCatalog::write(store, *SettingsCatalog::find(QStringLiteral("vevo")), true);
    EXPECT_EQ(store.readInteger(QStringLiteral("vevo")), 1);
    // A name the catalog lacks gives nullptr.
    EXPECT_EQ(SettingsCatalog::find(QStringLiteral("icountry")), nullptr);
}
