/*
 * Runs the data layer end to end on a freshly installed temporary program folder. The DataTest
 * fixture installs the folder, points an Engine at its locations and opens a DataModule; the tests
 * then append, edit, post, cancel and delete through its views. Refusals come back as exceptions:
 * DataError, RangeError, FieldRequiredError, EngineError and Abort. Dialog texts are captured by
 * ScriptedMessages, whose answer() preset decides confirmations and whose last() and shown()
 * record what was displayed. Further tests cover the startup repairs, deriving Paths from a data
 * location, the installer refusing an existing folder, and converting Paradox tables, one at a
 * time on first use or a whole folder with progress hooks.
 */
#include "data/datamodule.h"
#include "tests/support/fixture.h"
#include "tests/support/seenprogress.h"
#include "data/paradoxconversion.h"
#include "data/installer.h"
#include "data/paths.h"
#include "data/startuprepairs.h"
#include "data/engine/tablefile.h"
#include "data/views.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// A fresh installation with the data module over it.
class DataTest : public ::testing::Test {
protected:
    // Order matters here. The installer must fill the folder before Locations reads it, and the
    // engine must know the locations before the DataModule is built on it. A failing ASSERT stops
    // SetUp, so no test body runs on a half-made installation.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
    }
    // Looks the view up in the module by name and opens it before returning it. The reference is
    // owned by dm, so it must not outlive the fixture.
    View& open(const QString& name)
    {
        View& v = dm->view(name);
        v.open();
        return v;
    }

    // Members are destroyed in reverse order. dm goes first, then messages, engine and locations,
    // and the temporary folder is removed last, after everything that used its files.
    QTemporaryDir dir;
    Locations locations;
    Engine engine;
    // Records the texts shown and supplies the scripted yes/no answer that confirmations read.
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

// One view and the values a freshly appended record of it must show, field by field, before
// anything is entered.
struct DefaultCase {
    const char* view;
    QList<QPair<QString, QVariant>> expected;
};

TEST_F(DataTest, NewRecordsCarryTheirDefaults)
{
    const QList<DefaultCase> cases{
        {"Tblarlista",
         {{"ARTIKEL", "Artikel"}, {"BEZEICHN", "H"}, {"Nemet", "D"}, {"Szerb", "S"}, {"PE", 1}, {"Kpe", 1},
          {"PREIS", 0.0}, {"Kpreis", 0.0}, {"Grupp", 1}}},
        {"tbltipus", {{"Rudzar", 2}}},
        {"Tblmanual", {{"Db", 1}}},
    };
    for (const DefaultCase& c : cases) {
        View& v = open(c.view);
        v.append();
        for (const auto& [field, value] : c.expected)
            EXPECT_EQ(v.value(field), value) << c.view << "." << field.toStdString();
        // cancel drops the appended record, so each case leaves nothing behind for the next one.
        v.cancel();
    }
    // a part group of the maintenance window
    ViewDef d = *views::find("tbltipus");
    // Copies the tbltipus definition but swaps in the name, the table file and that file's own
    // field list, then registers it with addView.
    d.name = "tblcsoport";
    d.tableFile = "csoport.db";
    d.fields = views::fieldsOf("csoport.db");
    View& g = dm->addView(d);
    g.open();
    g.append();
    EXPECT_EQ(g.value("WG").toInt(), -1);
}

TEST_F(DataTest, UpperCaseMasksAndWidths)
{
    // Each listed view takes BSNR through an upper-case mask. Tblmanual keeps 7 characters and the
    // others 15, so the refused length is 8 for Tblmanual and 16 for the rest.
    for (const char* name : {"Tblarlista", "Tblreszossz", "Tblmanual", "Tblimport"}) {
        View& v = open(name);
        v.append();
        v.field("BSNR").setFromUser("ab12c");
        EXPECT_EQ(v.value("BSNR").toString(), "AB12C") << name;
        const int width = QString(name) == "Tblmanual" ? 7 : 15;
        EXPECT_THROW(v.field("BSNR").setFromUser(QString(width + 1, 'x')), DataError) << name;
        v.cancel();
    }
    View& manual = open("Tblmanual");
    manual.append();
    // A value set by the program is cut rather than refused: "123456789" keeps its first seven
    // characters, giving "1234567".
    manual.setValue("BSNR", "123456789");
    EXPECT_EQ(manual.value("BSNR").toString(), "1234567");
    manual.cancel();
}

