/*
 * Tests XlsReader on stored .xls fixtures, on fixtures damaged byte by byte, and on files built
 * with XlsWriter, one of them patched afterwards. Fixture paths go through the anonymous helpers,
 * which prefix the xls/ folder. Tables come back as a header of column names plus rows of XlsCell,
 * and textOf turns each cell into a comparable string. The damaged cases run as one parameterised
 * suite over two fixtures: each case either must end in XlsError or may also read normally.
 */
#include "tests/support/fixture.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Both helpers throw test::FixtureError naming the path when the file is absent, as
// MissingFixtureFailsWithItsPath checks.
QString fixture(const char* name) { return test::fixturePath(QStringLiteral("xls/") + QLatin1String(name)); }

QByteArray fixtureBytes(const char* name) { return test::fixtureBytes(QStringLiteral("xls/") + QLatin1String(name)); }

// Non-text cells map to a marker instead of their converted value, so a number 456 where the text
// "456" is expected still fails the comparison.
QString textOf(const XlsCell& c) { return c.type == XlsCell::Type::Text ? c.value.toString() : QStringLiteral("<not text>"); }

} // namespace

TEST(XlsReaderFixture, ImportSheetReadsAsTable)
{
    XlsReader r(fixture("import-sheet.xls"));
    EXPECT_EQ(r.sheetNames(), (QStringList{"Munka1", "import"}));
    EXPECT_EQ(r.biffVersion(), 8);
    const XlsTable t = r.readTable(QStringLiteral("IMPORT")); // names compare without case
    EXPECT_EQ(t.columns, (QStringList{"BSNR", "ar", "grupp"}));
    ASSERT_EQ(t.rows.size(), 5);
    // The two trailing spaces of the second entry must come back as they are, not trimmed.
    const QStringList bsnr{"1000001", "1000002  ", "1000003", QStringLiteral("ŐRÜLT-Ű"), "1000005"};
    const QList<double> ar{12.35, 3.5, 0.125, 1234.5, -1};
    const QList<double> grupp{12, 44, 100, 7, 3};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(t.rows[i][0]), bsnr[i]);
        // An ar of -1 marks the one row whose ar cell must be empty rather than a number.
        if (ar[i] < 0) {
            EXPECT_TRUE(t.rows[i][1].isEmpty());
        } else {
            EXPECT_TRUE(t.rows[i][1].isNumber());
            EXPECT_DOUBLE_EQ(t.rows[i][1].value.toDouble(), ar[i]);
        }
        EXPECT_TRUE(t.rows[i][2].isNumber());
        EXPECT_DOUBLE_EQ(t.rows[i][2].value.toDouble(), grupp[i]);
    }
}

TEST(XlsReaderFixture, DefinedNamesAreListedAndReadAsTables)
{
    XlsReader r(fixture("named-ranges.xls"));
    EXPECT_EQ(r.sheetNames(), (QStringList{"Munka1", QStringLiteral("Vevők")}));
    const QList<XlsDefinedName> names = r.definedNames();
    ASSERT_EQ(names.size(), 2);
    // The lookup ignores case, while the returned entry keeps the stored spelling BSNR.
    const XlsDefinedName* bsnr = r.definedName(QStringLiteral("bsnr"));
    ASSERT_NE(bsnr, nullptr);
    EXPECT_EQ(bsnr->name, QStringLiteral("BSNR"));
    EXPECT_EQ(bsnr->sheet, 0);
    EXPECT_EQ(bsnr->scopeSheet, -1);
    // Bounds are in the order firstRow, lastRow, firstColumn, lastColumn. Rows 2 to 6 are five
    // rows, which is a header plus the four data rows asserted below, over two columns.
    EXPECT_EQ(std::tuple(bsnr->firstRow, bsnr->lastRow, bsnr->firstColumn, bsnr->lastColumn), std::tuple(2, 6, 0, 1));
    const XlsDefinedName* imp = r.definedName(QStringLiteral("import"));
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->sheet, 1);
    // Rows 0 to 4 and columns 0 to 4 give a header of five names and four data rows.
    EXPECT_EQ(std::tuple(imp->firstRow, imp->lastRow, imp->firstColumn, imp->lastColumn), std::tuple(0, 4, 0, 4));

    const XlsTable prices = r.readTable(QStringLiteral("BSNR"));
    EXPECT_EQ(prices.columns, (QStringList{"Bsnr", "ar"}));
    ASSERT_EQ(prices.rows.size(), 4);
    const QStringList ar{"9,00", "12.5", "0,75", "100"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(textOf(prices.rows[i][1]), ar[i]); // text stays text, decimal commas untouched
    EXPECT_EQ(textOf(prices.rows[2][0]), QStringLiteral("KH0130-01"));

    const XlsTable customers = r.readTable(QStringLiteral("import"));
    EXPECT_EQ(customers.columns, (QStringList{"vevokod", "vevonev", "varos", "isz", "utca"}));
    ASSERT_EQ(customers.rows.size(), 4);
    EXPECT_EQ(textOf(customers.rows[0][0]), QStringLiteral("00123"));
    // The same column holds the text 00123 and the number 456, so each cell keeps its own type,
    // with no per-column conversion.
    EXPECT_TRUE(customers.rows[1][0].isNumber());
    EXPECT_DOUBLE_EQ(customers.rows[1][0].value.toDouble(), 456);
    EXPECT_EQ(textOf(customers.rows[1][4]), QStringLiteral("Bulevar oslobođenja 12"));
    EXPECT_EQ(textOf(customers.rows[3][1]), QStringLiteral("Semikolon; Kft."));
    EXPECT_EQ(textOf(customers.rows[3][2]), QStringLiteral("Győr"));
}

