/*
 * Checks ParadoxTable against the fixture Arlista.db: its field layout, key and code page, and
 * every row, including accented text. It also covers damaged copies and non-Paradox files, which
 * must fail with a ParadoxError naming the path, and a missing file. Finally, it patches the
 * header of a table written by ParadoxWriter so that fields take kinds the writer does not make.
 * Each damage case transforms the fixture bytes and states whether isParadoxFile should still
 * accept the result.
 */
#include "tests/support/fixture.h"
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxtable.h"
#include "data/paradox/paradoxwriter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Fixture names are relative to the paradox subfolder of the shared fixture directory.
QString fixturePath(const QString& name) { return test::fixturePath(QStringLiteral("paradox/") + name); }

QByteArray fixtureBytes() { return test::fixtureBytes(QStringLiteral("paradox/Arlista.db")); }

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in void functions;
// a failed open is recorded and the path is still returned.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Stores v little-endian; for example, 900 (0x0384) becomes 0x84 at 'at' and 0x03 at 'at + 1'.
// Higher bits are dropped.
void putU16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

} // namespace

TEST(ParadoxFixture, LayoutAndKey)
{
    const QString path = fixturePath(QStringLiteral("Arlista.db"));
    ASSERT_TRUE(ParadoxTable::isParadoxFile(path));
    const ParadoxTable t = ParadoxTable::read(path);

    // The fixture text is in code page 1250, which the accented names in the row test depend on.
    EXPECT_EQ(t.codePage(), 1250);
    EXPECT_EQ(t.primaryKeyFieldCount(), 1);
    EXPECT_TRUE(t.notes().isEmpty());
    const QList<ParadoxField> expected = {
        {"BSNR", ParadoxFieldKind::Text, 15},     {"BSNR2", ParadoxFieldKind::Text, 15},
        {"ARTIKEL", ParadoxFieldKind::Text, 20},  {"BEZEICHN", ParadoxFieldKind::Text, 50},
        {"Nemet", ParadoxFieldKind::Text, 50},    {"PREIS", ParadoxFieldKind::Number},
        {"Kpreis", ParadoxFieldKind::Number},     {"PE", ParadoxFieldKind::Integer},
        {"Kpe", ParadoxFieldKind::Integer},       {"Szerb", ParadoxFieldKind::Text, 50},
        {"Grupp", ParadoxFieldKind::Integer},     {"ROMAN", ParadoxFieldKind::Text, 50},
        {"Epreis", ParadoxFieldKind::Number},     {"Fpreis", ParadoxFieldKind::Number},
    };
    ASSERT_EQ(t.fields().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(t.fields().at(i), expected.at(i)) << "field " << i;
    // The lookup ignores case: "szerb" finds the field declared as "Szerb". An unknown name gives
    // -1.
    EXPECT_EQ(t.fieldIndex(QStringLiteral("szerb")), 9);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("nothing")), -1);
}