TEST_F(DataTest, OutOfRangeValuesAreRefusedAndTheOldValueStays)
{
    // Tbltarol is edited in place. 12.5 is stored first as a valid value, so each refused value
    // can be checked against it.
    View& tarolo = open("Tbltarol");
    tarolo.edit();
    tarolo.setValue("ORV", 12.5);
    // 100.5 lies just above the accepted range and -1 just below it. Each RangeError leaves ORV at
    // 12.5, and 100 itself is then accepted, so the upper bound is inclusive.
    for (double bad : {100.5, -1.0}) {
        EXPECT_THROW(tarolo.setValue("ORV", bad), RangeError);
        EXPECT_DOUBLE_EQ(tarolo.field("ORV").asFloat(), 12.5);
    }
    tarolo.setValue("ORV", 100);
    tarolo.cancel();
    View& tipus = open("tbltipus");
    tipus.append();
    // A new tipus record starts with Rudzar 2, and the refused 4 must not replace that default.
    EXPECT_THROW(tipus.setValue("Rudzar", 4), RangeError);
    EXPECT_EQ(tipus.value("Rudzar").toInt(), 2);
    tipus.cancel();
    // a discount group without a discount is not stored
    View& rabat = dm->view("Tblrabat");
    rabat.append();
    rabat.setValue("PG", 999);
    // An invalid QVariant makes Rab null, which post refuses with FieldRequiredError.
    rabat.setValue("Rab", QVariant());
    EXPECT_THROW(rabat.post(), FieldRequiredError);
    rabat.cancel();
}

TEST_F(DataTest, StoringErrorsBecomeTheSystemsMessages)
{
    View& parts = open("Tblarlista");
    parts.append();
    // BSNR is emptied while BSNR2 is filled, so BSNR is the only missing required value, and the
    // exception names it in the engine-style text.
    parts.setValue("BSNR", "");
    parts.setValue("BSNR2", "X");
    try {
        parts.post();
        FAIL();
    } catch (const FieldRequiredError& e) {
        EXPECT_EQ(e.text(), "Field 'BSNR' must have a value");
    }
    // A refused post keeps the record in Insert state with its values. Filling BSNR and posting
    // again stores it without a new append.
    EXPECT_EQ(parts.state(), View::State::Insert);
    parts.setValue("BSNR", "9999901");
    parts.post();
    // count is taken once the first part is stored, so the check below shows that the refused
    // duplicate adds no row.
    const int count = parts.recordCount();

    parts.append();
    parts.setValue("BSNR", "9999901");
    parts.setValue("BSNR2", "X");
    // A second record with the same BSNR is a duplicate key. The view shows its own message, drops
    // the record so the state returns to Browse, and throws Abort.
    EXPECT_THROW(parts.post(), Abort);
    EXPECT_EQ(messages.last(), "Tblarlista Artikl vee postoji");
    EXPECT_EQ(parts.state(), View::State::Browse);
    EXPECT_EQ(parts.recordCount(), count);

    // a required rule carried by the file itself: the engine's code, the system's text
    View& fix = open("Tblarlistabeolv");
    // Only BSNR is filled, so the table file's own required rule is not met when posting.
    fix.append();
    fix.setValue("BSNR", "9999902");
    EXPECT_THROW(fix.post(), EngineError); // this view has no message of its own
    fix.cancel();
    // Tblreszossz also maps a duplicate BSNR to a message of its own: "A" is stored once and
    // refused the second time.
    View& reszossz = open("Tblreszossz");
    reszossz.append();
    reszossz.setValue("BSNR", "A");
    reszossz.post();
    reszossz.append();
    reszossz.setValue("BSNR", "A");
    EXPECT_THROW(reszossz.post(), Abort);
    EXPECT_EQ(messages.last(), "Tblreszossz Artikl vee postoji");
}

