/*
 * Checks TableExport, which writes tables of an installation into an Excel workbook, one sheet per
 * table; XlsReader reads the workbook back. Each test installs into a temporary folder and opens a
 * DataModule at creation. Results show up as the sheet names and contents at workbookPath and as
 * the last message in ScriptedMessages. A missing table file makes the export fail after the
 * earlier sheets are written. A separate test checks that the button state set by
 * showSavedOrdersForExport is restored whether its window returns or throws.
 */
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/paths.h"
#include "shell/tableexport.h"
#include "data/engine/tablefile.h"
#include "data/spreadsheet/xlsreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/seenprogress.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

class TableExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        Locations l = Locations::forProgramFolder(dir.path());
        l.applyTo(engine);
        paths = l.paths();
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
    }
    QStringList sheetNames(const QString& path) { return XlsReader(path).sheetNames(); }

    QTemporaryDir dir;
    Engine engine;
    Paths paths;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

// The sheet order the export must produce; csoport comes last, so removing its table makes the
// export fail after the first eight sheets.
const QStringList Expected{"modul", "garnitur", "modulnev", "profil", "converter", "profilnev", "tipus", "import", "csoport"};

TEST_F(TableExportTest, NineSheetsInOrderFreshEachTime)
{
    // With the text folder gone, a passing run shows the export does not need it to exist
    // beforehand.
    QDir(paths.sub("text")).removeRecursively();
    TableExport e(*dm, paths, messages);
    test::SeenProgress seen;
    e.setProgress(seen.hooks());
    ASSERT_TRUE(e.run());
    seen.expectWhole(QStringLiteral("Exportálás folyamatban"));
    // Nine sheets give ten recorded percents: one for each sheet plus one more.
    EXPECT_EQ(seen.percents.size(), Expected.size() + 1) << "one step a sheet";
    EXPECT_EQ(sheetNames(e.workbookPath()), Expected);
    EXPECT_EQ(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
    ASSERT_TRUE(e.run()); // a second export starts from a new workbook instead of failing on its sheets
    EXPECT_EQ(sheetNames(e.workbookPath()), Expected);
    XlsReader r(e.workbookPath());
    // The tipus sheet must start with the Sorsz column, have 12 columns and hold rows.
    const XlsTable tipus = r.readTable("tipus");
    EXPECT_EQ(tipus.columns.value(0), QStringLiteral("Sorsz"));
    EXPECT_EQ(tipus.columns.size(), 12);
    EXPECT_FALSE(tipus.rows.isEmpty());
}

TEST_F(TableExportTest, FailureKeepsEarlierSheetsAndAddsTheIndexes)
{
    QFile::remove(Engine::findFile(paths.data(), "csoport.db")); // the last sheet's table is missing
    TableExport e(*dm, paths, messages);
    EXPECT_FALSE(e.run());
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!"));
    // Expected.mid(0, 8) is every sheet except csoport.
    EXPECT_EQ(sheetNames(e.workbookPath()), Expected.mid(0, 8));

    // A failed export still leaves these case-insensitive indexes on the two tables, with their
    // views open.
    const QList<QPair<QString, QString>> indexes{{"Import.DB", "artik"}, {"tipus.DB", "nev"}};
    for (const auto& [table, name] : indexes) {
        const IndexDef* index = engine.table("diploma", table)->indexByName(name);
        ASSERT_NE(index, nullptr) << name.toStdString();
        EXPECT_TRUE(index->caseInsensitive);
    }
    EXPECT_TRUE(dm->view("tbltipus").isOpen());
    EXPECT_TRUE(dm->view("Tblimport").isOpen());
    // the indexes are there already: a second failure asks again to repeat
    EXPECT_FALSE(e.run());
    EXPECT_EQ(messages.last(), QStringLiteral("Hiba az exportálásban!\nIsmételje meg újra!"));
}

TEST_F(TableExportTest, ExportsTheChosenDataFolderNotAdatok)
{
    // another data folder chosen with Dirsel_S: its own tables, while adatok keeps the stale ones
    const QString other = dir.filePath("adat10");
    ASSERT_TRUE(QDir().mkpath(other));
    for (const QString& f : QDir(paths.data()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(paths.data()).filePath(f), QDir(other).filePath(f)));
    Engine otherEngine;
    const Locations l = Locations::forProgramFolder(dir.path(), "adat10");
    l.applyTo(otherEngine);
    {
        Transaction tx(otherEngine, {{"diploma", "tipus.DB"}});
        // Deleting every rowid above 1 keeps only the first row.
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE rowid > 1").arg(tx.name("diploma", "tipus.DB")));
        tx.commit();
    }
    DataModule otherDm(otherEngine, messages);
    otherDm.openAtCreation();
    TableExport e(otherDm, l.paths(), messages);
    ASSERT_TRUE(e.run());
    EXPECT_EQ(XlsReader(e.workbookPath()).readTable("tipus").rows.size(), 1) << "the tables of adat10";

    // The same export object runs again after its chosen folder loses csoport.db.
    QFile::remove(Engine::findFile(other, "csoport.db"));
    EXPECT_FALSE(e.run()) << "a table missing in the chosen folder fails though adatok has it";
}

} // namespace

TEST(SavedOrdersExportTest, ButtonsEnabledAgainHoweverTheWindowEnds)
{
    QList<bool> states;
    auto set = [&](bool on) { states.append(on); };
    // The setter gets false before the window runs and true after it; the callback checks that
    // only false was seen while it runs.
    dv::TableExport::showSavedOrdersForExport(set, {}, [&] { EXPECT_EQ(states, QList<bool>{false}); });
    EXPECT_EQ(states, (QList<bool>{false, true}));
    states.clear();
    // An Abort thrown out of the window still re-enables the buttons, then passes on to the
    // caller.
    EXPECT_THROW(dv::TableExport::showSavedOrdersForExport(set, {}, [] { throw dv::Abort{}; }), dv::Abort);
    EXPECT_EQ(states, (QList<bool>{false, true}));
}
