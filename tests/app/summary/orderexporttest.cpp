/*
 * Tests the export of an order, from single text lines up to the whole run. The first part checks
 * how one row becomes separated fields, how numbers, formats and sum names follow the options, and
 * how the xls workbook looks when read back with XlsReader and an xlrd-based dump. OrderExport
 * runs against a spreadsheet program that only records its calls, so tests can see which file is
 * opened, mailed or handed to Calc, and can make that call fail. The last part works on a real
 * installation: the order numbers export, reading rows with their part data, and copying files to
 * and from a transfer folder chosen through the settings.
 */
#include "data/spreadsheet/csvwriter.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "summary/orderexport.h"
#include "summary/orderexportnumbers.h"
#include "summary/orderexportrows.h"
#include "summary/orderexportsheet.h"
#include "summary/orderexporttransfer.h"
#include "data/paths.h"
#include "common/settingsstore.h"
#include "common/spreadsheetapp.h"
#include "data/engine/tablefile.h"
#include "tests/data/spreadsheet/xlrddump.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Builds a position whose derived fields scale with darab, so expected texts can be worked out:
// with PE 1 and darab 3 the weight is 0.25 × 3 = 0.75, the euro price 1.5 × 3 = 4.5, and the local
// price 4.5 × 117.5 = 528.75. BSNR is "1000" followed by PE and the carton code is "K1000"
// followed by PE.
OrderExportRow part(const QString& name, int pe, int kpe, qint64 darab, double ar = 1.5)
{
    OrderExportRow r;
    r.name = name;
    r.pe = pe;
    r.kpe = kpe;
    r.bsnr = QStringLiteral("1000%1").arg(pe);
    r.bsnr2 = QStringLiteral("K1000%1").arg(pe);
    r.darab = darab;
    r.gew = 0.25 * darab;
    r.ar = ar * darab;
    r.ear = ar;
    r.ar2 = ar * darab * 117.5;
    r.wg = QStringLiteral("B");
    return r;
}

// The open result is not checked; a file that cannot be opened reads as an empty string.
QString readText(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// ---- the lines of the text file

struct LineCase {
    // Turned into the test's name by the generator below.
    const char* what;
    OrderExportRow row;
    OrderExportOptions options;
    QString line;
};

class OrderExportLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OrderExportLine, FieldsJoinedByTheListSeparator)
{
    const LineCase& c = GetParam();
    // The row's fields, joined by CsvWriter with the case's list separator, must equal the
    // expected line exactly.
    EXPECT_EQ(CsvWriter::line(OrderExportSheet::fields(c.row, c.options), c.options.listSeparator), c.line);
}

OrderExportOptions opts(QChar list, QChar dec, bool carton)
{
    OrderExportOptions o;
    o.listSeparator = list;
    o.decimalSeparator = dec;
    o.cartonCodes = carton;
    return o;
}