TEST_F(DataTest, DeletionNeedsConfirmationAndRespectsReferences)
{
    View& parts = open("Tblarlista");
    parts.append();
    parts.setValue("BSNR", "9999901");
    parts.setValue("BSNR2", "X");
    parts.post();
    const int count = parts.recordCount();
    // answer(false) declines the confirmation. deleteRecord then aborts without deleting and shows
    // nothing after the question.
    messages.answer(false);
    EXPECT_THROW(parts.deleteRecord(), Abort);
    EXPECT_EQ(parts.recordCount(), count);
    EXPECT_EQ(messages.shown(), QStringList{"Sigurno brisati?"}); // no further message

    View& customers = open("Tblvevo");
    customers.append();
    customers.setValue("Vevokod", "777");
    customers.setValue("Vevonev", "Ablak Kft.");
    customers.post();
    // Posting an order for customer 777 gives it an Rszam above 0 and copies the customer's name
    // into Név.
    View& orders = open("tblrkapcs");
    orders.append();
    orders.setValue("Vevokod", "777");
    orders.post();
    EXPECT_GT(orders.value("Rszam").toInt(), 0);
    EXPECT_EQ(orders.value("Név").toString(), "Ablak Kft.");
    // The log is cleared so that last() can only be the refused deletion's text. answer(true)
    // confirms the question, so the refusal comes from the order that still references customer
    // 777.
    messages.clear();
    messages.answer(true);
    ASSERT_TRUE(customers.locate("Vevokod", "777"));
    EXPECT_THROW(customers.deleteRecord(), Abort);
    EXPECT_EQ(messages.last(), "Nem törölhető, hivatozási kapcsolat miatt!");
    EXPECT_TRUE(customers.locate("Vevokod", "777"));
}

TEST_F(DataTest, LocalCurrencyPriceAndEmptyLookups)
{
    View& tarolo = open("Tbltarol");
    tarolo.edit();
    tarolo.setValue("Arfolyam", 260);
    tarolo.post();
    View& parts = open("Tblarlista");
    parts.append();
    parts.setValue("BSNR", "9999901");
    parts.setValue("BSNR2", "X");
    parts.setValue("PREIS", 1.5);
    parts.post();
    ASSERT_TRUE(parts.findKey({"9999901"}));
    // ar is PREIS times the entry record's Arfolyam: 1.5 × 260 = 390, displayed without decimals.
    EXPECT_DOUBLE_EQ(parts.field("ar").asFloat(), 390.0);
    EXPECT_EQ(parts.field("ar").displayText(), "390");
    tarolo.edit();
    tarolo.setValue("Arfolyam", 100);
    tarolo.post();
    // The parts record is not posted again, yet changing Arfolyam to 100 gives 1.5 × 100 = 150 on
    // the next read, so ar follows the entry record.
    EXPECT_DOUBLE_EQ(parts.field("ar").asFloat(), 150.0);
    parts.edit();
    parts.setValue("PREIS", QVariant());
    // A null PREIS gives a null ar, not 0.
    EXPECT_TRUE(parts.field("ar").isNull());
    parts.cancel();

    View& summary = open("tblkigyujt");
    summary.append();
    // NOSUCHPART matches no part, yet the post succeeds and every looked-up field stays null.
    summary.setValue("BSNR", "NOSUCHPART");
    summary.setValue("Darab", 3);
    summary.post();
    for (const char* f : {"Megnevezes", "pe", "kpe", "BSNR2", "nemet", "szerb", "WG", "Rendelesszam"})
        EXPECT_TRUE(summary.field(f).isNull()) << f;
}

// The summary grids show a part's names whole, as long as the price list keeps them.
TEST_F(DataTest, SummaryViewsShowWholePartNames)
{
    // The replace calls keep the length at 50 while making each language's text differ, so a
    // lookup that reads the wrong column or cuts the text fails.
    const QString name = QStringLiteral("Ollóvasalat-hosszabbító középső zárással ABCDEFGHI"); // 50 characters
    ASSERT_EQ(name.size(), 50);
    View& parts = open("Tblarlista");
    parts.append();
    parts.setValue("BSNR", "9999902");
    parts.setValue("BSNR2", "9999902");
    parts.setValue("BEZEICHN", name);
    parts.setValue("Nemet", QString(name).replace("Olló", "Sche"));
    parts.setValue("Szerb", QString(name).replace("Olló", "Makz"));
    parts.setValue("PREIS", 2.5);
    parts.post();
    // Both summary views take the names by lookup from BSNR 9999902, and each must come back
    // whole, all 50 characters.
    for (const char* viewName : {"tblkigyujt", "Tblreszossz"}) {
        View& summary = open(viewName);
        summary.append();
        summary.setValue("BSNR", "9999902");
        summary.setValue("Darab", 1);
        summary.post();
        EXPECT_EQ(summary.field("Megnevezes").asString().toStdString(), name.toStdString()) << viewName;
        EXPECT_EQ(summary.field("nemet").asString().toStdString(), QString(name).replace("Olló", "Sche").toStdString()) << viewName;
        EXPECT_EQ(summary.field("szerb").asString().toStdString(), QString(name).replace("Olló", "Makz").toStdString()) << viewName;
    }
}

