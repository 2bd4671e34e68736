/*
 * Checks that copying a set or a module duplicates every source row under the new code. It also
 * checks that the copier refuses when the prompt is cancelled, when the target is already in use,
 * or when the target equals the source. Each case reads the tables back through the data module's
 * views and checks the outcome, the row count and the messages the copier showed.
 */
#include "masterdata/maintenance.h"
#include "masterdata/mastercopy.h"
#include "tests/app/masterdata/masterdatatestbase.h"

using namespace dv;

namespace {

class MasterCopyTest : public MasterDataTest {
protected:
    struct SetRow {
        QString modul;
        int meretkod, darab, getriebe;
        bool operator==(const SetRow&) const = default;
    };
    // Collects every Tblgarnitur row with the given Garkod. The master link and filter are dropped
    // first, so rows outside the current master entry are seen too. The list keeps view order, so
    // comparing two results also checks the order of the copy.
    QList<SetRow> setRows(int garkod)
    {
        QList<SetRow> out;
        View& g = open("Tblgarnitur");
        g.dropMasterLink();
        g.setFiltered(false);
        for (g.first(); !g.eof(); g.next())
            if (g.value("Garkod").toInt() == garkod)
                out.append({g.value("Modulkod").toString(), g.value("Meretkod").toInt(), g.value("Darab").toInt(),
                            g.value("Getriebe").toInt()});
        return out;
    }
    // Collects seven value columns of each modul row with this Modulkod, so equal lists mean every
    // value was copied, not just the right number of rows.
    QList<QVariantList> moduleRows(const QString& code)
    {
        QList<QVariantList> out;
        View& v = open("modul");
        for (v.first(); !v.eof(); v.next())
            if (v.value("Modulkod").toString() == code)
                out.append({v.value("BSNR"), v.value("TSBSNR"), v.value("Min"), v.value("Max"), v.value("Szinkod"),
                            v.value("Nyitaskod"), v.value("Mennyiseg")});
        return out;
    }
};

TEST_F(MasterCopyTest, SetCopyMakesTheTargetSetOnce)
{
    addSetRow(12, "0000002", 1, 2, 5);
    addSetRow(12, "0000008", 13, 1, 11);
    addSetRow(1012, "0200003"); // another set of the same type stays out
    // The test asserts the codes these inputs give, 12 and 1214, so a change in how setCode
    // combines type, hinge side and material fails here before any copy runs.
    const int source = Maintenance::setCode(12, Maintenance::hingeSides().indexOf("Normál"),
                                            Maintenance::materials().indexOf("Műanyag"));
    const int target = Maintenance::setCode(14, Maintenance::hingeSides().indexOf("Rejtett"),
                                            Maintenance::materials().indexOf("Fa"));
    ASSERT_EQ(source, 12);
    ASSERT_EQ(target, 1214);
    MasterCopy copy(engine, messages);

    // The scripted answer to the confirmation question is no, so the copy must write nothing to
    // 1214.
    messages.answer(false); // "Garnitura létrehozható?" cancelled
    EXPECT_EQ(copy.copySet(source, target).outcome, MasterCopy::Outcome::Cancelled);
    EXPECT_TRUE(setRows(1214).isEmpty());

    messages.answer(true);
    const auto r = copy.copySet(source, target);
    EXPECT_EQ(r.outcome, MasterCopy::Outcome::Copied);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Garnitura létrehozható?"));
    EXPECT_EQ(setRows(1214), setRows(12));

    // The target now holds 2 rows, so a second copy must refuse and leave them untouched.
    messages.clear();
    EXPECT_EQ(copy.copySet(source, target).outcome, MasterCopy::Outcome::TargetInUse);
    EXPECT_EQ(messages.shown(), QStringList{"A garnitura már létezik"});
    EXPECT_EQ(setRows(1214).size(), 2);

    messages.clear();
    EXPECT_EQ(copy.copySet(source, source).outcome, MasterCopy::Outcome::SameSource);
    EXPECT_EQ(messages.shown(), QStringList{"A másolandó és cél\n garnitura megegyezik"});
    EXPECT_EQ(setRows(12).size(), 2);
}

TEST_F(MasterCopyTest, ModuleCopyTakesEveryRowWithAllItsValues)
{
    const QList<QVariantList> source = moduleRows("2100015");
    ASSERT_EQ(source.size(), 5);
    MasterCopy copy(engine, messages);
    const auto r = copy.copyModule("2100015", "9900009");
    EXPECT_EQ(r.outcome, MasterCopy::Outcome::Copied);
    EXPECT_EQ(r.rows, 5);
    EXPECT_EQ(moduleRows("9900009"), source);
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_EQ(copy.copyModule("2100015", "9900009").outcome, MasterCopy::Outcome::TargetInUse);
    EXPECT_EQ(messages.last(), QStringLiteral("A cél modul már tartalmaz adatokat!\nMásolás elött kérem törölni!"));
    EXPECT_EQ(moduleRows("9900009").size(), 5);

    messages.clear();
    EXPECT_EQ(copy.copyModule("2100015", "2100015").outcome, MasterCopy::Outcome::SameSource);
    EXPECT_EQ(messages.shown(), QStringList{"A másolamdó és cél modul megegyezik!"});
    EXPECT_EQ(moduleRows("2100015").size(), 5);

    // A target made only of spaces counts as no target at all.
    EXPECT_EQ(copy.copyModule("2100015", "  ").outcome, MasterCopy::Outcome::NoTarget);
}

} // namespace
