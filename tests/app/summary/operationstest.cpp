// Operations of the summary window on the tables: "&Zbir", carton split, rounding up, clearing,
// profile conversion and wood replacement.
#include "tests/app/summary/installedsummary.h"
#include "summary/summaryoperations.h"

using namespace dv;

namespace {

using Rows = QMap<QString, qint64>;

// Adds SummaryOperations over the fixture's engine; the base class is constructed before this
// member, so the engine already exists when ops is built. line() gives one fixed log line of a
// single 800 by 1200 piece.
class SummaryOperationsTest : public test::InstalledSummary
{
protected:
    SummaryOperations ops{engine};
    LogLine line()
    {
        LogLine l;
        l.tpus = "Bukó-nyíló";
        l.szel = 800;
        l.mag = 1200;
        l.darab = 1;
        return l;
    }
};

// Adding the partial list into the order: A with 0 stays at 5, B with −5 reaches 0 and its row is
// removed, C becomes 1 + 2 = 3, and D is new and appended with 4. Afterwards the partial list is
// empty, one log line is written, KR is set and Konv is cleared.
TEST_F(SummaryOperationsTest, ZbirAddsPartialIntoOrder)
{
    setSummary("osszesit.db", {{"A", 5}, {"B", 5}, {"C", 1}});
    exec("osszesit.db", "UPDATE $T SET Keszet = 2");
    // 0 leaves the order alone, -5 onto 5 removes the row, new parts are appended
    setSummary("reszosszesit.db", {{"A", 0}, {"B", -5}, {"C", 2}, {"D", 4}});
    exec("tarolo.DB", "UPDATE $T SET KR = 0, Konv = 1");

    ops.zbir(line());

    EXPECT_EQ(rows("osszesit.db"), (Rows{{"A", 5}, {"C", 3}, {"D", 4}}));
    EXPECT_EQ(count("reszosszesit.db"), 0);
    EXPECT_EQ(count("naplo.db"), 1);
    EXPECT_TRUE(ops.flag("KR"));
    EXPECT_FALSE(ops.flag("Konv"));
    int keszetOfA = -1;
    Transaction tx(engine, {{"diploma", "osszesit.db"}});
    tx.query(QStringLiteral("SELECT Keszet FROM %1 WHERE BSNR = 'A'").arg(tx.name("diploma", "osszesit.db")),
             {}, [&](sqlite3_stmt* st) {
                 keszetOfA = sqlite3_column_int(st, 0);
                 return false;
             });
    tx.commit();
    EXPECT_EQ(keszetOfA, 2) << "a part that was not added keeps its stock quantity";
}

// Without a log line, zbir still moves the partial list into the order but writes nothing into
// naplo.db.
TEST_F(SummaryOperationsTest, ZbirFromThePartsCommandWritesNoLogLine)
{
    setSummary("reszosszesit.db", {{"A", 1}});
    ops.zbir(std::nullopt);
    EXPECT_EQ(count("naplo.db"), 0);
    EXPECT_EQ(rows("osszesit.db"), (Rows{{"A", 1}}));
}

// A trigger that aborts every insert into the log makes zbir throw, and the test then requires
// that both the partial list and the order are exactly as before, so the whole operation must roll
// back together.
TEST_F(SummaryOperationsTest, ZbirIsWholeOrNothing)
{
    setSummary("reszosszesit.db", {{"A", 1}});
    // the log refuses the line: nothing of the operation may remain
    {
        Transaction tx(engine, {{"diploma", "naplo.db"}});
        // The trigger statement uses the part of the table's qualified name after the first dot,
        // not the full name.
        const QString bare = tx.name("diploma", "naplo.db").section('.', 1);
        tx.exec(QStringLiteral(
                    "CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(bare));
        tx.commit();
    }
    EXPECT_ANY_THROW(ops.zbir(line()));
    EXPECT_EQ(rows("reszosszesit.db"), (Rows{{"A", 1}}));
    EXPECT_EQ(count("osszesit.db"), 0);
}

// Carton split of the order into the partial list, with the old partial content replaced: P25 with
// 25 pieces in cartons of 10 gives 2 cartons K25 and 5 loose pieces, P20 gives 2 cartons and no
// loose row, P07 below one carton stays as 7 pieces, and Q25 with PE 10 is not below its carton
// size and stays whole. The order itself is unchanged and KR is cleared. Rounding up then lifts
// P25 to 30 and P07 to 10 and leaves P20, already a multiple, and Q25 alone.
TEST_F(SummaryOperationsTest, CartonSplitAndRoundUp)
{
    addPart("P25", 1, 1, 10, 0, 7, "K25");
    addPart("P20", 1, 1, 10, 0, 7, "K20");
    addPart("P07", 1, 1, 10, 0, 7, "K07");
    addPart("Q25", 1, 10, 10, 0, 7, "L25");
    setSummary("osszesit.db", {{"P25", 25}, {"P20", 20}, {"P07", 7}, {"Q25", 25}});
    setSummary("reszosszesit.db", {{"OLD", 1}});
    exec("tarolo.DB", "UPDATE $T SET KR = 1");

    ops.cartonSplit();
    EXPECT_EQ(rows("reszosszesit.db"), (Rows{{"P25", 5}, {"K25", 2}, {"K20", 2}, {"P07", 7}, {"Q25", 25}}));
    EXPECT_EQ(rows("osszesit.db"), (Rows{{"P25", 25}, {"P20", 20}, {"P07", 7}, {"Q25", 25}}));
    EXPECT_FALSE(ops.flag("KR"));

    ops.roundUpToCartons();
    EXPECT_EQ(rows("osszesit.db"), (Rows{{"P25", 30}, {"P20", 20}, {"P07", 10}, {"Q25", 25}}));
}

// Clearing the order also empties the log and sets Konv.
TEST_F(SummaryOperationsTest, ClearingTheOrderEmptiesTheLog)
{
    setSummary("osszesit.db", {{"A", 1}});
    setSummary("reszosszesit.db", {{"B", 1}});
    ops.zbir(line());
    ASSERT_EQ(count("naplo.db"), 1);
    ops.clearOrder();
    EXPECT_EQ(count("osszesit.db"), 0);
    EXPECT_EQ(count("naplo.db"), 0);
    EXPECT_TRUE(ops.flag("Konv"));
}

// Partial-list conversion per converter row: R1 2 and X1 3 merge into X1 5, X2 4 stays, lone R3 is
// renamed X3 with 1, and R4, mapped to itself, keeps 9. Wood replacement then refuses the first
// two argument sets; the third renames X1 to W1 and merges X2 into X3 (1 + 4 = 5).
TEST_F(SummaryOperationsTest, ProfileConversionAndWoodReplacement)
{
    exec("converter.DB", "DELETE FROM $T");
    exec("converter.DB", "INSERT INTO $T (Sorsz, REHAU, ACTUAL) VALUES (1, 'R1', 'X1'), (2, 'R2', 'X2'), "
                         "(3, 'R3', 'X3'), (4, 'R4', 'R4')");
    // R1 and X1 both present: X1 absorbed; only X2 present: it is re-inserted; R3 alone: renamed
    setSummary("reszosszesit.db", {{"R1", 2}, {"X1", 3}, {"X2", 4}, {"R3", 1}, {"R4", 9}});
    ops.convertPartialProfile();
    EXPECT_EQ(rows("reszosszesit.db"), (Rows{{"X1", 5}, {"X2", 4}, {"X3", 1}, {"R4", 9}}));

    exec("holz.DB", "DELETE FROM $T");
    exec("holz.DB", "INSERT INTO $T (alt, neu) VALUES ('X1', 'W1'), ('X2', 'X3')");
    EXPECT_FALSE(ops.replaceWood(64, 0, 0, 28));
    EXPECT_FALSE(ops.replaceWood(63, 1, 0, 28));
    EXPECT_TRUE(ops.replaceWood(64, 1, 0, 81));
    EXPECT_EQ(rows("reszosszesit.db"), (Rows{{"W1", 5}, {"X3", 5}, {"R4", 9}}));
}

// Only the two calls that expect true clear the conversion; swapping the second argument or using
// 66 leaves it in place.
TEST(AutoConversion, ClearedForAProfileOfTheOtherMaterial)
{
    EXPECT_TRUE(SummaryOperations::clearsAutoConversion(63, 0));
    EXPECT_FALSE(SummaryOperations::clearsAutoConversion(63, 1));
    EXPECT_TRUE(SummaryOperations::clearsAutoConversion(1, 1));
    EXPECT_FALSE(SummaryOperations::clearsAutoConversion(1, 0));
    EXPECT_FALSE(SummaryOperations::clearsAutoConversion(66, 0));
}

} // namespace