TEST(XlsReaderFixture, CellTypesAndEmptySheet)
{
    XlsReader r(fixture("cell-types.xls"));
    EXPECT_EQ(r.sheetNames(), (QStringList{"adat", "ures"}));
    const XlsTable t = r.readTable(QStringLiteral("adat"));
    EXPECT_EQ(t.columns, (QStringList{"szoveg", "egesz", "tort", "negativ", "logikai", "datum"}));
    ASSERT_EQ(t.rows.size(), 4); // the empty row in the middle stays
    EXPECT_EQ(textOf(t.rows[0][0]), QStringLiteral("alma"));
    EXPECT_EQ(textOf(t.rows[1][0]), QStringLiteral("körte"));
    // Values for columns 1 to 5 of the first two rows, indexed col + 1 because column 0 is text.
    // The datum column's value is checked as a plain number here.
    const QList<QList<double>> numbers{{1, 0.1, -5.25, 1, 46372}, {2147483647, 1e-09, -0.0001, 0, 1}};
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(row).arg(col).toStdString());
            ASSERT_TRUE(t.rows[row][col + 1].isNumber());
            EXPECT_DOUBLE_EQ(t.rows[row][col + 1].value.toDouble(), numbers[row][col]);
        }
    }
    for (const XlsCell& c : t.rows[2])
        EXPECT_TRUE(c.isEmpty());
    const QString longText = textOf(t.rows[3][0]);
    EXPECT_EQ(longText.size(), 300);
    EXPECT_DOUBLE_EQ(t.rows[3][2].value.toDouble(), 3.14159265358979);

    // The empty second sheet yields neither columns nor rows. An empty named range is different:
    // in NameOverWholeColumnsReadsTheUsedRows it still gets generated F1, F2 headers.
    EXPECT_EQ(r.rowCount(1), 0);
    const XlsTable empty = r.readTable(QStringLiteral("ures"));
    EXPECT_TRUE(empty.columns.isEmpty());
    EXPECT_TRUE(empty.rows.isEmpty());
}

// 400 distinct texts, most of them in two-byte characters: the shared-string table outgrows its record and
// goes on in CONTINUE records. Every cell reads as the text source the workbook was made from.
TEST(XlsReaderFixture, SharedStringsAcrossContinueRecordsReadAsTyped)
{
    const QByteArray bytes = fixtureBytes("long-strings.xls");
    bool continued = false;
    // Scans each occurrence of the two-byte pattern until one qualifies. The at + 4 <= size check
    // keeps the length read inside the buffer.
    for (qsizetype at = bytes.indexOf(QByteArray("\xFC\x00", 2)); at >= 0 && at + 4 <= bytes.size() && !continued;
         at = bytes.indexOf(QByteArray("\xFC\x00", 2), at + 1)) {
        // The length is the little-endian 16-bit value after the pattern. The next record starts 4
        // bytes (pattern plus length) past at, plus that length.
        const qsizetype length = quint8(bytes[at + 2]) | quint8(bytes[at + 3]) << 8;
        const qsizetype next = at + 4 + length;
        // A record qualifies when it is over 8000 bytes and the bytes right after it are the
        // pattern the assertion calls a CONTINUE record, with the check kept inside the buffer.
        continued = length > 8000 && next + 2 <= bytes.size() && bytes[next] == '\x3C' && bytes[next + 1] == '\0';
    }
    ASSERT_TRUE(continued) << "the fixture's shared strings do not reach a CONTINUE record";

    // The companion CSV holds the expected header and rows. Empty trailing lines left by the final
    // newline are dropped before counting.
    QStringList lines = QString::fromUtf8(test::fixtureBytes(QStringLiteral("xls/long-strings.csv"))).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // 201 lines means one header plus 200 data rows. Fields are split on plain commas, so the
    // expected texts must contain none.
    ASSERT_EQ(lines.size(), 201);
    XlsReader r(fixture("long-strings.xls"));
    const XlsTable t = r.readTable(QStringLiteral("long-strings"));
    EXPECT_EQ(t.columns, lines[0].split(','));
    ASSERT_EQ(t.rows.size(), lines.size() - 1);
    for (int i = 0; i < t.rows.size(); ++i) {
        const QStringList expected = lines[i + 1].split(',');
        // This is an ASSERT so that a short row stops the test before expected[c] indexes past the
        // row.
        ASSERT_EQ(t.rows[i].size(), expected.size()) << i;
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(textOf(t.rows[i][c]), expected[c]) << "row " << i << " column " << c;
    }
}