TEST(ParadoxFixture, EveryRowAndAccentedText)
{
    const ParadoxTable t = ParadoxTable::read(fixturePath(QStringLiteral("Arlista.db")));
    ASSERT_EQ(t.rows().size(), 5);
    // Only the columns that differ between rows are listed; BSNR2, ARTIKEL, PE and Fpreis follow a
    // fixed pattern that the loop checks directly.
    struct Row {
        const char *bsnr, *bezeichn, *nemet, *szerb, *roman;
        double preis, kpreis;
        int kpe, grupp;
        double epreis;
    };
    const Row expected[] = {
        {"1000001", "Kilincs fehér", "Fenstergriff weiß", "Kvaka bela", "Mâner alb", 12.35, 0.12, 10, 12, 110},
        {"1000002", "Zárólemez ő/ű", "Schließblech", "Prihvatnik č/ć/đ", "Contraplacă", 3.5, 0.05, 1, 44, 3.5},
        {"1000003", "Sarokpánt", "Eckband", "Ugaona šarka", "Balama colt", 9.25, 0.3, 1, 100, 9.25},
        {"1000004", "Ollókar 600", "Schere 600", "Makaza 600", "Foarfecă 600", 21, 0.8, 1, 7, 21},
        {"1000005", "Hajtómű ÉŐŰ", "Getriebe", "Pogon Ž", nullptr, 15.5, 0.45, 1, 12, 15.5},
    };
    for (int i = 0; i < 5; ++i) {
        // Adds the row index to every failure message in this iteration.
        SCOPED_TRACE(i);
        const QVariantList& r = t.rows().at(i);
        const Row& e = expected[i];
        EXPECT_EQ(r.at(0).toString(), QString::fromUtf8(e.bsnr));
        // Column 1 repeats BSNR with a "K" prefix, and column 2 counts ART-1 to ART-5 in row
        // order.
        EXPECT_EQ(r.at(1).toString(), QStringLiteral("K") + QString::fromUtf8(e.bsnr));
        EXPECT_EQ(r.at(2).toString(), QStringLiteral("ART-%1").arg(i + 1));
        EXPECT_EQ(r.at(3).toString(), QString::fromUtf8(e.bezeichn));
        EXPECT_EQ(r.at(4).toString(), QString::fromUtf8(e.nemet));
        EXPECT_DOUBLE_EQ(r.at(5).toDouble(), e.preis);
        EXPECT_DOUBLE_EQ(r.at(6).toDouble(), e.kpreis);
        // PE is 1 in every row, and Fpreis is 0 in every row.
        EXPECT_EQ(r.at(7), QVariant(1));
        EXPECT_EQ(r.at(8), QVariant(e.kpe));
        EXPECT_EQ(r.at(9).toString(), QString::fromUtf8(e.szerb));
        EXPECT_EQ(r.at(10), QVariant(e.grupp));
        // The fifth row has no ROMAN text, so the reader must give a null QVariant rather than an
        // empty string.
        if (e.roman)
            EXPECT_EQ(r.at(11).toString(), QString::fromUtf8(e.roman));
        else
            EXPECT_TRUE(r.at(11).isNull()) << "an empty text is null";
        EXPECT_DOUBLE_EQ(r.at(12).toDouble(), e.epreis);
        EXPECT_DOUBLE_EQ(r.at(13).toDouble(), 0.0);
    }
}

// Damaged copies of the fixture and files that were never Paradox tables: a clear error, no crash.
struct Damage {
    const char* name;
    // Takes the fixture bytes by value and returns the damaged copy; captureless lambdas convert
    // to this function pointer.
    QByteArray (*make)(QByteArray);
    bool stillLooksLikeParadox; // the header alone is intact
};

// Makes gtest print the case name instead of the raw struct bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class ParadoxDamaged : public testing::TestWithParam<Damage> {};