// The last field is PE × darab (10 × 3 = 30). A ticked carton option shows the carton code and the
// unit "db" only when PE is below KPE. With a comma list separator, fields with decimal commas and
// names with commas are quoted, and quotes in a name are doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderExportLine,
    ::testing::Values(
        LineCase{"carton code ticked", part("Pánt", 1, 10, 3), opts(';', ',', true),
                 "Pánt;1;K10001;3;db;0,75;4,5;1,5;528,75;B;3"},
        LineCase{"carton code unticked", part("Pánt", 1, 10, 3), opts(';', ',', false),
                 "Pánt;1;10001;3;;0,75;4,5;1,5;528,75;B;3"},
        LineCase{"no carton when PE is not below KPE", part("Pánt", 10, 10, 3), opts(';', ',', true),
                 "Pánt;10;100010;3;;0,75;4,5;1,5;528,75;B;30"},
        LineCase{"comma separator quotes decimal commas", part("Zár", 10, 1, 3), opts(',', ',', false),
                 "Zár,10,100010,3,,\"0,75\",\"4,5\",\"1,5\",\"528,75\",B,30"},
        LineCase{"comma separator with decimal points", part("Zár, nagy", 2, 1, 1), opts(',', '.', false),
                 "\"Zár, nagy\",2,10002,1,,0.25,1.5,1.5,176.25,B,2"},
        LineCase{"a name holding the separator or a quote", part("a;b \"c\"", 1, 1, 2), opts(';', ',', false),
                 "\"a;b \"\"c\"\"\";1;10001;2;;0,5;3;1,5;352,5;B;2"}),
    [](const auto& info) {
        // Google Test parameter names may hold only letters, digits and underscores, so every
        // other character becomes '_'; the cast to unsigned char keeps isalnum defined for bytes
        // above 127.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(OrderExportSheetTest, NumbersInShortestFormUnrounded)
{
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the shortest text that reads back to the same
    // value is "0,3", and no digits of 1234.5678901234 are rounded away.
    EXPECT_EQ(OrderExportSheet::numberText(0.1 + 0.2, ','), QStringLiteral("0,3"));
    EXPECT_EQ(OrderExportSheet::numberText(1234.5678901234, ','), QStringLiteral("1234,5678901234"));
    EXPECT_EQ(OrderExportSheet::numberText(100, '.'), QStringLiteral("100"));
    EXPECT_EQ(OrderExportSheet::headerLine(),
              QStringLiteral("Naziv;K.up.;BSNR;Komad;;Tezina(kg);Cena(Euro);Cena/Kom(€);Cena(Din);WG;Summ.komad"));
}

TEST(OrderExportSheetTest, FormatsAndSumNamesByRateAndCountry)
{
    // The local currency format depends on the rate, with two decimals at 1.95, one at 61.5 and
    // none at 117.5; the sum function name follows the country code, with every code other than 49
    // and 36 shown here getting "Sum".
    EXPECT_EQ(OrderExportSheet::localCurrencyFormat(1.95), QStringLiteral("#,##0.00"));
    EXPECT_EQ(OrderExportSheet::localCurrencyFormat(61.5), QStringLiteral("#,##0.0"));
    EXPECT_EQ(OrderExportSheet::localCurrencyFormat(117.5), QStringLiteral("#,###"));
    EXPECT_EQ(OrderExportSheet::sumFunctionName(49), QStringLiteral("Summe"));
    EXPECT_EQ(OrderExportSheet::sumFunctionName(36), QStringLiteral("Szum"));
    EXPECT_EQ(OrderExportSheet::sumFunctionName(1), QStringLiteral("Sum"));
    EXPECT_EQ(OrderExportSheet::countryCodeOf(QLocale(QLocale::German, QLocale::Germany)), 49);
    EXPECT_EQ(OrderExportSheet::countryCodeOf(QLocale(QLocale::Hungarian, QLocale::Hungary)), 36);
}

// ---- the workbook

class OrderWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the workbook for the rows and options to Auftrag_exp.xls in the temporary folder and
    // returns its path.
    QString build(const QList<OrderExportRow>& rows, const OrderExportOptions& options)
    {
        XlsWriter w;
        OrderExportSheet::buildWorkbook(w, rows, options);
        const QString path = dir.filePath(QStringLiteral("Auftrag_exp.xls"));
        w.save(path);
        return path;
    }
    QTemporaryDir dir;
};

