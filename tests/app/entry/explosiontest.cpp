// The fitting set explosion: set filter, module filter, size kinds, the coded exceptions, and its run
// on the tables of an installation.
#include "entry/explosion.h"
#include "entry/explosionstore.h"

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/messages.h"
#include "data/paths.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using Parts = QList<PartQuantity>;

// Only type, sizes and RAB are set; every other input keeps its ExplosionInput default.
ExplosionInput window(int type, int w, int h, int rab = 0)
{
    ExplosionInput in;
    in.type = type;
    in.width = w;
    in.height = h;
    in.rab = rab;
    return in;
}

// A module with one row that fits everything, giving part `part`.
ModuleRow any(const QString& part, int quantity = 1)
{
    // The fields run part, second part column, Min, Max, colour code, opening code and quantity.
    // Min 0 lets the row match any driving size, and ModuleFilterAndPartColumn shows the second
    // column taking over when ts is set.
    return ModuleRow{part, part, 0, 0, 0, 0, quantity};
}

Parts explode(const ExplosionInput& in, const QList<SetRow>& set,
              const QHash<QString, QList<ModuleRow>>& modules, int previous = 0,
              QStringList* messages = nullptr)
{
    // Modules are found through the lambda; a code missing from the hash gives an empty row list,
    // since QHash::value returns a default-built value. previous is the driving size the run
    // starts from.
    const ExplosionResult r = Explosion::run(
        in, set, [&](const QString& m) { return modules.value(m); }, previous);
    // messages is written only when asked for, and is then replaced by this run's list.
    if (messages) *messages = r.messages;
    return r.parts;
}

QStringList partsOf(const Parts& parts)
{
    QStringList out;
    for (const auto& p : parts)
        out.append(p.part);
    return out;
}

TEST(Explosion, WorkedExample)
{
    // The set row names module M with size kind 1 (width), set quantity 2 and gear 1, in the
    // column order Modulkod, Meretkod, Darab, Getriebe used by the store test below.
    const QList<SetRow> set{{"M", 1, 2, 1}};
    const QHash<QString, QList<ModuleRow>> modules{
        {"M", {ModuleRow{"A", "A", 0, 0, 0, 0, 1}, ModuleRow{"B", "B", 400, 800, 1, 0, 2}}}};
    ExplosionInput in = window(1, 600, 1000);
    in.hinge = 1;
    in.material = 1;
    in.colour = 0; // white
    in.quantity = 3;
    // Type 1, hinge 1 and material 1 give set code 1101.
    EXPECT_EQ(in.setCode(), 1101);
    // Quantities multiply: A gives 1 x 2 x 3 = 6 and B gives 2 x 2 x 3 = 12. B is admitted only
    // because width 600 lies in its 400 to 800 range, so at 900 it drops out.
    EXPECT_EQ(explode(in, set, modules), (Parts{{"A", 6}, {"B", 12}}));
    in.width = 900;
    EXPECT_EQ(explode(in, set, modules), (Parts{{"A", 6}}));
}

struct HandleCase
{
    const char* name;
    bool handles;
    bool hoppe;
    QStringList expected;
};
class HandleTest : public ::testing::TestWithParam<HandleCase>
{
};

