/*
 * Tests TableBridge, which exports engine tables into sheets of an .xls workbook and imports
 * sheets or defined names back as new tables. Each fixture installs the program's data into a
 * temporary folder, points the engine at it, and uses a separate target folder for imports and
 * book.xls as the workbook. The cases check cell-by-cell round trips, the column types inferred or
 * taken from a layout, and header naming and quoting. They also cover the finished sheet look,
 * replacing a table only once its copy is whole, and that every failure throws DataError without
 * leaving files in the target. One case kills an import in a forked process at several moments.
 */
#include "data/engine/engine.h"
#include "tests/support/fixture.h"
#include "data/installer.h"
#include "data/paths.h"
#include "data/spreadsheet/tablebridge.h"
#include "data/engine/tablefile.h"
#include "data/spreadsheet/xlswriter.h"
#include "data/tables.h"
#include "tests/data/spreadsheet/xlrddump.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dv;

namespace {

// Path of an xls fixture under the test data.
QString fixture(const char* name) { return test::fixturePath(QStringLiteral("xls/") + QLatin1String(name)); }

struct Rows {
    QStringList columns;
    QList<QVariantList> rows;
};

// Reads every column of the table at path in rowid order, converting each value by the column's
// declared type. Two tables with the same columns and insertion order can then be compared row by
// row.
Rows readAll(Engine& engine, const QString& path)
{
    auto t = engine.tableAt(path);
    Rows r;
    QStringList select;
    for (const FieldDef& f : t->columns()) {
        r.columns.append(f.name);
        // Names are quoted because they can hold any characters, as
        // ColumnNamesAreQuotedIdentifiers shows.
        select.append(quoteIdent(f.name));
    }
    t->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(select.join(','), t->qualifiedName()), {},
            [&](sqlite3_stmt* st) {
                QVariantList row;
                for (int c = 0; c < t->columns().size(); ++c)
                    row.append(columnVariant(st, c, t->columns()[c].type));
                r.rows.append(row);
                return true;
            });
    return r;
}

// Equal as a spreadsheet cell holds them: numbers by value, an empty text as no value.
bool sameCell(const QVariant& a, const QVariant& b)
{
    // Null and an empty string are the same empty cell; an empty cell equals only another empty
    // one.
    auto empty = [](const QVariant& v) { return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    // Int, LongLong and Double compare as doubles, so sameCell(3, 3.0) is true. Dates, then
    // booleans, are tried before falling back to text.
    const bool numA = a.typeId() == QMetaType::Int || a.typeId() == QMetaType::Double || a.typeId() == QMetaType::LongLong;
    const bool numB = b.typeId() == QMetaType::Int || b.typeId() == QMetaType::Double || b.typeId() == QMetaType::LongLong;
    if (numA && numB)
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    return a.toString() == b.toString();
}

// Writes the first 3000 bytes of import-sheet.xls as cut.xls, giving a damaged workbook. Throws
// FixtureError unless all 3000 bytes are written; each call overwrites the same file.
QString truncatedCopy(const QString& dir)
{
    const QString path = dir + QStringLiteral("/cut.xls");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(test::fixtureBytes(QStringLiteral("xls/import-sheet.xls")).left(3000)) != 3000)
        throw test::FixtureError("cannot write " + path.toStdString());
    return path;
}

class TableBridgeTest : public ::testing::Test {
protected:
    // Installer::install fills dir with the program's data. The engine's locations then point into
    // it, and the "diploma" location holds the demo tables.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        Locations::forProgramFolder(dir.path()).applyTo(engine);
        data = engine.locationFolder(QStringLiteral("diploma"));
        target = dir.filePath(QStringLiteral("target"));
        QDir().mkpath(target);
        // book.xls does not exist yet; each exportTable adds a sheet to it.
        book = dir.filePath(QStringLiteral("book.xls"));
    }
    QTemporaryDir dir;
    Engine engine;
    QString data, target, book;
};