// Eleven positions make row 12 the last data row: the sums row 13 holds SUM(F2:F12), SUM(G2:G12)
// and SUM(I2:I12) with their results, shown as "Summe" in a German spreadsheet program.
TEST_F(OrderWorkbookTest, SumsRowFormatsAndCountryCode)
{
    QList<OrderExportRow> rows;
    // Positions 1 to 11 have PE i, KPE 20 and darab i, so every one gets a carton code.
    for (int i = 1; i <= 11; ++i)
        rows.append(part(QStringLiteral("Rész %1").arg(i), i, 20, i));
    OrderExportOptions o = opts(';', ',', true);
    o.countryCode = 49;
    o.versionText = QStringLiteral("Verzió: 26.12.1");
    o.exchangeRate = 117.5;
    const QString path = build(rows, o);
    EXPECT_EQ(OrderExportSheet::sumsRow(rows), 13);

    XlsReader r(path);
    double f = 0, g = 0, i = 0;
    for (const auto& row : rows) {
        f += row.gew;
        g += row.ar;
        i += row.ar2;
    }
    const QList<QPair<int, double>> sums{{5, f}, {6, g}, {8, i}};
    for (const auto& [col, total] : sums) {
        // XlsReader counts rows and columns from 0, so row 12 is sheet row 13 and columns 5, 6 and
        // 8 are F, G and I. Each sum cell must be a formula whose stored result equals the totals
        // added up here.
        const XlsCell c = r.cell(0, 12, col);
        EXPECT_TRUE(c.formula) << col;
        EXPECT_NEAR(c.value.toDouble(), total, 1e-9) << col;
    }
    // Column 7 holds the unit price and gets no sum.
    EXPECT_TRUE(r.cell(0, 12, 7).isEmpty());
    // The country code and the version text sit to the right of the header on row 0.
    EXPECT_EQ(r.cell(0, 0, 11).value.toInt(), 49);
    EXPECT_EQ(r.cell(0, 0, 12).value.toString(), o.versionText);
    EXPECT_EQ(r.cell(0, 3, 2).value.toString(), QStringLiteral("K10003")); // carton code, text
    EXPECT_EQ(r.cell(0, 3, 4).value.toString(), QStringLiteral("db"));
    // Row 5 is position 5, with PE 5 and darab 5.
    EXPECT_EQ(r.cell(0, 5, 10).value.toInt(), 25); // PE 5 x darab 5

    const QJsonObject dump = XlrdDump::read(path);
    auto cell = [&](int row, int col) { return XlrdDump::cell(dump, 0, row, col); };
    EXPECT_TRUE(cell(0, 0)[QLatin1String("bold")].toBool());
    EXPECT_EQ(cell(0, 0)[QLatin1String("format")].toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(0, 0)[QLatin1String("halign")].toInt(), 2); // centre
    EXPECT_EQ(cell(1, 5)[QLatin1String("format")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(cell(1, 7)[QLatin1String("format")].toString(), QStringLiteral("#,##0.00")); // euro unit price
    EXPECT_EQ(cell(1, 8)[QLatin1String("format")].toString(), QStringLiteral("#,###"));
    EXPECT_EQ(cell(1, 10)[QLatin1String("format")].toString(), QStringLiteral("#,###"));
    EXPECT_EQ(cell(1, 2)[QLatin1String("halign")].toInt(), 3); // right
    EXPECT_EQ(cell(1, 9)[QLatin1String("halign")].toInt(), 2);
    for (int col = 5; col <= 8; ++col)
        EXPECT_EQ(cell(11, col)[QLatin1String("bottom")].toInt(), 2) << col; // medium
    EXPECT_EQ(cell(10, 5)[QLatin1String("bottom")].toInt(), 0);
    EXPECT_TRUE(cell(12, 5)[QLatin1String("bold")].toBool());
    const QJsonObject sheet = dump[QLatin1String("sheets")].toArray()[0].toObject();
    EXPECT_EQ(sheet[QLatin1String("heights")].toObject()[QLatin1String("0")].toInt(), 440); // 22 points
}

// A position with an empty name neither ends the sums range nor lies under the sums.
TEST_F(OrderWorkbookTest, EmptyNameKeepsItsRowAndItsShareOfTheSums)
{
    // The middle position has an empty name, yet its weight stays on sheet row 3 and the sums row
    // still comes at index 4, including all three weights.
    QList<OrderExportRow> rows{part("A", 1, 1, 1), part("", 2, 1, 2), part("C", 3, 1, 3)};
    XlsReader r(build(rows, opts(';', ',', false)));
    EXPECT_DOUBLE_EQ(r.cell(0, 2, 5).value.toDouble(), rows[1].gew);
    EXPECT_TRUE(r.cell(0, 4, 5).formula);
    EXPECT_DOUBLE_EQ(r.cell(0, 4, 5).value.toDouble(), rows[0].gew + rows[1].gew + rows[2].gew);
}

TEST_F(OrderWorkbookTest, EmptyListHasHeaderOnly)
{
    const QString path = build({}, opts(';', ',', false));
    XlsReader r(path);
    // With no positions the sheet holds the header row alone; the dump is still read from the
    // file.
    EXPECT_EQ(r.rowCount(0), 1);
    EXPECT_EQ(r.cell(0, 0, 0).value.toString(), QStringLiteral("Naziv"));
    XlrdDump::read(path);
}

// ---- the export operation

class RecordingApp : public SpreadsheetApp {
public:
    // Every override records its call with the bare file name and returns works, so a test can
    // make every program call fail at once.
    bool open(const QString& file) override { return record(QStringLiteral("open ") + QFileInfo(file).fileName()); }
    bool mail(const QString& file, const QString& subject) override
    {
        return record(QStringLiteral("mail %1 %2").arg(QFileInfo(file).fileName(), subject));
    }
    bool startCalc(const QString& file) override { return record(QStringLiteral("calc ") + QFileInfo(file).fileName()); }
    bool record(const QString& call)
    {
        calls.append(call);
        return works;
    }
    QStringList calls;
    bool works = true;
};

class OrderExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only the program folder, with its trailing slash, and the data folder name are set; this
        // fixture installs nothing.
        paths.program = dir.path() + QLatin1Char('/');
        paths.dataName = QStringLiteral("adatok");
    }
    QTemporaryDir dir;
    Paths paths;
    ScriptedMessages messages;
    RecordingApp app;
    QList<OrderExportRow> rows{part("A", 1, 1, 1), part("B", 2, 1, 2)};
};

