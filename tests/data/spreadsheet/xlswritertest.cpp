/*
 * Tests XlsWriter by writing workbooks into a temporary folder and reading them back three ways:
 * with XlsReader, with FreexlCheck::compare (which returns an empty string when FreeXL agrees with
 * the reader), and with the xlrd dump. The fixture class gives each test its own folder and a save
 * helper. Writer calls that must throw XlsError run as a parameterised suite, each on a writer
 * that already holds one sheet.
 */
#include "tests/support/fixture.h"
#include "tests/data/spreadsheet/freexlcheck.h"
#include "tests/data/spreadsheet/xlrddump.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>

using namespace dv;

namespace {

// xlrd cell types
constexpr int XlEmpty = 0, XlText = 1, XlNumber = 2, XlDate = 3, XlBool = 4;

// Each test gets a fresh QTemporaryDir, which is removed with its files when the test ends. save
// writes into it and returns the full path.
class XlsWriterTest : public ::testing::Test {
protected:
    QString save(const XlsWriter& w, const QString& name = QStringLiteral("out.xls"))
    {
        const QString path = dir.filePath(name);
        w.save(path);
        return path;
    }
    QTemporaryDir dir;
};

// Mixes letters from several European alphabets with a semicolon, so both readers must return the
// text unchanged.
const QString accented = QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ őű; Čačak Đurđević Šđžćč; Ștefănescu Țară; Größe");

} // namespace