// Every demo table into one workbook and back into new tables, equal cell by cell.
TEST_F(TableBridgeTest, EveryDemoTableRoundTrips)
{
    TableBridge bridge(engine);
    QStringList sheets;
    // Tables in the list that are not installed are skipped; more than 20 must remain.
    for (const TableDef& def : tables::dataFolder()) {
        const QString path = Engine::findFile(data, def.fileName);
        if (path.isEmpty())
            continue;
        // The sheet is named after the file without its extension, and the import writes sheet.db,
        // so the original is found under the same base name.
        const QString sheet = QFileInfo(def.fileName).completeBaseName();
        bridge.exportTable(data, def.fileName, book, sheet);
        sheets.append(sheet);
    }
    ASSERT_GT(sheets.size(), 20);

    // XlrdDump reads the workbook with another reader, so the sheet count is checked apart from
    // TableBridge.
    const QJsonObject dump = XlrdDump::read(book);
    ASSERT_EQ(dump[QLatin1String("sheets")].toArray().size(), sheets.size());

    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        // Each sheet becomes a new table of the same name in target.
        bridge.importTable(book, sheet, target, sheet);
        const Rows before = readAll(engine, Engine::findFile(data, sheet + QStringLiteral(".db")));
        const Rows after = readAll(engine, QDir(target).filePath(sheet + QStringLiteral(".db")));
        ASSERT_EQ(after.columns, before.columns);
        ASSERT_EQ(after.rows.size(), before.rows.size());
        for (int r = 0; r < before.rows.size(); ++r)
            for (int c = 0; c < before.columns.size(); ++c)
                EXPECT_TRUE(sameCell(before.rows[r][c], after.rows[r][c]))
                    << "row " << r << " " << before.columns[c].toStdString() << ": "
                    << before.rows[r][c].toString().toStdString() << " / " << after.rows[r][c].toString().toStdString();
    }
}

// An import killed at any moment leaves either no table or the whole one, never an empty or partial
// table that would make the next try fail with "already exists".
TEST_F(TableBridgeTest, AKilledImportLeavesNoTableOrTheWholeOne)
{
    // Enough rows that an import takes long enough for some kill delays to land in the middle of
    // it.
    const int rows = 60000;
    {
        TableDef def;
        def.fileName = QStringLiteral("big.db");
        def.fields = {FieldDef{}, FieldDef{}};
        def.fields[0].name = QStringLiteral("Nev");
        def.fields[0].type = FieldType::Text;
        def.fields[1].name = QStringLiteral("Darab");
        def.fields[1].type = FieldType::Integer;
        engine.createTableAt(target, def);
        auto t = engine.tableAt(QDir(target).filePath(QStringLiteral("big.db")));
        // A recursive CTE inserts rows 1..60000 in one statement, with Nev built from i by printf.
        t->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO %2 (Nev, Darab) SELECT printf('Sor %d', i), i FROM n").arg(rows).arg(t->qualifiedName()));
    }
    TableBridge(engine).exportTable(target, QStringLiteral("big.db"), book, QStringLiteral("big"));
    engine.releaseUnused();

    int killedMidway = 0;
    // Delays from none to 0.6 s. An early kill must leave no table and a late one the whole table.
    for (int delayUs : {0, 20000, 50000, 100000, 150000, 200000, 300000, 400000, 600000}) {
        const QString into = dir.filePath(QStringLiteral("into%1").arg(delayUs));
        QDir().mkpath(into);
        // The child imports with an engine of its own and ends with _exit, so no destructors,
        // atexit handlers or test teardown copied from the parent run there.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Engine childEngine;
            TableBridge(childEngine).importTable(book, QStringLiteral("big"), into, QStringLiteral("copy"));
            ::_exit(0);
        }
        ::usleep(delayUs);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that finished before the kill exited normally and is not counted. At least one
        // kill must hit a running import for the test to mean anything.
        if (WIFSIGNALED(status))
            ++killedMidway;
        const QString copy = Engine::findFile(into, QStringLiteral("copy.db"));
        // No table is an accepted outcome; a table that exists must have every row.
        if (copy.isEmpty())
            continue;
        Engine check;
        EXPECT_EQ(readAll(check, copy).rows.size(), rows) << "killed after " << delayUs << " us";
    }
    EXPECT_GT(killedMidway, 0);
}

