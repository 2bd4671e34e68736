/*
 * Tests FieldRewriter against real table files that Engine creates in a temporary folder. The
 * fixture builds a five-row table with an index on BSNR, and column() reads one field back as text
 * in rowid order, so a test can compare a field before and after a run. The cases cover listing
 * fields, counting without writing, replacing on key and ordinary fields, and failed runs that
 * must leave every row as it was.
 */
#include "data/engine/engine.h"
#include "data/engine/errors.h"
#include "tools/atiras/fieldrewriter.h"
#include "data/engine/tablefile.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// A small table keyed by BSNR, in a folder of its own.
class FieldRewriterTest : public ::testing::Test {
protected:
    // The rows are chosen for the counts below: Nev holds "abc" once and "ABC" three times, Preis
    // holds 5.0 twice, and Grupp holds 1 three times.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TableDef def;
        def.fileName = "alkatr.db";
        def.fields = {textField("BSNR", 15), textField("Nev", 30), numField("Preis"), intField("Grupp")};
        // This index on BSNR is what makes turning A1 into the existing B2 a key violation in
        // AFailedReplacementChangesNothing.
        def.indexes = {IndexDef{"", {"BSNR"}, true}};
        engine.createTableAt(dir.path(), def);
        auto t = engine.tableAt(path());
        const QList<QVariantList> rows{{"A1", "abc", 5.0, 1},  {"B2", "ABC", 2.5, 1}, {"C3", "ABC", 5.0, 2},
                                       {"D4", "x", 1.0, 1},    {"E5", "ABC", 7.0, 3}};
        for (const QVariantList& r : rows)
            t->exec("INSERT INTO " + t->qualifiedName() + " VALUES (?, ?, ?, ?)", r);
    }
    QString path() const { return QDir(dir.path()).filePath("alkatr.db"); }
    // Every value is read through sqlite3_column_text, so numbers come back in SQLite's text form,
    // for example Grupp 9 as "9".
    QStringList column(const QString& field)
    {
        QStringList out;
        auto t = engine.tableAt(path());
        t->exec(QStringLiteral("SELECT \"%1\" FROM %2 ORDER BY rowid").arg(field, t->qualifiedName()), {},
                [&](sqlite3_stmt* st) {
                    out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                    // Returning true keeps the callback coming for the following rows, so all five
                    // values are collected.
                    return true;
                });
        return out;
    }

    // dir is declared before engine, so the engine is destroyed first and the folder is removed
    // only after that.
    QTemporaryDir dir;
    Engine engine;
};

TEST_F(FieldRewriterTest, OpensATableAndListsItsFieldsInOrder)
{
    FieldRewriter r(engine);
    r.open(path());
    EXPECT_EQ(r.fieldNames(), (QStringList{"BSNR", "Nev", "Preis", "Grupp"}));
}

struct CountCase {
    const char* field;
    const char* find;
    int expected;
};

// Combines the fixture with a CountCase parameter, so each case starts from the same five fresh
// rows.
class CountOnly : public FieldRewriterTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountOnly, CountsExactMatchesAndLeavesTheTableUnchanged)
{
    const CountCase c = GetParam();
    const QStringList before = column(c.field);
    FieldRewriter r(engine);
    r.open(path());
    // With countOnly set, "NEW" is never written. normalizedFind upper-cases the find text, so
    // "abc" counts the three "ABC" rows and not the one lower-case "abc".
    EXPECT_EQ(r.run(c.field, FieldRewriter::normalizedFind(c.find), "NEW", true), c.expected);
    EXPECT_EQ(column(c.field), before);
}

// Each case is named by its index and field, for example "3_Preis". Preis "5" finds both 5.0 rows
// because a whole REAL value reads as "5", and "2.5" finds the single 2.5.
INSTANTIATE_TEST_SUITE_P(Values, CountOnly,
                         ::testing::Values(CountCase{"Nev", "ABC", 3},
                                           CountCase{"Nev", "abc", 3}, // the find box turns it upper case
                                           CountCase{"Nev", "zzz", 0},
                                           CountCase{"Preis", "5", 2}, // whole numbers read without decimals
                                           CountCase{"Preis", "2.5", 1}, CountCase{"Grupp", "1", 3}),
                         [](const auto& info) { return std::to_string(info.index) + "_" + info.param.field; });