TEST_F(DataTest, StartupRepairsRestoreMissingFilesIntoTheChosenDataFolder)
{
    const Paths p = locations.paths();
    // The program folder path ends with a slash, and the default data folder is adatok directly
    // under it.
    EXPECT_EQ(p.program, dir.path() + "/");
    EXPECT_EQ(p.dataName, "adatok");
    dm.reset(); // close every view before files are removed
    engine.releaseUnused();
    // Two files are removed from the data folder, and repairStartupFiles must put both back.
    QFile::remove(p.data() + "/rabatexc.db");
    QFile::remove(p.data() + "/Import.DB");
    repairStartupFiles(p, engine);
    EXPECT_TRUE(QFile::exists(p.data() + "/rabatexc.db"));
    EXPECT_TRUE(QFile::exists(p.data() + "/Import.DB"));

    // a second data folder: every repair works in it, not in "adatok"
    QDir().mkpath(p.program + "adat10");
    // The second argument names the data folder. The new Engine e2 gets these locations, so the
    // repair and the table opened after it work only in adat10.
    const Locations second = Locations::forProgramFolder(dir.path(), "adat10");
    Engine e2;
    second.applyTo(e2);
    const Paths p2 = second.paths();
    EXPECT_EQ(p2.dataName, "adat10");
    repairStartupFiles(p2, e2);
    // adat10 started empty, so each of these four files must have been created there by the
    // repair. rabat.db is then opened through e2 and must have PG as its only key column.
    for (const char* f : {"fix.db", "Import.DB", "rabat.db", "rabatexc.db"})
        EXPECT_FALSE(Engine::findFile(p2.data(), f).isEmpty()) << f;
    auto rabat = e2.table("diploma", "rabat.db");
    EXPECT_EQ(rabat->primaryKey(), QStringList{"PG"});
}

TEST(PathsTest, ProgramFolderComesFromTheDataLocation)
{
    // Each case gives the location passed as the diploma path, the program folder expected from it
    // and the data folder name. The first two cases show that a trailing slash gives the same
    // result as none.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"/opt/dv/adatok", "/opt/dv/", "adatok"},
        {"/opt/dv/adat20/", "/opt/dv/", "adat20"},
        {"/opt/dv/data", "/opt/d/", "v/data"}, // not six characters: the derivation goes wrong, as it always did
    };
    for (const auto& [diploma, program, name] : cases) {
        const Paths p = Paths::fromLocations(diploma, {}, {});
        EXPECT_EQ(p.program, program) << diploma.toStdString();
        EXPECT_EQ(p.dataName, name);
    }
}

TEST(InstallerTest, NeverOverwritesAnInstallation)
{
    QTemporaryDir dir;
    // The first install into an empty folder succeeds. A row is then written into vevo.db so that
    // the second install can be checked for leaving it alone.
    ASSERT_TRUE(Installer::install(dir.path()));
    Engine engine;
    Locations::forProgramFolder(dir.path()).applyTo(engine);
    {
        auto t = engine.table("diploma", "vevo.db");
        t->exec(QString("INSERT INTO %1 (Vevokod) VALUES ('keep')").arg(t->qualifiedName()));
    }
    // A second install into the same folder returns false, and the marked row must still be there
    // exactly once.
    EXPECT_FALSE(Installer::install(dir.path()));
    int n = 0;
    // The callback reads count(*) from the first column of the result row.
    engine.table("diploma", "vevo.db")->exec("SELECT count(*) FROM vevo WHERE Vevokod = 'keep'", {}, [&](sqlite3_stmt* st) {
        n = sqlite3_column_int(st, 0);
        return false;
    });
    EXPECT_EQ(n, 1);
    // Every folder the installer lists, and each named table file in its subfolder, must exist
    // after the refused second install.
    for (const QString& f : Installer::folders())
        EXPECT_TRUE(QDir(dir.filePath(f)).exists()) << f.toStdString();
    for (const char* f : {"ment/osszesit.db", "ment/reszosszesit.db", "ment/naplo.db", "preis/Arlista.db",
                          "preis/rabat.db", "import/import.db", "import/fix.db"})
        EXPECT_TRUE(QFile::exists(dir.filePath(f))) << f;
}

} // namespace