// Accents, every field type, empty cells and dates keep their values and get a fitting type back.
TEST_F(TableBridgeTest, FieldTypesAndEmptyCellsRoundTrip)
{
    TableDef def;
    def.fileName = QStringLiteral("minden.db");
    // One field per helper kind. The last stays null in every row, so its column is empty in the
    // sheet.
    def.fields = {textField("Név", 40), intField("Darab"), numField("Ár"), boolField("Kész"), dateField("Datum"),
                  textField("Üres", 10)};
    engine.createTableAt(data, def);
    {
        auto t = engine.tableAt(QDir(data).filePath(def.fileName));
        const QString ins = QStringLiteral("INSERT INTO %1 VALUES (?,?,?,?,?,?)").arg(t->qualifiedName());
        // Text with a semicolon and double quotes, a negative integer, a fraction, true and a
        // date.
        t->exec(ins, {QStringLiteral("Őrült tű; \"idéző\""), -5, 1234.5678, true, QDate(2026, 12, 16), QVariant()});
        // Null text and the largest 32-bit integer.
        t->exec(ins, {QVariant(), 2147483647, -0.125, false, QDate(1999, 1, 1), QVariant()});
        // Only text; every other cell is empty, so type inference meets a gap in each of those
        // columns.
        t->exec(ins, {QStringLiteral("Šibenik"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    }
    TableBridge bridge(engine);
    bridge.exportTable(data, def.fileName, book, QStringLiteral("minden"));
    // importTable returns the number of rows it imported, here the three inserted above.
    EXPECT_EQ(bridge.importTable(book, QStringLiteral("minden"), target, QStringLiteral("vissza")), 3);

    auto back = engine.tableAt(QDir(target).filePath(QStringLiteral("vissza.db")));
    // The column that is empty in every row comes back as Text.
    const QList<FieldType> types{FieldType::Text, FieldType::Integer, FieldType::Number, FieldType::Logical,
                                 FieldType::Date, FieldType::Text};
    ASSERT_EQ(back->columns().size(), types.size());
    for (int c = 0; c < types.size(); ++c)
        EXPECT_EQ(back->columns()[c].type, types[c]) << c;
    const Rows before = readAll(engine, QDir(data).filePath(def.fileName));
    const Rows after = readAll(engine, back->path());
    ASSERT_EQ(after.columns, before.columns);
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (int r = 0; r < before.rows.size(); ++r)
        for (int c = 0; c < before.columns.size(); ++c)
            EXPECT_TRUE(sameCell(before.rows[r][c], after.rows[r][c])) << r << "," << c;
}

// Sheets and names of workbooks made by a spreadsheet program become tables with the header's names.
TEST_F(TableBridgeTest, ReadsSheetsAndDefinedNamesOfForeignWorkbooks)
{
    TableBridge bridge(engine);
    EXPECT_EQ(bridge.importTable(fixture("import-sheet.xls"), QStringLiteral("import"), target, QStringLiteral("import")), 5);
    Rows r = readAll(engine, QDir(target).filePath(QStringLiteral("import.db")));
    EXPECT_EQ(r.columns, (QStringList{"BSNR", "ar", "grupp"}));
    // Trailing spaces in a cell's text are kept.
    EXPECT_EQ(r.rows[1][0].toString(), QStringLiteral("1000002  "));
    EXPECT_EQ(r.rows[3][0].toString(), QStringLiteral("ŐRÜLT-Ű"));
    EXPECT_DOUBLE_EQ(r.rows[2][1].toDouble(), 0.125);
    // An empty cell becomes null.
    EXPECT_TRUE(r.rows[4][1].isNull());

    // the name "import" of this workbook lies on the sheet "Vevők"; "BSNR" on Munka1!A3:B7
    EXPECT_EQ(bridge.importTable(fixture("named-ranges.xls"), QStringLiteral("import"), target, QStringLiteral("vevok")), 4);
    r = readAll(engine, QDir(target).filePath(QStringLiteral("vevok.db")));
    EXPECT_EQ(r.columns, (QStringList{"vevokod", "vevonev", "varos", "isz", "utca"}));
    // '00123' keeps its leading zeros, which a numeric column would lose.
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("00123"));
    EXPECT_EQ(r.rows[1][0].toString(), QStringLiteral("456"));
    EXPECT_EQ(bridge.importTable(fixture("named-ranges.xls"), QStringLiteral("BSNR"), target, QStringLiteral("bsnr")), 4);
    r = readAll(engine, QDir(target).filePath(QStringLiteral("bsnr.db")));
    EXPECT_EQ(r.columns, (QStringList{"Bsnr", "ar"}));
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("9,00"));
}

// A column name is an identifier of the new table, never a piece of SQL.
TEST_F(TableBridgeTest, ColumnNamesAreQuotedIdentifiers)
{
    TableDef def;
    def.fileName = QStringLiteral("furcsa.db");
    // A name that would end the statement if pasted into SQL, and one with a space.
    def.fields = {textField("a\"); DROP TABLE x; --", 20), textField("b c", 20)};
    engine.createTableAt(data, def);
    engine.tableAt(QDir(data).filePath(def.fileName))
        ->exec(QStringLiteral("INSERT INTO furcsa VALUES ('1','2')"));
    TableBridge bridge(engine);
    bridge.exportTable(data, def.fileName, book, QStringLiteral("furcsa"));
    bridge.importTable(book, QStringLiteral("furcsa"), target, QStringLiteral("furcsa"));
    const Rows r = readAll(engine, QDir(target).filePath(def.fileName));
    // Both names must come back unchanged as column names.
    EXPECT_EQ(r.columns, (QStringList{def.fields[0].name, def.fields[1].name}));
    EXPECT_EQ(r.rows.value(0), (QVariantList{"1", "2"}));
}

// A sheet handed to the user: bold text header, a 22 pt header row, columns fitted to their contents.
TEST_F(TableBridgeTest, FinishedLookFormatsTheHeader)
{
    TableBridge bridge(engine);
    bridge.exportTable(data, "tipus.DB", book, "plain");
    // The same table twice into one workbook: sheet 0 plain, sheet 1 finished.
    bridge.exportTable(data, "tipus.DB", book, "finished", TableBridge::Look::Finished);
    const QJsonObject dump = XlrdDump::read(book);
    const QJsonObject plain = XlrdDump::cell(dump, 0, 0, 0);
    const QJsonObject finished = XlrdDump::cell(dump, 1, 0, 0);
    EXPECT_FALSE(plain["bold"].toBool());
    EXPECT_TRUE(finished["bold"].toBool());
    // '@' is the text number format.
    EXPECT_EQ(finished["format"].toString(), QStringLiteral("@"));
    EXPECT_EQ(finished["value"], plain["value"]);
    const QJsonObject sheet = dump["sheets"].toArray()[1].toObject();
    // Row heights are stored in twentieths of a point, so 22 pt is 440.
    EXPECT_EQ(sheet["heights"].toObject()["0"].toInt(), 22 * 20);
    EXPECT_FALSE(sheet["widths"].toObject().isEmpty());
}

// A sheet whose header leaves a name out or repeats one: every column stays, under a name of its own.
TEST_F(TableBridgeTest, RepeatedAndUnnamedHeadersGetPlaceNames)
{
    XlsWriter w;
    const int s = w.addSheet("ketszer");
    // The second name is empty, and "kod" differs from "Kod" only in letter case.
    const QStringList header{"Kod", "", "kod", "Nev"};
    for (int c = 0; c < header.size(); ++c)
        if (!header[c].isEmpty())
            w.setText(s, 0, c, header[c]);
    for (int c = 0; c < header.size(); ++c)
        w.setValue(s, 1, c, c + 1);
    w.save(book);
    TableBridge bridge(engine);
    EXPECT_EQ(bridge.importTable(book, "ketszer", target, "ketszer"), 1);
    const Rows r = readAll(engine, QDir(target).filePath("ketszer.db"));
    // The unnamed second column becomes F2. The repeat, matched without regard to case, gets 2
    // appended and becomes kod2.
    EXPECT_EQ(r.columns, (QStringList{"Kod", "F2", "kod2", "Nev"}));
    // Column 2 held c + 1 = 3, so the renamed column keeps its data.
    EXPECT_EQ(r.rows.value(0).value(2).toInt(), 3);
}

// Replacing: a table in use or a copy that fails leaves the old table whole; a good copy takes its place.
TEST_F(TableBridgeTest, ReplacingKeepsTheOldTableUntilTheCopyIsWhole)
{
    TableBridge bridge(engine);
    // replace lets an import overwrite an existing table; with no layout, every type is inferred.
    const TableBridge::ImportRules replace{.replace = true, .layout = nullptr};
    ASSERT_EQ(bridge.importTable(fixture("import-sheet.xls"), "import", target, "import"), 5);
    const QString path = QDir(target).filePath("import.db");
    const Rows before = readAll(engine, path);

    // Three failing replacements: a missing sheet, a damaged workbook, and a target that is held
    // open.
    EXPECT_THROW(bridge.importTable(fixture("import-sheet.xls"), "nincs", target, "import", replace), DataError);
    EXPECT_THROW(bridge.importTable(truncatedCopy(dir.path()), "import", target, "import", replace), DataError);
    {
        // held keeps the table open in this engine while the replacement is tried, so the
        // replacement must throw.
        auto held = engine.tableAt(path);
        EXPECT_THROW(bridge.importTable(fixture("named-ranges.xls"), "BSNR", target, "import", replace), DataError);
    }
    EXPECT_EQ(readAll(engine, path).rows, before.rows);
    // Only the table file may remain, with no copy or leftover beside it.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"import.db"});

    // With the table released, a good copy replaces it and brings the columns of the BSNR name.
    EXPECT_EQ(bridge.importTable(fixture("named-ranges.xls"), "BSNR", target, "import", replace), 4);
    EXPECT_EQ(readAll(engine, path).columns, (QStringList{"Bsnr", "ar"}));
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"import.db"});
}