TEST_F(FieldRewriterTest, ReplacesEveryMatchOfAKeyFieldOnce)
{
    // Meret leads the key: each replaced row moves behind ("5", "M4") in key order, past the other
    // matches, which must be replaced all the same.
    TableDef def;
    def.fileName = "modul.db";
    def.fields = {intField("Meret"), textField("Modulkod", 7)};
    def.indexes = {IndexDef{"", {"Meret", "Modulkod"}, true}};
    engine.createTableAt(dir.path(), def);
    const QString file = QDir(dir.path()).filePath("modul.db");
    {
        auto t = engine.tableAt(file);
        for (const QVariantList& row : QList<QVariantList>{{1, "M1"}, {1, "M2"}, {1, "M3"}, {5, "M4"}})
            t->exec("INSERT INTO " + t->qualifiedName() + " VALUES (?, ?)", row);
    }
    FieldRewriter r(engine);
    r.open(file);
    EXPECT_EQ(r.run("Meret", "1", "9", false), 3);
    // Counting 1 now gives 0 and counting 9 gives 3, which shows that each of the three rows was
    // changed exactly once. The empty replacement is ignored in count mode.
    EXPECT_EQ(r.run("Meret", "1", "", true), 0);
    EXPECT_EQ(r.run("Meret", "9", "", true), 3);

    // A second rewriter on the same engine opens the fixture's table. After A1 becomes Z0 it still
    // comes first, because column() orders by rowid and not by key.
    FieldRewriter single(engine);
    single.open(path());
    EXPECT_EQ(single.run("BSNR", "A1", "Z0", false), 1);
    EXPECT_EQ(column("BSNR"), (QStringList{"Z0", "B2", "C3", "D4", "E5"}));
}

TEST_F(FieldRewriterTest, ReplacesEveryMatchOfAnOrdinaryField)
{
    FieldRewriter r(engine);
    r.open(path());
    // The comparison is case-sensitive, so the lower-case "abc" in the first row is left alone.
    EXPECT_EQ(r.run("Nev", "ABC", "kész", false), 3);
    EXPECT_EQ(column("Nev"), (QStringList{"abc", "kész", "kész", "x", "kész"}));
    EXPECT_EQ(r.run("Grupp", "1", "9", false), 3);
    // Grupp is an integer field, so "9" is stored as a number and column() reads it back as "9".
    EXPECT_EQ(column("Grupp"), (QStringList{"9", "9", "2", "9", "3"}));
}

TEST_F(FieldRewriterTest, AFailedReplacementChangesNothing)
{
    FieldRewriter r(engine);
    r.open(path());
    const QStringList keys = column("BSNR");
    EXPECT_THROW(r.run("BSNR", "A1", "B2", false), EngineError); // key violation
    // "x" cannot be read as an integer, so storedValue refuses it before any row is updated.
    EXPECT_THROW(r.run("Grupp", "1", "x", false), DataError);     // a value the field cannot take
    // An unknown field throws before any transaction is started.
    EXPECT_THROW(r.run("Missing", "1", "2", false), DataError);
    // After the three failures both the key field and the integer field still hold their original
    // values.
    EXPECT_EQ(column("BSNR"), keys);
    EXPECT_EQ(column("Grupp"), (QStringList{"1", "1", "2", "1", "3"}));
}

// The key is Modulkod followed by Meret. One UPDATE changes all the Meret 1 rows together, so a
// collision in one row makes the whole statement fail.
TEST_F(FieldRewriterTest, AKeyViolationOnOneRowUndoesTheWholeRun)
{
    TableDef def;
    def.fileName = "modul.db";
    def.fields = {textField("Modulkod", 7), intField("Meret")};
    def.indexes = {IndexDef{"", {"Modulkod", "Meret"}, true}};
    engine.createTableAt(dir.path(), def);
    const QString file = QDir(dir.path()).filePath("modul.db");
    {
        auto t = engine.tableAt(file);
        for (const QVariantList& row : QList<QVariantList>{{"M1", 1}, {"M2", 1}, {"M2", 2}, {"M3", 1}})
            t->exec("INSERT INTO " + t->qualifiedName() + " VALUES (?, ?)", row);
    }
    FieldRewriter r(engine);
    r.open(file);
    // ("M2", 1) would become ("M2", 2), which exists; M1 and M3 must keep 1 as well.
    EXPECT_THROW(r.run("Meret", "1", "2", false), EngineError);
    // All three rows with Meret 1 are still there, including M1 and M3, whose new values would not
    // have collided.
    EXPECT_EQ(r.run("Meret", "1", "", true), 3);
}

} // namespace
