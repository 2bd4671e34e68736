/*
 * Tests SettingsStore, a file of typed named values: its default path under XDG_CONFIG_HOME, the
 * error text for a missing value, which kind may be read over which written kind, flags as
 * numbers, names without case, dates as day counts that may have fractions, and the one open
 * message every unopenable store gives while leaving its file untouched.
 */
#include "common/settingserror.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace dv;

namespace {

// Runs f and returns the SettingsError text, or "(no error)" when nothing is thrown; any other
// exception passes through to gtest.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SettingsError& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(SettingsStore, DefaultPathFollowsXdgConfigHome)
{
    QTemporaryDir dir;
    // isNull separates an unset variable from a set one, so the restore at the end puts back the
    // exact earlier state.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(SettingsStore::defaultPath(), dir.filePath(QStringLiteral("daverev/kelvar.ini")));
    {
        // Scoped so the store is destroyed before the file's existence is checked.
        SettingsStore store;
        store.writeInteger(QStringLiteral("nyelv"), 2);
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("daverev/kelvar.ini"))));
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}

TEST(SettingsStore, MissingValueGivesTheRegistryError)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    // Each message names the value as it was asked for, whatever its kind.
    EXPECT_EQ(errorOf([&] { store.readFlag(QStringLiteral("vevo")); }), QStringLiteral("Failed to get data for 'vevo'"));
    EXPECT_EQ(errorOf([&] { store.readText(QStringLiteral("form1")); }), QStringLiteral("Failed to get data for 'form1'"));
    EXPECT_EQ(errorOf([&] { store.readDate(QStringLiteral("inst")); }), QStringLiteral("Failed to get data for 'inst'"));
    EXPECT_FALSE(store.exists(QStringLiteral("vevo")));
}

// Each kind written, then read as every kind: only the own kind (and a flag over an integer) reads.
struct KindCase {
    const char* name;
    SettingKind written;
    SettingKind read;
    bool readable;
};
// PrintTo lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SettingsKinds : public testing::TestWithParam<KindCase> {};

TEST_P(SettingsKinds, ReadRule)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    const QString name = QStringLiteral("Ertek");
    // The integer 7 and the text "7" look alike, so only the stored kind, not the content, decides
    // whether a read succeeds.
    switch (GetParam().written) {
    case SettingKind::Integer: store.writeInteger(name, 7); break;
    case SettingKind::Text: store.writeText(name, QStringLiteral("7")); break;
    case SettingKind::Date: store.writeDate(name, QDate(2026, 1, 7)); break;
    }
    EXPECT_EQ(store.kindOf(name), GetParam().written);
    const QString text = errorOf([&] {
        switch (GetParam().read) {
        // An integer read is followed by a flag read, covering the one cross-kind read allowed;
        // the first error ends the lambda, so TextAsInteger fails on readInteger.
        case SettingKind::Integer: store.readInteger(name); store.readFlag(name); break;
        case SettingKind::Text: store.readText(name); break;
        case SettingKind::Date: store.readDate(name); break;
        }
    });
    EXPECT_EQ(text, GetParam().readable ? QStringLiteral("(no error)") : QStringLiteral("Failed to get data for 'Ertek'"));
}

// All nine written/read pairs; only the three where both kinds match are readable.
INSTANTIATE_TEST_SUITE_P(
    All, SettingsKinds,
    testing::Values(KindCase{"IntegerAsInteger", SettingKind::Integer, SettingKind::Integer, true},
                    KindCase{"IntegerAsText", SettingKind::Integer, SettingKind::Text, false},
                    KindCase{"IntegerAsDate", SettingKind::Integer, SettingKind::Date, false},
                    KindCase{"TextAsInteger", SettingKind::Text, SettingKind::Integer, false},
                    KindCase{"TextAsText", SettingKind::Text, SettingKind::Text, true},
                    KindCase{"TextAsDate", SettingKind::Text, SettingKind::Date, false},
                    KindCase{"DateAsInteger", SettingKind::Date, SettingKind::Integer, false},
                    KindCase{"DateAsText", SettingKind::Date, SettingKind::Text, false},
                    KindCase{"DateAsDate", SettingKind::Date, SettingKind::Date, true}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST(SettingsStore, FlagsAreNumbers)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    // Any non-zero integer reads as true, and a flag written as true reads back as the integer 1.
    store.writeInteger(QStringLiteral("eckband"), 0);
    EXPECT_FALSE(store.readFlag(QStringLiteral("eckband")));
    store.writeInteger(QStringLiteral("eckband"), 5);
    EXPECT_TRUE(store.readFlag(QStringLiteral("eckband")));
    store.writeFlag(QStringLiteral("eckband"), true);
    EXPECT_EQ(store.readInteger(QStringLiteral("eckband")), 1);
}

TEST(SettingsStore, NamesAreComparedWithoutCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelvar.ini"));
    SettingsStore store(path);
    store.writeFlag(QStringLiteral("TS"), true);
    EXPECT_TRUE(store.readFlag(QStringLiteral("ts")));
    store.writeFlag(QStringLiteral("ts"), false);
    EXPECT_FALSE(store.readFlag(QStringLiteral("Ts")));
    // names() lists the entry once, in the spelling of the last write, so the second write
    // replaced the entry instead of adding one.
    EXPECT_EQ(store.names(), QStringList{QStringLiteral("ts")});
    store.remove(QStringLiteral("tS"));
    EXPECT_FALSE(store.exists(QStringLiteral("TS")));

    // Text keeps its own case, blanks and accents; a second store (bezar) sees the same file.
    store.writeText(QStringLiteral("RabNev"), QStringLiteral(" Kovács, Đorđe = [x] ; "));
    // A store opened in Existing mode on the same path reads the text right after it was written,
    // so the first store's writes are already in the file.
    SettingsStore other(path, SettingsStore::OpenMode::Existing);
    EXPECT_EQ(other.readText(QStringLiteral("rabnev")), QStringLiteral(" Kovács, Đorđe = [x] ; "));
}

class SettingsDates : public testing::TestWithParam<std::pair<QDate, double>> {};

TEST_P(SettingsDates, RoundTripAsDaysSince1899)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    const auto [date, days] = GetParam();
    // toDays gives the day count directly; writeDate stores that count, readDateValue returns it
    // raw, and readDate converts it back even for a negative count.
    EXPECT_EQ(SettingsStore::toDays(date), days);
    store.writeDate(QStringLiteral("inst"), date);
    EXPECT_EQ(store.readDateValue(QStringLiteral("inst")), days);
    EXPECT_EQ(store.readDate(QStringLiteral("INST")), date);
}