// Columns a layout declares take its kinds (never required); the others are inferred from the cells.
TEST_F(TableBridgeTest, DeclaredColumnsTakeTheLayoutsKinds)
{
    TableDef layout;
    layout.fileName = "import.db";
    // BSNR is marked required, yet the imported table must not keep that. The sheet's third column
    // is not in the layout and is inferred.
    layout.fields = {textField("BSNR", 7), textField("ar", 20)};
    layout.fields[0].required = true;
    TableBridge bridge(engine);
    ASSERT_EQ(bridge.importTable(fixture("import-sheet.xls"), "import", target, "import",
                                 {.replace = false, .layout = &layout}),
              5);
    auto t = engine.tableAt(QDir(target).filePath("import.db"));
    ASSERT_EQ(t->columns().size(), 3);
    EXPECT_EQ(t->columns()[0].type, FieldType::Text);
    EXPECT_FALSE(t->columns()[0].required);
    EXPECT_EQ(t->columns()[1].type, FieldType::Text); // numbers in the sheet, text by the layout
    EXPECT_EQ(t->columns()[2].type, FieldType::Integer);
    const Rows r = readAll(engine, t->path());
    // A number cell read into a Text column gives '0.125'.
    EXPECT_EQ(r.rows[2][1].toString(), QStringLiteral("0.125"));
    EXPECT_TRUE(r.rows[4][1].isNull());
}