TEST_F(XlsWriterTest, ValuesRoundTripThroughBothReaders)
{
    XlsWriter w;
    const int s = w.addSheet(QStringLiteral("tvline"));
    const QList<QVariant> values{
        QStringLiteral("BSNR"), accented, QString(), QStringLiteral("1000002  "),
        0, 7, -5.25, 2147483647.0, 1e-9, 1234567.891,
        QDate(2026, 12, 16), QDateTime(QDate(2026, 12, 16), QTime(13, 45, 30)), QTime(8, 30, 0),
        true, false, QVariant()};
    // Row 0 holds the headers c0 to c15, so readTable returns the values of row 1 as its only row,
    // one column per value.
    for (int i = 0; i < values.size(); ++i) {
        w.setText(s, 0, i, QStringLiteral("c%1").arg(i));
        w.setValue(s, 1, i, values[i]);
    }
    const QString path = save(w);

    XlsReader r(path);
    const XlsTable t = r.readTable(QStringLiteral("tvline"));
    ASSERT_EQ(t.rows.size(), 1);
    ASSERT_EQ(t.columns.size(), values.size());
    const QList<XlsCell>& row = t.rows[0];
    EXPECT_EQ(row[0].value.toString(), QStringLiteral("BSNR"));
    EXPECT_EQ(row[1].value.toString(), accented);
    EXPECT_TRUE(row[2].isEmpty()); // an empty text is written as an empty cell
    EXPECT_EQ(row[3].value.toString(), QStringLiteral("1000002  "));
    // Indices 4 to 9 are the integer and double values, and all must read back as numbers.
    for (int i = 4; i <= 9; ++i) {
        EXPECT_TRUE(row[i].isNumber()) << i;
        EXPECT_DOUBLE_EQ(row[i].value.toDouble(), values[i].toDouble()) << i;
    }
    EXPECT_EQ(row[10].type, XlsCell::Type::Date);
    EXPECT_EQ(row[10].value.toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(row[11].type, XlsCell::Type::DateTime);
    EXPECT_EQ(row[11].value.toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(13, 45, 30)));
    EXPECT_EQ(row[12].type, XlsCell::Type::Time);
    EXPECT_EQ(row[12].value.toTime(), QTime(8, 30, 0));
    EXPECT_DOUBLE_EQ(row[13].value.toDouble(), 1);
    EXPECT_DOUBLE_EQ(row[14].value.toDouble(), 0);
    EXPECT_TRUE(row[15].isEmpty());

    EXPECT_EQ(FreexlCheck::compare(path, r), "");
    const QJsonObject x = XlrdDump::read(path);
    EXPECT_EQ(x[QLatin1String("codepage")].toInt(), 1200);
    // Looks up column c in row 1 of the first sheet of the xlrd dump.
    auto cell = [&](int c) { return XlrdDump::cell(x, 0, 1, c); };
    EXPECT_EQ(cell(1)[QLatin1String("value")].toString(), accented);
    EXPECT_EQ(cell(3)[QLatin1String("value")].toString(), QStringLiteral("1000002  "));
    EXPECT_EQ(cell(7)[QLatin1String("type")].toInt(), XlNumber);
    EXPECT_DOUBLE_EQ(cell(9)[QLatin1String("value")].toDouble(), 1234567.891);
    EXPECT_EQ(cell(10)[QLatin1String("type")].toInt(), XlDate);
    EXPECT_DOUBLE_EQ(cell(10)[QLatin1String("value")].toDouble(), 46372); // the day number of 2026-12-16
    EXPECT_EQ(cell(10)[QLatin1String("format")].toString(), QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(cell(13)[QLatin1String("type")].toInt(), XlBool);
    EXPECT_EQ(cell(14)[QLatin1String("type")].toInt(), XlBool);
    EXPECT_EQ(cell(15)[QLatin1String("type")].toInt(), XlEmpty);
}

TEST_F(XlsWriterTest, FormatsWidthsHeightsSeenByXlrd)
{
    XlsWriter w;
    const int s = w.addSheet(QStringLiteral("Auftrag_exp"));
    XlsFormat header;
    header.bold = true;
    header.numberFormat = QStringLiteral("@");
    header.horizontal = XlsFormat::HAlign::Center;
    header.vertical = XlsFormat::VAlign::Center;
    const int fHeader = w.addFormat(header);
    XlsFormat money;
    money.numberFormat = QStringLiteral("### ##0.00");
    money.bottomBorder = XlsFormat::Border::Medium;
    const int fMoney = w.addFormat(money);
    XlsFormat right;
    right.horizontal = XlsFormat::HAlign::Right;
    const int fRight = w.addFormat(right);
    EXPECT_EQ(w.addFormat(header), fHeader); // the same look is registered once

    w.setText(s, 0, 0, QStringLiteral("Naziv"), fHeader);
    w.setText(s, 0, 1, QStringLiteral("BSNR"), fHeader);
    w.setText(s, 1, 0, QStringLiteral("Kilincs nagyon hosszú névvel, hogy a szélesség nőjön"));
    w.setText(s, 1, 1, QStringLiteral("1000001"), fRight);
    w.setNumber(s, 1, 2, 1234.5, fMoney);
    // Gives (2, 2) a format without a value, which xlrd later reports as a formatted blank.
    w.setFormat(s, 2, 2, fMoney);
    w.setColumnWidth(s, 1, 12.5);
    // Sizes column 0 from its contents, which is the long text in row 1.
    w.fitColumnWidth(s, 0);
    w.fitColumnWidth(s, 3); // an empty column keeps the standard width
    w.setRowHeight(s, 0, 22);

    const QJsonObject x = XlrdDump::read(save(w));
    const QJsonObject h = XlrdDump::cell(x, 0, 0, 0);
    for (const auto& [row, col] : {std::pair(0, 0), std::pair(1, 1), std::pair(1, 2), std::pair(2, 2)})
        EXPECT_EQ(XlrdDump::cell(x, 0, row, col)[QLatin1String("own")].toArray(), (QJsonArray{1, 1, 1, 1})) << row << col;
    EXPECT_TRUE(h[QLatin1String("bold")].toBool());
    EXPECT_EQ(h[QLatin1String("format")].toString(), QStringLiteral("@"));
    // The alignments are compared as the numeric codes the dump gives for the Center choices set
    // above.
    EXPECT_EQ(h[QLatin1String("halign")].toInt(), 2);
    EXPECT_EQ(h[QLatin1String("valign")].toInt(), 1);
    const QJsonObject name = XlrdDump::cell(x, 0, 1, 0);
    EXPECT_FALSE(name[QLatin1String("bold")].toBool());
    EXPECT_EQ(name[QLatin1String("format")].toString(), QStringLiteral("General"));
    EXPECT_EQ(name[QLatin1String("valign")].toInt(), 2);
    EXPECT_EQ(XlrdDump::cell(x, 0, 1, 1)[QLatin1String("halign")].toInt(), 3);
    const QJsonObject m = XlrdDump::cell(x, 0, 1, 2);
    EXPECT_EQ(m[QLatin1String("format")].toString(), QStringLiteral("### ##0.00"));
    EXPECT_EQ(m[QLatin1String("bottom")].toInt(), 2); // medium
    const QJsonObject blank = XlrdDump::cell(x, 0, 2, 2);
    EXPECT_EQ(blank[QLatin1String("type")].toInt(), 6); // a formatted blank
    EXPECT_EQ(blank[QLatin1String("bottom")].toInt(), 2);

    const QJsonObject sheet = x[QLatin1String("sheets")].toArray()[0].toObject();
    const QJsonObject widths = sheet[QLatin1String("widths")].toObject();
    // Widths are in 1/256 of a character: 12.5 × 256 = 3200.
    EXPECT_EQ(widths[QLatin1String("1")].toInt(), 3200);
    const int fitted = widths[QLatin1String("0")].toInt();
    EXPECT_GT(fitted, 45 * 256); // about the length of the long name
    EXPECT_LT(fitted, 65 * 256);
    // The untouched column keeps the standard 8.43 characters. That is 8.43 × 256 ≈ 2158, and the
    // check allows it to be off by one.
    EXPECT_NEAR(widths[QLatin1String("3")].toInt(), 8.43 * 256, 1);
    // The height of 22 set above comes back as 440, twenty times the value.
    EXPECT_EQ(sheet[QLatin1String("heights")].toObject()[QLatin1String("0")].toInt(), 440);
}

TEST_F(XlsWriterTest, SumFormulasCarryTheirResult)
{
    XlsWriter w;
    const int s = w.addSheet(QStringLiteral("adat"));
    w.setText(s, 0, 5, QStringLiteral("Tezina(kg)"));
    // The sums are placed before the cells they add: the result is computed on writing.
    w.setSum(s, 12, 5, {1, 5, 11, 5});
    // Column 6 gets eleven 10s in rows 1 to 11, but the text set later at row 3 replaces one of
    // them, leaving ten, for a sum of 100.
    w.setSum(s, 12, 6, {1, 6, 11, 6});
    // Summing the single cell (12, 6) also gives 100, so a sum may refer to another sum that is
    // itself placed before its inputs.
    w.setSum(s, 13, 6, {12, 6, 12, 6}); // a sum of a sum
    for (int r = 1; r <= 11; ++r) {
        w.setNumber(s, r, 5, r * 0.5);
        w.setNumber(s, r, 6, 10);
    }
    // Writing the same cell again replaces its number.
    w.setText(s, 3, 6, QStringLiteral("nem szám")); // text is not counted

    XlsReader r(save(w));
    EXPECT_EQ(FreexlCheck::compare(dir.filePath(QStringLiteral("out.xls")), r), "");
    const XlsCell f = r.cell(s, 12, 5);
    // The cell is marked as a formula and carries its computed result as a Double.
    EXPECT_TRUE(f.formula);
    EXPECT_EQ(f.type, XlsCell::Type::Double);
    // The expected sum is 0.5 × (1 + 2 + … + 11) = 0.5 × 66 = 33.
    EXPECT_DOUBLE_EQ(f.value.toDouble(), 33);
    EXPECT_DOUBLE_EQ(r.cell(s, 12, 6).value.toDouble(), 100);
    EXPECT_DOUBLE_EQ(r.cell(s, 13, 6).value.toDouble(), 100);

    const QJsonObject x = XlrdDump::read(dir.filePath(QStringLiteral("out.xls")));
    EXPECT_DOUBLE_EQ(XlrdDump::cell(x, 0, 12, 5)[QLatin1String("value")].toDouble(), 33);
    EXPECT_DOUBLE_EQ(XlrdDump::cell(x, 0, 13, 6)[QLatin1String("value")].toDouble(), 100);
}

TEST_F(XlsWriterTest, DefinedNamesAndSeveralSheets)
{
    XlsWriter w;
    const int first = w.addSheet(QStringLiteral("Munka1"));
    const int empty = w.addSheet(QStringLiteral("üres"));
    const int customers = w.addSheet(QStringLiteral("Vevők"));
    w.setText(first, 0, 0, QStringLiteral("cím"));
    w.setText(first, 2, 1, QStringLiteral("Bsnr"));
    w.setText(first, 2, 2, QStringLiteral("ar"));
    w.setText(first, 3, 1, QStringLiteral("1000001"));
    w.setNumber(first, 3, 2, 9);
    w.setText(customers, 0, 0, QStringLiteral("vevokod"));
    w.setText(customers, 1, 0, QStringLiteral("00123"));
    w.addDefinedName(QStringLiteral("BSNR"), first, {2, 1, 3, 2});
    w.addDefinedName(QStringLiteral("import"), customers, {0, 0, 1, 0});
    // A name that differs from BSNR only in case counts as a duplicate.
    EXPECT_THROW(w.addDefinedName(QStringLiteral("bsnr"), first, {0, 0, 0, 0}), XlsError);

    const QString path = save(w);
    XlsReader r(path);
    EXPECT_EQ(r.sheetNames(), (QStringList{"Munka1", QStringLiteral("üres"), QStringLiteral("Vevők")}));
    EXPECT_EQ(r.rowCount(empty), 0);
    EXPECT_EQ(r.rowCount(first), 4); // the used range, from DIMENSIONS
    // Columns 0 to 2 are used, so the count is three.
    EXPECT_EQ(r.columnCount(first), 3);
    const XlsTable prices = r.readTable(QStringLiteral("BSNR"));
    EXPECT_EQ(prices.columns, (QStringList{"Bsnr", "ar"}));
    ASSERT_EQ(prices.rows.size(), 1);
    EXPECT_DOUBLE_EQ(prices.rows[0][1].value.toDouble(), 9);
    // The leading zeros survive because 00123 was written as text.
    EXPECT_EQ(r.readTable(QStringLiteral("import")).rows[0][0].value.toString(), QStringLiteral("00123"));
    EXPECT_EQ(FreexlCheck::compare(path, r), "");

    const QJsonObject x = XlrdDump::read(path);
    const QJsonArray names = x[QLatin1String("names")].toArray();
    ASSERT_EQ(names.size(), 2);
    const QJsonObject n0 = names[0].toObject();
    EXPECT_EQ(n0[QLatin1String("name")].toString(), QStringLiteral("BSNR"));
    EXPECT_EQ(n0[QLatin1String("sheet")].toInt(), 0);
    EXPECT_EQ(n0[QLatin1String("firstRow")].toInt(), 2);
    EXPECT_EQ(n0[QLatin1String("lastRow")].toInt(), 3);
    EXPECT_EQ(n0[QLatin1String("firstCol")].toInt(), 1);
    EXPECT_EQ(n0[QLatin1String("lastCol")].toInt(), 2);
    // The second name lies on sheet index 2, past the empty sheet in between.
    EXPECT_EQ(names[1].toObject()[QLatin1String("sheet")].toInt(), 2);
    EXPECT_EQ(x[QLatin1String("sheets")].toArray()[1].toObject()[QLatin1String("rows")].toInt(), 0);
}

// Shared strings past the 8224-byte record limit go on in CONTINUE records; strings that split
// there must come back whole, in one-byte and in two-byte form.
TEST_F(XlsWriterTest, SharedStringsContinuePastRecordLimit)
{
    QStringList texts;
    for (int i = 0; i < 400; ++i) {
        // Even entries use only characters up to U+00FF and odd ones use characters beyond it, so
        // texts that fit one byte per character and texts that need two both occur. Repeating the
        // base 1 to 7 times varies the lengths.
        const QString base = (i % 2) ? QStringLiteral("Őrölt kávé ŰŐ čćđšž ȘȚ %1 ").arg(i) : QStringLiteral("Größe äöü %1 ").arg(i);
        texts.append(base.repeated(1 + i % 7));
    }
    auto write = [&](const QStringList& all, const QString& name) {
        XlsWriter w;
        const int s = w.addSheet(QStringLiteral("szövegek"));
        for (int i = 0; i < all.size(); ++i) {
            w.setText(s, i, 0, all[i]);
            // For i = 60, the second column repeats text 20, since 420 % 400 = 20.
            w.setText(s, i, 1, all[(i * 7) % all.size()]); // repeated strings share one entry
        }
        // The stream must exceed three full 8224-byte records, so the string table has to go on
        // past its first record.
        EXPECT_GT(w.workbookStream().size(), 3 * 8224);
        return save(w, name);
    };
    // An ASSERT inside this lambda only returns from the lambda, so a mismatch stops the loop but
    // not the test.
    auto checkXlrd = [&](const QStringList& all, const QString& path) {
        const QJsonObject x = XlrdDump::read(path);
        for (int i = 0; i < all.size(); ++i)
            ASSERT_EQ(XlrdDump::cell(x, 0, i, 0)[QLatin1String("value")].toString(), all[i]) << i;
    };

    const QString path = write(texts, QStringLiteral("sst.xls"));
    XlsReader r(path);
    // Rows run from 0 to 399, so the row count equals the number of texts.
    ASSERT_EQ(r.rowCount(0), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(r.cell(0, i, 0).value.toString(), texts[i]) << i;
        ASSERT_EQ(r.cell(0, i, 1).value.toString(), texts[(i * 7) % texts.size()]) << i;
    }
    EXPECT_EQ(FreexlCheck::compare(path, r), "");
    checkXlrd(texts, path);

    // Texts longer than a record by themselves (FreeXL misreads these, so it is not asked).
    QStringList longTexts = texts;
    // 10000 two-byte characters are 20000 bytes, more than two records by itself.
    longTexts.append(QStringLiteral("ő").repeated(10000));
    // The longest text the writer accepts.
    longTexts.append(QStringLiteral("a").repeated(XlsWriter::MaxTextLength));
    const QString longPath = write(longTexts, QStringLiteral("long.xls"));
    checkXlrd(longTexts, longPath);
    XlsReader lr(longPath);
    for (int i = 0; i < longTexts.size(); ++i)
        ASSERT_EQ(lr.cell(0, i, 0).value.toString(), longTexts[i]) << i;

    XlsWriter single;
    single.addSheet(QStringLiteral("egy"));
    single.setText(0, 0, 0, QStringLiteral("ő").repeated(12000)); // over three records
    // 9000 characters are over 8224 bytes in either the one-byte or the two-byte form.
    single.setText(0, 1, 0, QStringLiteral("b").repeated(9000));
    XlsReader sr(save(single, QStringLiteral("single.xls")));
    EXPECT_EQ(sr.cell(0, 0, 0).value.toString(), QStringLiteral("ő").repeated(12000));
    EXPECT_EQ(sr.cell(0, 1, 0).value.toString(), QStringLiteral("b").repeated(9000));
}

TEST_F(XlsWriterTest, ManyRowsKeepOrderAndDimensions)
{
    XlsWriter w;
    const int s = w.addSheet(QStringLiteral("sok"));
    const int rows = 3000;
    for (int r = 0; r < rows; ++r) {
        w.setText(s, r + 2, 1, QStringLiteral("BSNR%1").arg(r));
        w.setNumber(s, r + 2, 3, r * 1.25);
    }
    const QString path = save(w);
    XlsReader r(path);
    // 3000 rows starting at row 2 end at row 3001, so the count is 3002. Columns 1 and 3 give a
    // count of 4, since counting starts at column 0.
    EXPECT_EQ(r.rowCount(s), rows + 2);
    EXPECT_EQ(r.columnCount(s), 4);
    // Checks every 97th row, spread over the whole range.
    for (int i = 0; i < rows; i += 97) {
        EXPECT_EQ(r.cell(s, i + 2, 1).value.toString(), QStringLiteral("BSNR%1").arg(i));
        EXPECT_DOUBLE_EQ(r.cell(s, i + 2, 3).value.toDouble(), i * 1.25);
    }
    EXPECT_EQ(FreexlCheck::compare(path, r), "");
    const QJsonObject sheet = XlrdDump::read(path)[QLatin1String("sheets")].toArray()[0].toObject();
    EXPECT_EQ(sheet[QLatin1String("rows")].toInt(), rows + 2);
    EXPECT_EQ(sheet[QLatin1String("cols")].toInt(), 4);
}

// Adding a sheet to an existing workbook: the old sheets, values and names come along.
TEST_F(XlsWriterTest, AppendsAnExistingWorkbook)
{
    const QString fixture = test::fixturePath(QStringLiteral("xls/named-ranges.xls"));
    XlsReader old(fixture);
    XlsWriter w;
    // Copies the fixture's two sheets and its defined names ahead of the sheet added next.
    w.appendWorkbook(old);
    const int added = w.addSheet(QStringLiteral("tvline"));
    w.setText(added, 0, 0, QStringLiteral("BSNR"));
    w.setValue(added, 1, 0, QDate(2026, 12, 16));
    XlsWriter clash;
    clash.addSheet(QStringLiteral("vevők"));
    // The fixture's Vevők clashes with vevők without regard to case.
    EXPECT_THROW(clash.appendWorkbook(old), XlsError);
    EXPECT_EQ(clash.sheetCount(), 1); // nothing half-added

    XlsReader r(save(w));
    // The copied sheets keep their order and come before the added one.
    EXPECT_EQ(r.sheetNames(), (QStringList{"Munka1", QStringLiteral("Vevők"), "tvline"}));
    for (const QString& name : {QStringLiteral("BSNR"), QStringLiteral("import")}) {
        // Each name is read from both the original reader and the new file, and every cell value
        // must match.
        const XlsTable before = old.readTable(name);
        const XlsTable after = r.readTable(name);
        EXPECT_EQ(after.columns, before.columns);
        ASSERT_EQ(after.rows.size(), before.rows.size());
        for (int i = 0; i < before.rows.size(); ++i) {
            for (int c = 0; c < before.columns.size(); ++c)
                EXPECT_EQ(after.rows[i][c].value, before.rows[i][c].value) << name.toStdString() << i << c;
        }
    }
    // The added sheet is index 2, after the two copied sheets.
    EXPECT_EQ(r.cell(2, 1, 0).value.toDate(), QDate(2026, 12, 16));
}

struct BadCall {
    const char* name;
    // Performs one call on a writer that already holds the sheet adat.
    std::function<void(XlsWriter&)> call;
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class XlsWriterRejects : public ::testing::TestWithParam<BadCall> {};

TEST_P(XlsWriterRejects, WithXlsError)
{
    XlsWriter w;
    // With only sheet 0 present, sheet 1 and format 9 are unknown, and ADAT matches adat without
    // regard to case.
    w.addSheet(QStringLiteral("adat"));
    EXPECT_THROW(GetParam().call(w), XlsError);
}

// Each of these is rejected: a 32-character sheet name, row 65536, column 256 and a text of 32768
// characters. So are NaN, a name that reads like the cell AB12, a blank inside a name, and a sum
// range whose first row comes after its last.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsWriterRejects,
    ::testing::Values(
        BadCall{"empty_sheet_name", [](XlsWriter& w) { w.addSheet(QString()); }},
        BadCall{"long_sheet_name", [](XlsWriter& w) { w.addSheet(QString(32, QLatin1Char('x'))); }},
        BadCall{"sheet_name_with_slash", [](XlsWriter& w) { w.addSheet(QStringLiteral("a/b")); }},
        BadCall{"duplicate_sheet", [](XlsWriter& w) { w.addSheet(QStringLiteral("ADAT")); }},
        BadCall{"row_past_65536", [](XlsWriter& w) { w.setNumber(0, 65536, 0, 1); }},
        BadCall{"column_past_256", [](XlsWriter& w) { w.setText(0, 0, 256, QStringLiteral("x")); }},
        BadCall{"unknown_sheet", [](XlsWriter& w) { w.setNumber(1, 0, 0, 1); }},
        BadCall{"unknown_format", [](XlsWriter& w) { w.setNumber(0, 0, 0, 1, 9); }},
        BadCall{"text_too_long", [](XlsWriter& w) { w.setText(0, 0, 0, QString(32768, QLatin1Char('x'))); }},
        BadCall{"not_a_number", [](XlsWriter& w) { w.setNumber(0, 0, 0, std::nan("")); }},
        BadCall{"name_like_a_cell", [](XlsWriter& w) { w.addDefinedName(QStringLiteral("AB12"), 0, {0, 0, 1, 1}); }},
        BadCall{"name_with_blank", [](XlsWriter& w) { w.addDefinedName(QStringLiteral("a b"), 0, {0, 0, 1, 1}); }},
        BadCall{"inverted_range", [](XlsWriter& w) { w.setSum(0, 5, 0, {3, 0, 1, 0}); }}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST_F(XlsWriterTest, FailedSaveKeepsTheOldFile)
{
    XlsWriter none;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    EXPECT_THROW(none.save(path), XlsError); // no sheet: nothing to write
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The failed save left the earlier contents untouched.
    EXPECT_EQ(check.readAll(), QByteArray("old"));

    XlsWriter w;
    w.addSheet(QStringLiteral("adat"));
    // Saving into a folder that does not exist also throws XlsError.
    EXPECT_THROW(w.save(dir.filePath(QStringLiteral("nincs/ilyen.xls"))), XlsError);
}