namespace {

TEST(ParadoxConversionTest, DeliveryIsConvertedOnFirstUseWithItsTexts)
{
    QTemporaryDir dir;
    // The fixture is a table file with its .px companion. Once opened, the view must hold all five
    // records with the characters of several alphabets intact.
    test::copyFixture("paradox/Arlista.db", dir.filePath("Arlista.db"));
    test::copyFixture("paradox/Arlista.px", dir.filePath("Arlista.px"));
    QFile::setPermissions(dir.filePath("Arlista.db"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Engine engine;
    Locations l;
    l.diploma = dir.path();
    l.preis = dir.path();
    l.applyTo(engine);
    ViewDef d = *views::find("tblfar");
    View v(engine, d);
    // Opening the view converts the table, and the original file is kept under the .paradox
    // suffix, as checked at the end.
    v.open();
    ASSERT_EQ(v.recordCount(), 5);
    ASSERT_TRUE(v.findKey({"1000002"}));
    EXPECT_EQ(v.value("BEZEICHN").toString(), QString::fromUtf8("Zárólemez ő/ű"));
    EXPECT_EQ(v.value("Szerb").toString(), QString::fromUtf8("Prihvatnik č/ć/đ"));
    EXPECT_EQ(v.value("Grupp").toInt(), 44);
    ASSERT_TRUE(v.findKey({"1000001"}));
    EXPECT_EQ(v.value("ROMAN").toString(), QString::fromUtf8("Mâner alb"));
    EXPECT_DOUBLE_EQ(v.value("PREIS").toDouble(), 12.35);
    EXPECT_EQ(v.value("Kpe").toInt(), 10);
    EXPECT_TRUE(QFile::exists(dir.filePath("Arlista.db.paradox")));
}

TEST(ParadoxConversionTest, GarbageIsRefusedAndKept)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3000 bytes of 'x' are no table file. Opening it throws DataError, and the file keeps its
    // size, so nothing was written over it.
    f.write(QByteArray(3000, 'x'));
    f.close();
    Engine engine;
    Locations l;
    l.diploma = dir.path();
    l.applyTo(engine);
    EXPECT_THROW(engine.table("diploma", "bad.db"), DataError);
    EXPECT_EQ(QFileInfo(dir.filePath("bad.db")).size(), 3000);
}

} // namespace

// An old installation's folder converted at once: the tables are converted, the file that is no table is
// named, and the bar runs by the files' bytes from 0 to 100 % whatever fails on the way.
TEST(ParadoxFolderConversion, ConvertsEveryTableAndReportsItsProgress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Arlista and Kopie are the same fixture under two names, so both must convert. Notes.db holds
    // plain text and must fail.
    for (const char* name : {"Arlista", "Kopie"}) {
        ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("paradox/Arlista.db")), dir.filePath(QString::fromLatin1(name) + ".db")));
        ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("paradox/Arlista.px")), dir.filePath(QString::fromLatin1(name) + ".px")));
    }
    QFile junk(dir.filePath("Notes.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table at all");
    junk.close();

    test::SeenProgress seen;
    QStringList failed;
    // convertParadoxFolder returns the names of the converted files and fills failed with those it
    // could not convert. The hooks pass its progress reports to SeenProgress.
    const QStringList done = convertParadoxFolder(dir.path(), &failed, seen.hooks());
    EXPECT_EQ(done, (QStringList{"Arlista.db", "Kopie.db"}));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().contains("Notes.db"));
    seen.expectWhole(QStringLiteral("Konvertálás folyamatban"));
}