// call receives the bridge, the temporary folder, the data folder and the target folder.
struct FailureCase {
    const char* what;
    std::function<void(TableBridge&, const QString& dir, const QString& data, const QString& target)> call;
};

class TableBridgeFailure : public TableBridgeTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure raises at the call and leaves no table behind.
TEST_P(TableBridgeFailure, RaisesAndLeavesTheTargetAlone)
{
    TableBridge bridge(engine);
    // The target's files before the call; they must be the same after it.
    const QStringList before = QDir(target).entryList(QDir::Files);
    EXPECT_THROW(GetParam().call(bridge, dir.path(), data, target), DataError);
    EXPECT_EQ(QDir(target).entryList(QDir::Files), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableBridgeFailure,
    ::testing::Values(
        FailureCase{"missing workbook", [](TableBridge& b, const QString& d, const QString&, const QString& t) {
                        b.importTable(d + "/nincs.xls", "import", t, "x");
                    }},
        FailureCase{"truncated workbook", [](TableBridge& b, const QString& d, const QString&, const QString& t) {
                        b.importTable(truncatedCopy(d), "import", t, "x");
                    }},
        FailureCase{"missing sheet", [](TableBridge& b, const QString&, const QString&, const QString& t) {
                        b.importTable(fixture("import-sheet.xls"), "nincs", t, "x");
                    }},
        FailureCase{"existing target", [](TableBridge& b, const QString&, const QString& data, const QString&) {
                        // Imports into the data folder, where the installed demo table of this
                        // name already exists apart from letter case.
                        b.importTable(fixture("import-sheet.xls"), "import", data, "TIPUS.db");
                    }},
        FailureCase{"missing folder", [](TableBridge& b, const QString& d, const QString&, const QString&) {
                        b.importTable(fixture("import-sheet.xls"), "import", d + "/nincs", "x");
                    }},
        FailureCase{"missing table", [](TableBridge& b, const QString& d, const QString& data, const QString&) {
                        // Exporting a table that does not exist.
                        b.exportTable(data, "nincs.db", d + "/target/k.xls", "nincs");
                    }},
        FailureCase{"existing sheet", [](TableBridge& b, const QString& d, const QString& data, const QString&) {
                        // the second copy fails; the workbook keeps the first
                        b.exportTable(data, "tipus.DB", d + "/book.xls", "tipus");
                        // TIPUS differs from the first sheet's name only in letter case and still
                        // counts as existing.
                        b.exportTable(data, "tipus.DB", d + "/book.xls", "TIPUS");
                    }},
        FailureCase{"damaged workbook to append to",
                    [](TableBridge& b, const QString& d, const QString& data, const QString&) {
                        // Appending a sheet to a damaged workbook must throw.
                        b.exportTable(data, "tipus.DB", truncatedCopy(d), "tipus");
                    }}),
    [](const auto& info) {
        // Turns a case label such as "missing workbook" into the test name suffix
        // missing_workbook, since gtest names allow no spaces.
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

} // namespace