TEST_P(ParadoxDamaged, ReadThrowsClearError)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bad.db"), GetParam().make(fixtureBytes()));
    // The quick header check is tested separately from read, so a damage past the header must
    // still pass it.
    EXPECT_EQ(ParadoxTable::isParadoxFile(path), GetParam().stillLooksLikeParadox);
    try {
        ParadoxTable::read(path);
        FAIL() << "no error";
    } catch (const ParadoxError& e) {
        // The message has to name the file so that a user can tell which delivery failed.
        EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParadoxDamaged,
    testing::Values(
        Damage{"Empty", [](QByteArray) { return QByteArray(); }, false},
        Damage{"Garbage",
               [](QByteArray) {
                   // The seeded generator makes the garbage bytes the same on every run, keeping a
                   // failure reproducible; each byte is the top byte of the state.
                   QByteArray b(5000, '\0');
                   quint32 x = 12345;
                   for (auto& c : b) {
                       x = x * 1103515245u + 12345u;
                       c = char(x >> 24);
                   }
                   return b;
               },
               false},
        Damage{"TextFile", [](QByteArray) { return QByteArray("BSNR;PREIS\n1000001;12.35\n").repeated(100); }, false},
        Damage{"CutInHeader", [](QByteArray b) { return b.left(300); }, true},
        Damage{"HeaderOnly", [](QByteArray b) { return b.left(0x800); }, true},
        Damage{"CutInBlock", [](QByteArray b) { return b.left(0x800 + 700); }, true},
        Damage{"RecordSizeWrong", [](QByteArray b) { putU16(b, 0, 100); return b; }, false},
        Damage{"BlockLoops", [](QByteArray b) { putU16(b, 0x800, 1); return b; }, true},
        Damage{"BlockBeyondFile", [](QByteArray b) { putU16(b, 0x0E, 7); putU16(b, 0x0C, 7); return b; }, true},
        Damage{"RecordCountWrong", [](QByteArray b) { putU16(b, 0x06, 900); return b; }, true},
        Damage{"PasswordProtected", [](QByteArray b) { b[0x5C] = 0x21; return b; }, true},
        Damage{"OldPasswordFieldSet", [](QByteArray b) { b[0x25] = char(0x85); return b; }, true}, // pxlib hung on it
        Damage{"ImpossibleBlockFill", [](QByteArray b) { putU16(b, 0x800 + 4, 0x7ff0); return b; }, true}),
    [](const testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

TEST(ParadoxTableRead, MissingFileIsAnError)
{
    QTemporaryDir dir;
    // A missing file must be refused by the header check and must raise ParadoxError, not some
    // other exception.
    EXPECT_FALSE(ParadoxTable::isParadoxFile(dir.filePath(QStringLiteral("none.db"))));
    EXPECT_THROW(ParadoxTable::read(dir.filePath(QStringLiteral("none.db"))), ParadoxError);
}

// Field kinds the writer does not make, reached by giving fields of a written table another type of
// the same width in the header (as the fuzz driver does): damaged values read as empty, sane ones as
// their value. Found by fuzzing: a timestamp far past any calendar overflowed the day count, and a BCD
// value whose decimal count differs from the field's made pxlib lose a buffer per record.
TEST(ParadoxRetyped, DamagedValuesOfOtherKindsReadAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("retyped.db"));
    const QDateTime noon(QDate(2020, 1, 1), QTime(12, 0));
    // The timestamp is written as a Number in milliseconds: 86400000 per day plus 43200000 (12
    // hours). The first row expects it to read back as noon on 2020-01-01.
    const double noonMs = double(QDate(2020, 1, 1).toJulianDay() - 1721425) * 86400000.0 + 43200000.0;
    // Row 2 holds a huge value and row 3 a hugely negative one; both must read as null once the
    // column is a timestamp. Every B value must read as null once the column is BCD.
    const QList<QVariantList> rows{{1, noonMs, QStringLiteral("K1")}, {2, 7.87691e30, QStringLiteral("K2")},
                                   {3, -1e300, QVariant()}};
    ParadoxWriter::write(path,
                         {{"N", ParadoxFieldKind::Integer}, {"T", ParadoxFieldKind::Number},
                          {"B", ParadoxFieldKind::Text, 17}},
                         rows, {});
    QFile f(path);
    // The patched bytes have the same length as the file, so writing them back from offset 0
    // overwrites it fully without truncating.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    b[0x78 + 2] = char(0x15); // T: timestamp
    b[0x78 + 4] = char(0x17); // B: BCD, 17 bytes
    f.seek(0);
    f.write(b);
    f.close();

    const ParadoxTable t = ParadoxTable::read(path);
    ASSERT_EQ(t.rows().size(), 3);
    // Only the first row holds a sane timestamp; its text form must match noon exactly to the
    // second.
    EXPECT_EQ(t.rows()[0][1].toString(), noon.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(t.rows()[r][2].isNull()) << "BCD of row " << r;
    EXPECT_TRUE(t.rows()[1][1].isNull()) << "timestamp past any calendar";
    EXPECT_TRUE(t.rows()[2][1].isNull()) << "timestamp before any calendar";
}