TEST_P(HandleTest, HandleModulesFollowTheBasicSettings)
{
    QList<SetRow> set;
    QHash<QString, QList<ModuleRow>> modules;
    // 1111111 is kept in every case. The first flag alone admits 4000007 and 4100007, and both
    // flags admit 4200007 and 4300007 instead.
    for (const char* m : {"4000007", "4100007", "4200007", "4300007", "1111111"}) {
        set.append({m, 0, 1, 1});
        modules.insert(m, {any(QString("P") + m)});
    }
    ExplosionInput in = window(1, 800, 1200);
    in.handles = GetParam().handles;
    in.hoppeHandles = GetParam().hoppe;
    EXPECT_EQ(partsOf(explode(in, set, modules)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandleTest,
    ::testing::Values(HandleCase{"Off", false, false, {"P1111111"}},
                      HandleCase{"TvLine", true, false, {"P4000007", "P4100007", "P1111111"}},
                      HandleCase{"Hoppe", true, true, {"P4200007", "P4300007", "P1111111"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Type70Case
{
    int w, h, rab;
    QStringList expected;
};
class Type70Test : public ::testing::TestWithParam<Type70Case>
{
};

TEST_P(Type70Test, SmallWindowsAndRabChooseTheStay)
{
    QList<SetRow> set;
    QHash<QString, QList<ModuleRow>> modules;
    for (const char* m : {"6299999", "6299998", "6299995", "6299996", "0000002", "1111111"}) {
        set.append({m, 0, 1, 1});
        modules.insert(m, {any(QString("P") + m)});
    }
    const Type70Case& c = GetParam();
    // At 400 x 1000 only 1111111 is kept. At 401 x 431 the 6299… modules appear, and RAB 800
    // against 801 swaps 0000002 for 6299999.
    EXPECT_EQ(partsOf(explode(window(70, c.w, c.h, c.rab), set, modules)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Type70Test,
    ::testing::Values(Type70Case{400, 1000, 900, {"P1111111"}},
                      Type70Case{401, 431, 800, {"P6299998", "P6299995", "P6299996", "P0000002", "P1111111"}},
                      Type70Case{
                          401, 431, 801, {"P6299999", "P6299998", "P6299995", "P6299996", "P1111111"}}));

struct GearCase
{
    int gear;
    int flags;
    bool admitted;
};
class GearTest : public ::testing::TestWithParam<GearCase>
{
};

TEST_P(GearTest, GearCodeIsASetOfBits)
{
    // Gear 1 admits every flag value, 7 admits only 5 and 6, and 11 admits only 9 and 10.
    EXPECT_EQ(Explosion::admitsGear(GetParam().gear, GetParam().flags), GetParam().admitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, GearTest,
                         ::testing::Values(GearCase{7, 5, true}, GearCase{7, 6, true}, GearCase{7, 9, false},
                                           GearCase{7, 10, false}, GearCase{1, 5, true},
                                           GearCase{1, 10, true}, GearCase{11, 5, false},
                                           GearCase{11, 6, false}, GearCase{11, 9, true},
                                           GearCase{11, 10, true}));

struct HeightCase
{
    bool rodLock3;
    int h;
    bool admitted;
};
class MinimumHeightTest : public ::testing::TestWithParam<HeightCase>
{
};

TEST_P(MinimumHeightTest, MiddleLocksNeedAMinimumHeight)
{
    ExplosionInput in = window(1, 800, GetParam().h);
    in.rodLock3 = GetParam().rodLock3;
    // The flags match gearFlags with the first lock on or off. 8800020 and 8800018 need height 470
    // with the lock and 560 without, while 8800021 is admitted either way.
    in.gearFlags = in.rodLock3 ? 9 : 5;
    for (const char* m : {"8800020", "8800018"})
        EXPECT_EQ(Explosion::admitsSetRow(in, {m, 0, 1, 1}), GetParam().admitted) << m;
    EXPECT_TRUE(Explosion::admitsSetRow(in, {"8800021", 0, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimumHeightTest,
                         ::testing::Values(HeightCase{true, 469, false}, HeightCase{true, 470, true},
                                           HeightCase{false, 470, false}, HeightCase{false, 559, false},
                                           HeightCase{false, 560, true}));

struct SizeCase
{
    const char* name;
    int type, kind, w, h, rab;
    std::optional<int> size; // empty: the previous size stays
    const char* message;
};
class DrivingSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

// drivingSize returns the size for a kind, or empty to keep the previous one, and writes any
// message into the string, leaving it empty otherwise.
TEST_P(DrivingSizeTest, ByKind)
{
    const SizeCase& c = GetParam();
    QString message;
    EXPECT_EQ(Explosion::drivingSize(window(c.type, c.w, c.h, c.rab), c.kind, &message), c.size);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
}

// Kinds 14 and 17 give this message when out of range, while kind 15 stays silent.
const char* const ratio = "Odnos visine i sirine nije dozvoljen!";

// Kind 5 is RAB minus width, 2000 - 800 = 1200, and kind 6 is RAB minus two widths, 400. Kind 10
// halves RAB minus two widths and rounds half to even: 2.5 becomes 2 and 3.5 becomes 4. Kind 12
// gives the height up to width 900, and 1130 with the number as message above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrivingSizeTest,
    ::testing::Values(
        SizeCase{"Kind0KeepsPrevious", 1, 0, 800, 1200, 0, std::nullopt, ""},
        SizeCase{"Width", 1, 1, 800, 1200, 0, 800, ""}, SizeCase{"Height", 1, 2, 800, 1200, 0, 1200, ""},
        SizeCase{"HeightOfType51", 51, 2, 800, 1000, 0, 960, ""},
        SizeCase{"Rab", 52, 3, 800, 1200, 1500, 1500, ""},
        SizeCase{"Diagonal", 70, 4, 400, 1000, 1300, 500, ""},
        SizeCase{"DiagonalHalfToEven", 70, 4, 0, 0, 0, 0, ""},
        SizeCase{"Type23TwiceTheWidth", 23, 4, 700, 1000, 1300, 1400, ""},
        SizeCase{"RabMinusWidth", 1, 5, 800, 0, 2000, 1200, ""},
        SizeCase{"RabMinusTwoWidths", 1, 6, 800, 0, 2000, 400, ""},
        SizeCase{"HalfOfDifferenceDownToEven", 1, 10, 800, 0, 1605, 2, ""},
        SizeCase{"HalfOfDifferenceUpToEven", 1, 10, 800, 0, 1607, 4, ""},
        SizeCase{"Kind7Small", 1, 7, 300, 410, 0, 230, ""}, SizeCase{"Kind7Else", 1, 7, 300, 409, 0, 600, ""},
        SizeCase{"Kind8NoRangeAfterStart", 1, 8, 370, 600, 0, 100, ""},
        SizeCase{"Kind8Narrow", 1, 8, 370, 601, 0, 200, ""},
        SizeCase{"Kind8Wide", 1, 8, 381, 600, 0, 600, ""}, SizeCase{"Kind9", 1, 9, 850, 801, 0, 300, ""},
        SizeCase{"Kind11", 1, 11, 1651, 500, 0, 2000, ""},
        SizeCase{"Kind12Narrow", 52, 12, 900, 1200, 0, 1200, ""},
        SizeCase{"Kind12WideShowsTheNumber", 52, 12, 901, 1200, 0, 1130, "1130"},
        SizeCase{"Kind13", 1, 13, 331, 460, 0, 230, ""},
        SizeCase{"Kind14OutOfRange", 1, 14, 200, 200, 0, std::nullopt, ratio},
        SizeCase{"Kind15OutOfRangeSilent", 1, 15, 200, 200, 0, std::nullopt, ""},
        SizeCase{"Kind15", 1, 15, 230, 461, 0, 800, ""}, SizeCase{"Kind16", 1, 16, 230, 411, 0, 700, ""},
        SizeCase{"Kind17StartsAt305", 1, 17, 230, 411, 0, std::nullopt, ratio},
        SizeCase{"Kind18", 1, 18, 331, 410, 0, 300, ""},
        SizeCase{"UnknownKind", 1, 19, 800, 1200, 0, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Explosion, PreviousSizeCarriesOverAndMessagesAreCollected)
{
    // kind 1 sets 800, then kind 15 out of range keeps it; kind 14 keeps it with the message
    const QList<SetRow> set{{"W", 1, 1, 1}, {"S", 15, 1, 1}, {"T", 14, 1, 1}};
    // W has no rows, so it adds no part but still sets the driving size for the rows after it.
    const QHash<QString, QList<ModuleRow>> modules{{"W", {}},
                                                   {"S", {ModuleRow{"S800", "S800", 800, 800, 0, 0, 1}}},
                                                   {"T", {ModuleRow{"T800", "T800", 800, 800, 0, 0, 1}}}};
    ExplosionInput in = window(1, 200, 200);
    QStringList messages;
    // At 200 x 200, kind 1 gives 200 and kinds 15 and 14 keep it, so neither 800-only row matches.
    EXPECT_EQ(partsOf(explode(in, set, modules, 0, &messages)), QStringList{});
    in.width = 800; // kind 1 gives 800, the others are out of range only for 200 x 200
    in.height = 200;
    EXPECT_EQ(partsOf(explode(in, set, modules, 0, &messages)), (QStringList{"S800", "T800"}));
    // messages holds only the second run's list, since explode replaces it; kind 14 adds the
    // message once and kind 15 adds none.
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(ratio)});
}

TEST(Explosion, ModuleFilterAndPartColumn)
{
    // Min 0 matches any size (Max not looked at); a part "-" adds nothing, also when the other column
    // has a part; the same part from two modules is one row
    const QList<SetRow> set{{"M1", 3, 1, 1}, {"M2", 0, 2, 1}};
    const QHash<QString, QList<ModuleRow>> modules{
        {"M1",
         {ModuleRow{"A", "-", 0, 100, 0, 0, 1}, ModuleRow{"-", "TS", 0, 0, 0, 0, 1},
          ModuleRow{"C", "C", 0, 0, 2, 0, 1}}},
        {"M2", {ModuleRow{"A", "A", 0, 0, 0, 0, 3}}}};
    ExplosionInput in = window(52, 800, 1200, 5000);
    // A is 1 from M1 plus 3 x 2 = 6 from M2, merged into one row of 7.
    EXPECT_EQ(explode(in, set, modules), (Parts{{"A", 7}}));
    in.ts = true;
    // With ts the second column is used: A's "-" drops its 1 and the other row gives TS. Parts
    // come in the order first met, so TS comes before A.
    EXPECT_EQ(explode(in, set, modules), (Parts{{"TS", 1}, {"A", 6}}));
    in.colour = 1;
    // Colour 1 admits C, whose row colour code is 2.
    EXPECT_EQ(explode(in, set, modules), (Parts{{"TS", 1}, {"C", 1}, {"A", 6}}));
}

TEST(Explosion, EckbandOpeningCodes)
{
    ExplosionInput in = window(1, 800, 1200);
    in.direction = 1;
    // Direction 1 gives 2 for 0000008 and 1 for 1000108. With eckband both give 3, while 1111111
    // keeps 2.
    EXPECT_EQ(Explosion::openingCode(in, "0000008"), 2);
    EXPECT_EQ(Explosion::openingCode(in, "1000108"), 1);
    in.eckband = true;
    EXPECT_EQ(Explosion::openingCode(in, "0000008"), 3);
    EXPECT_EQ(Explosion::openingCode(in, "1000108"), 3);
    EXPECT_EQ(Explosion::openingCode(in, "1111111"), 2);
}

// The run on the tables of an installation: the partial summary and `tarolo` are rewritten.
class ExplosionStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Installs a full program folder into the temporary folder and points the engine at its
        // tables, so each test starts from freshly installed tables.
        ASSERT_TRUE(Installer::install(dir.path()));
        Locations::forProgramFolder(dir.path()).applyTo(engine);
    }
    void exec(const QString& file, const QString& sql, const QVariantList& params = {})
    {
        // $T is replaced by the name the transaction gives the file's table, and the write is
        // committed before returning.
        Transaction tx(engine, {{"diploma", file}});
        tx.exec(QString(sql).replace("$T", tx.name("diploma", file)), params);
        tx.commit();
    }
    QList<QVariantList> select(const QString& file, const QString& sql)
    {
        QList<QVariantList> out;
        Transaction tx(engine, {{"diploma", file}});
        // Every column is read as text, so the tests compare numbers as strings such as "6".
        tx.query(QString(sql).replace("$T", tx.name("diploma", file)), {}, [&](sqlite3_stmt* st) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out.append(row);
            return true;
        });
        tx.commit();
        return out;
    }
    QTemporaryDir dir;
    Engine engine;
    ScriptedMessages messages;
};

TEST_F(ExplosionStoreTest, WorkedExampleOnTheTables)
{
    // Removes whatever rows for set 1101 the install provides, so only the inserted row applies.
    exec("garnitura.DB", "DELETE FROM $T WHERE Garkod = 1101");
    exec("garnitura.DB",
         "INSERT INTO $T (Garkod, Modulkod, Meretkod, Darab, Getriebe) VALUES (1101, 'XMOD001', 1, 2, 1)");
    exec("modul.DB",
         "INSERT INTO $T (Modulkod, BSNR, Min, Max, Szinkod, Nyitaskod, Mennyiseg, TSBSNR) VALUES "
         "('XMOD001', 'A', 0, 0, 0, 0, 1, 'A'), ('XMOD001', 'B', 400, 800, 1, 0, 2, 'B')");
    // The OLD row shows that the partial summary is rewritten rather than appended to.
    exec("reszosszesit.db", "INSERT INTO $T (BSNR, Darab) VALUES ('OLD', 1)");
    ExplosionInput in = window(1, 600, 1000);
    in.hinge = 1;
    in.material = 1;
    in.quantity = 3;
    in.direction = 1;

    ExplosionStore store(engine);
    store.explode(in, &messages);
    EXPECT_EQ(select("reszosszesit.db", "SELECT BSNR, Darab FROM $T ORDER BY BSNR"),
              (QList<QVariantList>{{"A", "6"}, {"B", "12"}}));
    // tarolo gets one row: set code 1101, driving size 600, colour code 1 and opening code 2 for
    // direction 1.
    EXPECT_EQ(select("tarolo.DB", "SELECT Vezkod, Meret, Szinkod, Nyitaskod FROM $T"),
              (QList<QVariantList>{{"1101", "600", "1", "2"}}));

    in.width = 900;
    // A second run replaces the summary rows, leaving only A, because 900 is outside B's range.
    store.explode(in, &messages);
    EXPECT_EQ(select("reszosszesit.db", "SELECT BSNR, Darab FROM $T"), (QList<QVariantList>{{"A", "6"}}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ExplosionStoreTest, DemoWindowGivesPartsAndAMissingSetGivesNone)
{
    ExplosionStore store(engine);
    ExplosionInput in = window(1, 800, 1200);
    in.hinge = 1;
    // The installed tables hold a set for type 1 on hinge 1. Type 50000 has none, so the run gives
    // no parts and leaves the summary empty.
    EXPECT_FALSE(store.explode(in, &messages).parts.isEmpty());
    in.type = 50000; // no such set
    EXPECT_TRUE(store.explode(in, &messages).parts.isEmpty());
    EXPECT_TRUE(select("reszosszesit.db", "SELECT BSNR FROM $T").isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