INSTANTIATE_TEST_SUITE_P(Days, SettingsDates,
                         testing::Values(std::pair{QDate(1899, 12, 30), 0.0}, std::pair{QDate(1900, 3, 1), 61.0},
                                         std::pair{QDate(2000, 1, 1), 36526.0}, std::pair{QDate(2026, 12, 16), 46372.0},
                                         std::pair{QDate(1850, 6, 1), -18109.0}),
                         [](const testing::TestParamInfo<std::pair<QDate, double>>& i) {
                             // Each case is named after its date in yyyyMMdd form.
                             return i.param.first.toString(QStringLiteral("yyyyMMdd")).toStdString();
                         });

TEST(SettingsStore, DateWithTimeReadsItsDay)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kelvar.ini")));
    // A fractional count keeps its fraction in the raw value, while readDate drops it: 46372.75
    // reads as the same day as 46372.0.
    store.writeDateValue(QStringLiteral("inst"), 46372.75);
    EXPECT_EQ(store.readDateValue(QStringLiteral("inst")), 46372.75);
    EXPECT_EQ(store.readDate(QStringLiteral("inst")), QDate(2026, 12, 16));
}

// Stores that cannot be opened give the main window's message and change nothing.
struct OpenCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> prepare; // returns the path to open
    SettingsStore::OpenMode mode;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class SettingsUnopenable : public testing::TestWithParam<OpenCase> {};

TEST_P(SettingsUnopenable, ShowsTheOpenMessage)
{
    QTemporaryDir dir;
    const QString path = GetParam().prepare(dir);
    QByteArray before;
    // Records the file's bytes, when a readable file is there, to check afterwards that the failed
    // open left it unchanged.
    if (QFile f(path); QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly))
        before = f.readAll();
    try {
        SettingsStore store(path, GetParam().mode);
        // Reaching this line means the constructor did not throw.
        FAIL() << "opened";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.kind(), SettingsError::Kind::Open);
        // Every case below gives this same message, whatever the cause.
        EXPECT_EQ(e.text(), QStringLiteral("Hiba a regiszter megnyitásakor!"));
    }
    if (QFile f(path); QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(f.readAll(), before);
    }
}

namespace {

// Writes the bytes to kelvar.ini in the folder and returns its path; the write's result is not
// checked, since the cases only need a file to be there.
QString fileWith(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("kelvar.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsUnopenable,
    testing::Values(
        OpenCase{"MissingWithoutCreate",
                 [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("kelvar.ini")); },
                 SettingsStore::OpenMode::Existing},
        OpenCase{"PathIsAFolder",
                 [](const QTemporaryDir& d) {
                     // A folder stands where the file should be.
                     QDir(d.path()).mkdir(QStringLiteral("kelvar.ini"));
                     return d.filePath(QStringLiteral("kelvar.ini"));
                 },
                 SettingsStore::OpenMode::Create},
        OpenCase{"FolderCannotBeMade",
                 [](const QTemporaryDir& d) {
                     // kelvar.ini is a file, so no folder can be made beneath it for the nested
                     // path.
                     fileWith(d, "x");
                     return d.filePath(QStringLiteral("kelvar.ini/daverev/kelvar.ini"));
                 },
                 SettingsStore::OpenMode::Create},
        OpenCase{"BinaryGarbage",
                 [](const QTemporaryDir& d) { return fileWith(d, QByteArray("\x7f" "ELF\x02\x01\0\0[kel\xff\xfe", 14)); },
                 SettingsStore::OpenMode::Create},
        OpenCase{"NotUtf8",
                 [](const QTemporaryDir& d) { return fileWith(d, "[General]\nrabnev=text:Kov\xe1" "cs\n"); },
                 SettingsStore::OpenMode::Existing}),
    [](const testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

TEST(SettingsStore, ReadOnlyFileCannotBeOpened)
{
    QTemporaryDir dir;
    const QString path = fileWith(dir, "[General]\nnyelv=integer:3\n");
    // Owner read only; if the file can still be opened for writing, permissions are not enforced
    // (for example when running as root), and the test is skipped.
    QFile::setPermissions(path, QFile::ReadOwner);
    if (QFile f(path); f.open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    // With the default open mode the store also needs to write the file, so a read-only file
    // throws.
    EXPECT_THROW(SettingsStore store(path), SettingsError);
}
