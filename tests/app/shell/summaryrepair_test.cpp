/*
 * Checks SummaryRepair on a fresh installation whose diploma tables are seeded from CSV text
 * before the DataModule opens. Tests compare view row counts and CSV dumps of tables before and
 * after a repair. They show that the summary and log tables come back empty, while the customer,
 * order and stock tables keep their content. The repair is driven three ways: through the
 * confirmation prompt with a scripted yes or no, through openOrRepair after a file is overwritten
 * with junk, and through run with a template file removed.
 */
#include "data/datamodule.h"
#include "data/installer.h"
#include "data/paths.h"
#include "shell/summaryrepair.h"
#include "data/tableio.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace dv;

namespace {

class SummaryRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        paths = locations.paths();
        // Seeding happens before the DataModule exists, so its views open onto these rows; the
        // later counts of two summary rows and one log row come from here.
        tableio::loadCsv(engine, "diploma", "osszesit.db", "BSNR;Darab;Keszet\n1801000;4;0\n1801033;2;1\n");
        tableio::loadCsv(engine, "diploma", "reszosszesit.db", "BSNR;Darab\n1801000;4\n");
        tableio::loadCsv(engine, "diploma", "naplo.db", "Tpus;Szel;Mag\nBukoablak;800;1200\n");
        tableio::loadCsv(engine, "diploma", "vevo.db", "Vevokod;Vevonev\nK1;Első Kft.\n");
        tableio::loadCsv(engine, "diploma", "rendeles.db", "Rszam;BSNR;Darab\n1;1801000;4\n");
        tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\n1801000;7\n");
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
    }

    // Returns the whole table as CSV text, so two calls can be compared to show its content did
    // not change.
    QString dump(const QString& location, const QString& table)
    {
        QString text;
        QTextStream out(&text);
        tableio::dumpCsv(engine, location, table, out);
        out.flush();
        return text;
    }
    // Opens the view before counting, so the count works whether or not the view was already open.
    int rows(const QString& view)
    {
        View& v = dm->view(view);
        v.open();
        return v.recordCount();
    }

    QTemporaryDir dir;
    Locations locations;
    Paths paths;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

TEST_F(SummaryRepairTest, EmptiesSummariesAndLogAndLeavesTheUsersDataAlone)
{
    // Opening these views first makes the repair run while their tables are in use.
    for (const char* v : {"Tblarlista", "Tblreszossz", "tblkigyujt", "tblnaplo", "Tblkeszlet", "Tblkeszlet2", "Tblvevo"})
        dm->view(v).open();
    // Dumps taken before the repair are the reference for the tables it must leave alone.
    const QString customers = dump("diploma", "vevo.db");
    const QString orders = dump("diploma", "rendeles.db");
    const QString stock = dump("diploma", "keszlet.DB");

    messages.answer(true);
    EXPECT_TRUE(SummaryRepair(engine, *dm, paths).confirmAndRun(messages));
    EXPECT_EQ(messages.last(), "Összesítő táblák hiba üzenet esetén az adattáblák\nhelyreállíthatók, de tartalmuk "
                               "elveszik!\n\nHelyreállításhoz nyomja meg az igen gombot!");
    for (const char* v : {"Tblreszossz", "tblkigyujt", "tblnaplo", "Tblkeszlet2"}) {
        EXPECT_TRUE(dm->view(v).isOpen()) << v;
        EXPECT_EQ(rows(v), 0) << v;
    }
    // The rebuilt summary files, seen under the data location, still have BSNR as their primary
    // key.
    EXPECT_EQ(engine.table("data", "osszesit.db")->primaryKey(), QStringList{"BSNR"});
    EXPECT_EQ(engine.table("data", "reszosszesit.db")->primaryKey(), QStringList{"BSNR"});
    EXPECT_EQ(dump("diploma", "vevo.db"), customers);
    EXPECT_EQ(dump("diploma", "rendeles.db"), orders);
    EXPECT_EQ(dump("diploma", "keszlet.DB"), stock);
}

TEST_F(SummaryRepairTest, AnsweringNoKeepsTheSummaries)
{
    messages.answer(false);
    EXPECT_FALSE(SummaryRepair(engine, *dm, paths).confirmAndRun(messages));
    // After a no, tblkigyujt still shows both seeded rows.
    EXPECT_EQ(rows("tblkigyujt"), 2);
}

TEST_F(SummaryRepairTest, StartupRepairsADamagedSummaryFile)
{
    // Releases table files no longer in use, so the summary file can be overwritten on disk.
    engine.releaseUnused();
    {
        QFile f(Engine::findFile(paths.data(), "osszesit.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' leave the file unreadable as a database.
        f.write(QByteArray(4096, 'x'));
    }
    SummaryRepair(engine, *dm, paths).openOrRepair();
    for (const char* v : {"Tblreszossz", "tblkigyujt", "tblnaplo"}) {
        EXPECT_TRUE(dm->view(v).isOpen()) << v;
        EXPECT_EQ(rows(v), 0) << v;
    }
}

TEST_F(SummaryRepairTest, AMissingTemplateChangesNothing)
{
    // Without the naplo.db template in the ment folder, run throws DataError; the checks after it
    // show that the views stay open with their rows, so nothing was emptied before the failure.
    ASSERT_TRUE(QFile::remove(Engine::findFile(paths.sub("ment"), "naplo.db")));
    dm->view("tblkigyujt").open();
    EXPECT_THROW(SummaryRepair(engine, *dm, paths).run(), DataError);
    EXPECT_TRUE(dm->view("tblkigyujt").isOpen());
    EXPECT_EQ(rows("tblkigyujt"), 2);
    EXPECT_EQ(rows("tblnaplo"), 1);
}

} // namespace