// A fixture that is not there ends its test with a failure naming the path, before any bytes are used.
TEST(XlsReaderFixture, MissingFixtureFailsWithItsPath)
{
    // Each lambda reaches a missing fixture through a different helper. A lambda that returns
    // normally falls through to the "no error" failure.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [] { fixture("nincs.xls"); }, [] { fixtureBytes("nincs.xls"); },
             [] { test::copyFixture(QStringLiteral("xls/nincs.xls"), QStringLiteral("/nonexistent/x.xls")); }}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const test::FixtureError& e) {
            // The message must carry the fixture-relative path, not only the file name.
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("tests/fixtures/xls/nincs.xls"))) << e.what();
        }
    }
}

TEST(XlsReaderFixture, UnknownSheetOrNameIsAnError)
{
    XlsReader r(fixture("named-ranges.xls"));
    EXPECT_THROW(r.readTable(QStringLiteral("rabat")), XlsError);
    // Index 7 is past the two sheets of this fixture.
    EXPECT_THROW(r.readSheet(7), XlsError);
    // Sheet names match without case, for non-ASCII letters too: VEVŐK finds Vevők.
    EXPECT_EQ(r.sheetIndex(QStringLiteral("VEVŐK")), 1);
}

// Damaged files: every one ends in XlsError (or, for harmless damage, a normal read), never a
// crash or a hang.
struct Damage {
    const char* name;
    // Builds the damaged bytes from an intact fixture's bytes.
    std::function<QByteArray(QByteArray)> apply;
    // True when XlsError is required; false accepts either an error or a normal read.
    bool mustFail;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class XlsReaderDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(XlsReaderDamaged, GivesXlsErrorNotACrash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each damage is applied to two fixtures in turn, rewriting the same file, which Truncate
    // empties first.
    for (const char* source : {"named-ranges.xls", "cell-types.xls"}) {
        const QString path = dir.filePath(QStringLiteral("damaged.xls"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(GetParam().apply(fixtureBytes(source)));
        f.close();
        bool failed = false;
        try {
            XlsReader r(path);
            // Every sheet and then every range name is read, so damage anywhere the reader can
            // reach gets exercised.
            for (int s = 0; s < r.sheetNames().size(); ++s)
                r.readSheet(s);
            for (const XlsDefinedName& n : r.definedNames()) {
                if (n.isRange())
                    r.readTable(n.name);
            }
        } catch (const XlsError& e) {
            failed = true;
            EXPECT_FALSE(e.text().isEmpty());
        }
        if (GetParam().mustFail) {
            EXPECT_TRUE(failed) << source;
        }
    }
}

// Keeps the leading share of the bytes: 0.3 of a 10000-byte file leaves 3000.
QByteArray cut(const QByteArray& b, double share) { return b.left(qsizetype(b.size() * share)); }

// XORs every step-th byte, starting at index from, with a fixed nonzero mask, so each touched byte
// changes. A step of 1 alters every byte from there on.
QByteArray scramble(QByteArray b, qsizetype from, int step)
{
    for (qsizetype i = from; i < b.size(); i += step)
        b[i] = char(b[i] ^ 0x5A);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsReaderDamaged,
    ::testing::Values(
        Damage{"empty", [](QByteArray) { return QByteArray(); }, true},
        Damage{"text", [](QByteArray) { return QByteArray("BSNR;ar\n1000001;12,35\n"); }, true},
        Damage{"header only", [](QByteArray b) { return b.left(512); }, true},
        Damage{"truncated 30%", [](QByteArray b) { return cut(b, 0.3); }, true},
        Damage{"truncated 60%", [](QByteArray b) { return cut(b, 0.6); }, true},
        Damage{"truncated 90%", [](QByteArray b) { return cut(b, 0.9); }, false},
        Damage{"container header scrambled", [](QByteArray b) { return scramble(b.left(512), 0, 1) + b.mid(512); }, true},
        Damage{"records scrambled", [](QByteArray b) { return scramble(b, 600, 37); }, false},
        Damage{"every byte after 1 KiB scrambled", [](QByteArray b) { return scramble(b, 1024, 1); }, true},
        Damage{"zeros in the middle", [](QByteArray b) { return b.left(b.size() / 2) + QByteArray(b.size() / 2, '\0'); }, false}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        // Test names allow only letters, digits and underscores, so "truncated 30%" becomes
        // truncated_30_.
        std::string n = info.param.name;
        for (char& c : n) {
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return n;
    });

// A file found by fuzzing that crashed FreeXL; our reader reads or refuses it cleanly.
TEST(XlsReaderDamagedFile, FuzzFindingEndsCleanly)
{
    // The test passes when every sheet reads or when XlsError is thrown; any other exception or a
    // crash fails it.
    try {
        XlsReader r(QStringLiteral(DV_SOURCE_DIR "/tests/data/spreadsheet/damaged/freexl-crash.xls"));
        for (int s = 0; s < r.sheetNames().size(); ++s)
            r.readSheet(s);
    } catch (const XlsError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

// A cell record claiming a column past the 256 of a sheet (found by fuzzing: reading its sheet
// walked billions of cells).
TEST(XlsReaderDamagedFile, CellPastTheLastColumnIsAnError)
{
    QTemporaryDir dir;
    XlsWriter w;
    w.addSheet(QStringLiteral("adat"));
    w.setNumber(0, 0, 200, 12345.678);
    QByteArray bytes = w.toFile();
    // Column 200 is stored little-endian at offsets 2 and 3 as C8 00. Writing FF FF there turns it
    // into column 65535.
    QByteArray record("\x00\x00\xC8\x00\x0F\x00", 6); // row 0, column 200, XF 15
    const qsizetype at = bytes.indexOf(record);
    ASSERT_GE(at, 0);
    bytes[at + 2] = char(0xFF);
    bytes[at + 3] = char(0xFF);
    const QString path = dir.filePath(QStringLiteral("col.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The error comes from the constructor, so the bad column is rejected while the file is
    // opened, before any sheet is read.
    EXPECT_THROW(XlsReader{path}, XlsError);
}

TEST(XlsReaderRanges, NameOverWholeColumnsReadsTheUsedRows)
{
    QTemporaryDir dir;
    XlsWriter w;
    w.addSheet(QStringLiteral("adat"));
    w.setText(0, 0, 0, QStringLiteral("BSNR"));
    w.setText(0, 0, 1, QStringLiteral("ar"));
    w.setText(0, 1, 0, QStringLiteral("1000001"));
    w.setNumber(0, 2, 1, 3.5);
    // The range covers all MaxRows rows of columns 0 and 1, yet the table ends at the last used
    // row: header row 0 plus rows 1 and 2.
    w.addDefinedName(QStringLiteral("import"), 0, {0, 0, XlsWriter::MaxRows - 1, 1});
    w.addDefinedName(QStringLiteral("ures"), 0, {10, 4, 12, 5}); // past the data: a header of F1, F2
    const QString path = dir.filePath(QStringLiteral("names.xls"));
    w.save(path);
    XlsReader r(path);
    const XlsTable t = r.readTable(QStringLiteral("import"));
    EXPECT_EQ(t.columns, (QStringList{"BSNR", "ar"}));
    ASSERT_EQ(t.rows.size(), 2);
    // Row 1, column 1 was never written, so it reads as empty.
    EXPECT_TRUE(t.rows[0][1].isEmpty());
    EXPECT_DOUBLE_EQ(t.rows[1][1].value.toDouble(), 3.5);
    const XlsTable empty = r.readTable(QStringLiteral("ures"));
    EXPECT_EQ(empty.columns, (QStringList{"F1", "F2"}));
    EXPECT_TRUE(empty.rows.isEmpty());
}

TEST(XlsReaderRanges, RangeFarLargerThanItsCellsIsRefused)
{
    QTemporaryDir dir;
    XlsWriter w;
    w.addSheet(QStringLiteral("ritka"));
    w.setText(0, 0, 0, QStringLiteral("a"));
    // Filling opposite corners makes the used area MaxRows by MaxColumns cells with only two of
    // them filled. Single-cell access still works, but reading the whole sheet is refused.
    w.setText(0, XlsWriter::MaxRows - 1, XlsWriter::MaxColumns - 1, QStringLiteral("b"));
    const QString path = dir.filePath(QStringLiteral("sparse.xls"));
    w.save(path);
    XlsReader r(path);
    EXPECT_EQ(r.cell(0, XlsWriter::MaxRows - 1, XlsWriter::MaxColumns - 1).value.toString(), QStringLiteral("b"));
    EXPECT_THROW(r.readSheet(0), XlsError);
}

TEST(XlsReaderDamagedFile, MissingFileIsAnError)
{
    QTemporaryDir dir;
    EXPECT_THROW(XlsReader(dir.filePath(QStringLiteral("nincs.xls"))), XlsError);
    // A directory path fails the same way as a missing file.
    EXPECT_THROW(XlsReader(dir.path()), XlsError);
}