TEST_F(OrderExportRun, TagsChooseTheListTheirCaptionNames)
{
    // Tags 1 and 2 export the partial list, 0 and 3 the order; tags 2 and 3 also mail it.
    EXPECT_TRUE(OrderExport::exportsPartialList(1));
    EXPECT_TRUE(OrderExport::exportsPartialList(2));
    EXPECT_FALSE(OrderExport::exportsPartialList(0));
    EXPECT_FALSE(OrderExport::exportsPartialList(3));
    EXPECT_TRUE(OrderExport::mailsList(2));
    EXPECT_TRUE(OrderExport::mailsList(3));
    EXPECT_FALSE(OrderExport::mailsList(0));
}

TEST_F(OrderExportRun, WorkbookIsWrittenOpenedAndMailed)
{
    OrderExport e(paths, messages, app);
    bool pricesShown = false;
    QList<int> steps;
    e.showPrices = [&] { pricesShown = true; };
    e.progress.set = [&](int p) { steps.append(p); };
    // A run with the last argument true shows the prices, reports progress at 0, 50 and 100, tells
    // the workbook's path in native form, opens the workbook and mails it with subject "Order",
    // and leaves no text file behind. The workbook has four rows: header, two positions and the
    // sums row.
    ASSERT_TRUE(e.run(rows, opts(';', ',', false), true));
    EXPECT_TRUE(pricesShown);
    EXPECT_EQ(steps, (QList<int>{0, 50, 100}));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("Export:\n") + QDir::toNativeSeparators(e.workbookPath())});
    EXPECT_EQ(app.calls, (QStringList{"open Auftrag_exp.xls", "mail Auftrag_exp.xls Order"}));
    EXPECT_FALSE(QFile::exists(e.csvPath()));
    EXPECT_EQ(XlsReader(e.workbookPath()).rowCount(0), 4);
}

TEST_F(OrderExportRun, OpenOfficeGetsTheTextFileOnly)
{
    OrderExport e(paths, messages, app);
    OrderExportOptions o = opts(',', '.', false);
    o.openOffice = true;
    // The workbook is removed first, so its absence afterwards shows that Calc mode never writes
    // it; Calc gets the text file, whose lines end in CRLF and start with the fixed header line.
    QFile::remove(e.workbookPath());
    ASSERT_TRUE(e.run(rows, o, true));
    EXPECT_EQ(app.calls, QStringList{"calc Auftrag_exp.csv"});
    EXPECT_FALSE(QFile::exists(e.workbookPath()));
    const QStringList lines = readText(e.csvPath()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), OrderExportSheet::headerLine());
    EXPECT_EQ(lines.value(1), QStringLiteral("A,1,10001,1,,0.25,1.5,1.5,176.25,B,1"));
}

// Runs once with the default program and once with Calc, selected by the parameter.
class OrderExportMissingProgram : public OrderExportRun, public ::testing::WithParamInterface<bool> {};

TEST_P(OrderExportMissingProgram, GivesTheFailureMessage)
{
    app.works = false;
    OrderExport e(paths, messages, app);
    OrderExportOptions o = opts(';', ',', false);
    o.openOffice = GetParam();
    // The first program call fails, the run stops after it, and the failure message is shown.
    EXPECT_FALSE(e.run(rows, o, true));
    EXPECT_EQ(app.calls.size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Export failed\nFile already open!\n        Please close!"));
}

INSTANTIATE_TEST_SUITE_P(CalcOrDefault, OrderExportMissingProgram, ::testing::Bool());

TEST_F(OrderExportRun, UnwritableTextFileStopsTheExport)
{
    OrderExport e(paths, messages, app);
    // A folder where the text file should go makes writing it fail, so the run stops before any
    // program is called or any workbook is written.
    QDir().mkpath(e.csvPath()); // a folder in the file's place
    EXPECT_FALSE(e.run(rows, opts(';', ',', false), false));
    EXPECT_EQ(messages.last(), QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
    EXPECT_TRUE(app.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(e.workbookPath()));
}

// ---- on an installation: Exp.txt and the transfer folder

class InstalledExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        paths = locations.paths();
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
    }
    // Two parts of the demo price list with their carton numbers.
    QList<QPair<QString, QString>> addOrder(const QList<int>& quantities)
    {
        // Takes the first parts of the installed price list by BSNR, one per quantity, and appends
        // an order row for each through tblkigyujt; the rows land in osszesit.db, and the (BSNR,
        // BSNR2) pairs come back in the same order.
        QList<QPair<QString, QString>> parts;
        auto arlista = engine.table("diploma", "arlista.db");
        arlista->exec(QStringLiteral("SELECT \"BSNR\", \"BSNR2\" FROM %1 ORDER BY \"BSNR\" LIMIT %2")
                          .arg(arlista->qualifiedName())
                          .arg(quantities.size()),
                      {}, [&](sqlite3_stmt* st) {
                          parts.append({columnVariant(st, 0, FieldType::Text).toString(),
                                        columnVariant(st, 1, FieldType::Text).toString()});
                          return true;
                      });
        View& order = dm->view("tblkigyujt");
        order.open();
        for (int i = 0; i < quantities.size(); ++i) {
            order.append();
            order.setValue("BSNR", parts[i].first);
            order.setValue("Darab", quantities[i]);
            order.post();
        }
        return parts;
    }
    int count(const QString& folder, const QString& file)
    {
        // Stays -1 when the query returns no row.
        int n = -1;
        // The table is located by file name inside the given folder, so the same helper counts
        // tables in the data folder and in the transfer folder.
        auto t = engine.tableAt(Engine::findFile(folder, file));
        t->exec(QStringLiteral("SELECT count(*) FROM %1").arg(t->qualifiedName()), {}, [&](sqlite3_stmt* st) {
            n = columnVariant(st, 0, FieldType::Integer).toInt();
            return false;
        });
        return n;
    }

    QTemporaryDir dir;
    Locations locations;
    Paths paths;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

TEST_F(InstalledExportTest, OrderNumbersGoToTextTvlineAndWorkbook)
{
    const auto parts = addOrder({7, 2});
    OrderExportNumbers e(engine, paths, messages);
    ASSERT_TRUE(e.run());
    // The text file lists carton number and quantity, one CRLF-ended line per position, and the
    // sheet "adat" holds carton numbers under the columns bsnr and darab.
    EXPECT_EQ(readText(e.textPath()), QStringLiteral("%1;7\r\n%2;2\r\n").arg(parts[0].second, parts[1].second));
    EXPECT_EQ(count(paths.data(), "tvline.db"), 2);
    XlsReader r(e.workbookPath());
    const XlsTable t = r.readTable(QStringLiteral("adat"));
    EXPECT_EQ(t.columns, (QStringList{"bsnr", "darab"}));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0][0].value.toString(), parts[0].second);
    EXPECT_EQ(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));

    // on an empty order: tvline emptied, an empty text file, a sheet "adat" with its header alone
    engine.emptyTable("diploma", "osszesit.db");
    // Run again on an emptied order: tvline is emptied, the text file is empty, and the sheet
    // holds its header alone.
    ASSERT_TRUE(e.run());
    EXPECT_EQ(readText(e.textPath()), QString());
    EXPECT_EQ(count(paths.data(), "tvline.db"), 0);
    EXPECT_EQ(XlsReader(e.workbookPath()).readTable(QStringLiteral("adat")).rows.size(), 0);
}

// The part data of each position in key order, in the chosen language, with its group alias.
TEST_F(InstalledExportTest, RowsCarryThePartData)
{
    const auto parts = addOrder({3, 4});
    // Rows come back in key order with the name from the chosen language column and the group
    // alias from kod; a column argument holding SQL text is refused with DataError.
    const QList<OrderExportRow> rows = OrderExportRows::read(engine, "osszesit.db", "Nemet");
    ASSERT_EQ(rows.size(), 2);
    View& arlista = dm->view("Tblarlista");
    arlista.open();
    for (int i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(arlista.locate("BSNR", parts[i].first));
        EXPECT_EQ(rows[i].bsnr, parts[i].first);
        EXPECT_EQ(rows[i].bsnr2, parts[i].second);
        EXPECT_EQ(rows[i].darab, 3 + i);
        EXPECT_EQ(rows[i].name, arlista.value("Nemet").toString());
        EXPECT_EQ(rows[i].pe, arlista.value("PE").toInt());
        EXPECT_EQ(rows[i].wg, arlista.value("kod").toString());
    }
    EXPECT_THROW(OrderExportRows::read(engine, "osszesit.db", "\"PE\"; --"), DataError);
}

TEST_F(InstalledExportTest, OrderNumbersWithoutTextFolder)
{
    addOrder({1});
    // With the text subfolder gone the export fails and shows the "file already open" message.
    QDir(paths.sub("text")).removeRecursively();
    OrderExportNumbers e(engine, paths, messages);
    EXPECT_FALSE(e.run());
    EXPECT_EQ(messages.last(), QStringLiteral("A file már nyitott!\n        Kérem zárja be!"));
}

TEST_F(InstalledExportTest, TransferFolderIsRememberedOrChosen)
{
    SettingsStore settings(dir.filePath("kelvar.ini"));
    const QString chosen = dir.filePath("usb");
    QDir().mkpath(chosen);
    int asked = 0;
    // Counts how often the folder is asked for; the second call must reuse the remembered folder
    // without asking again.
    auto choose = [&](const QString&) {
        ++asked;
        return chosen;
    };
    EXPECT_EQ(OrderExportTransfer::transferFolder(settings, choose), chosen);
    EXPECT_EQ(OrderExportTransfer::transferFolder(settings, choose), chosen);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(settings.readText(OrderExportTransfer::settingName()), chosen);
    QDir(chosen).removeRecursively(); // gone: asked again
    // Once the remembered folder no longer exists the chooser is asked again, and an empty answer
    // gives an empty result.
    EXPECT_TRUE(OrderExportTransfer::transferFolder(settings, [](const QString&) { return QString(); }).isEmpty());
}

TEST_F(InstalledExportTest, CopyAndReadBack)
{
    addOrder({5, 6});
    const QString usb = dir.filePath("usb");
    QDir().mkpath(usb);
    OrderExportTransfer t(*dm, paths, messages);
    QList<int> steps;
    t.progress.set = [&](int p) { steps.append(p); };
    // Copying to the transfer folder reports four progress steps, puts every listed file there and
    // leaves the order view open.
    ASSERT_TRUE(t.run(OrderExportTransfer::Direction::ToTransfer, usb));
    EXPECT_EQ(steps.size(), 4);
    for (const QString& f : OrderExportTransfer::files())
        EXPECT_TRUE(QFile::exists(QDir(usb).filePath(f))) << f.toStdString();
    EXPECT_TRUE(dm->view("tblkigyujt").isOpen());

    // Only the order summary on the transfer folder: it replaces ours, the rest stays, the copy failure is told.
    QFile::remove(QDir(usb).filePath("reszosszesit.db"));
    QFile::remove(QDir(usb).filePath("naplo.db"));
    engine.emptyTable("diploma", "osszesit.db");
    dm->view("Tblreszossz").open();
    dm->view("Tblreszossz").append();
    dm->view("Tblreszossz").setValue("BSNR", "X1");
    dm->view("Tblreszossz").post();
    // Coming back with the partial list and the log missing, the run reports failure and the copy
    // error message; the order is replaced by the transfer copy with its 2 rows, while the partial
    // list keeps the one local row.
    EXPECT_FALSE(t.run(OrderExportTransfer::Direction::FromTransfer, usb));
    EXPECT_EQ(messages.last(),
              QStringLiteral("Hiba történt a adatátvitelben!\n\nKérem ellenőrizze a floppy meghajtót\néa a floppy lemezt!"));
    EXPECT_EQ(dm->view("tblkigyujt").recordCount(), 2);
    EXPECT_EQ(dm->view("Tblreszossz").recordCount(), 1);
}

TEST_F(InstalledExportTest, CopiesFromAdatokWhateverTheDataFolder)
{
    addOrder({3});
    Paths other = paths;
    // The data folder name is changed, yet the transfer folder still gets the installation's order
    // with its single row.
    other.dataName = QStringLiteral("masik");
    const QString usb = dir.filePath("usb");
    QDir().mkpath(usb);
    OrderExportTransfer t(*dm, other, messages);
    ASSERT_TRUE(t.run(OrderExportTransfer::Direction::ToTransfer, usb));
    EXPECT_EQ(count(usb, "osszesit.db"), 1);
}

} // namespace
