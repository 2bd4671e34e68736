/*
 * Tests that Backup copies the four protected tables and the rabat folder out to a backup folder
 * and back whole, closing and reopening the data module's views around the copy. The tests also
 * check that when a copy cannot be written or the process is killed, either all of the earlier
 * copies or all of the new ones remain. The fixture installs a program folder in a temporary
 * directory, loads a few rows through tableio and opens the module's views before any test runs.
 * Each test builds a Backup from the engine, the module, the paths and the backup folder. Tables
 * are compared as CSV dumps, files as SHA-256 hashes, and backup copies are checked with SQLite's
 * integrity check. A last test covers LayoutRepair deleting the layout files.
 */
#include "shell/backup.h"
#include "shell/backupcopier.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "shell/layoutrepair.h"
#include "data/paths.h"
#include "data/tableio.h"
#include "data/engine/view.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "tests/support/seenprogress.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dv;

namespace {

// Renders one table of the diploma location as CSV text, so two dumps compare equal only when
// every row matches; flush pushes the stream's buffered output into text before it is returned.
QString dump(Engine& engine, const QString& table)
{
    QString text;
    QTextStream out(&text);
    tableio::dumpCsv(engine, QStringLiteral("diploma"), table, out);
    out.flush();
    return text;
}

// SHA-256 of a file's bytes. A missing or unreadable file gives an empty array, so two missing
// files compare equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

bool sqliteIntact(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return false;
    }
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        ok = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// The tables snapshot dumps and the backup tests hash, spelled as Backup lists them, including the
// upper-case extension of keszlet.DB.
const QStringList kProtected{"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB"};

// An installation whose customers, orders and stock have rows, with the module's views open as the
// running program has them.
class BackupTest : public ::testing::Test {
protected:
    // Order matters here: the locations are applied to the engine before any CSV load, and the
    // rows are loaded before the DataModule opens its views, so the views see them. The backup
    // folder is only a path and is not created; AnsweringNoChangesNothing relies on it staying
    // absent.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.filePath("prog")));
        locations = Locations::forProgramFolder(dir.filePath("prog"));
        locations.applyTo(engine);
        paths = locations.paths();
        backupFolder = dir.filePath("xdg/TV-BREL");
        tableio::loadCsv(engine, "diploma", "vevo.db", "Vevokod;Vevonev;Varos\nK1;Első Kft.;Szeged\nK2;Drugi doo;Novi Sad\n");
        tableio::loadCsv(engine, "diploma", "Rkapcs.db", "Vevokod;Rszam;Datum;Prof\nK1;1;2026-01-05;false\n");
        tableio::loadCsv(engine, "diploma", "rendeles.db", "Rszam;BSNR;Darab\n1;1801000;4\n1;1801033;2\n");
        tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\n1801000;7\n1801033;0\n");
        // One file in the rabat folder, which Out copies as backupFolder/rabat/K1.xls and Back
        // restores.
        QDir().mkpath(paths.sub("rabat"));
        writeFile(paths.file("rabat", "K1.xls"), "conditions of K1");
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        for (const char* v : {"Tblarlista", "Tblvevo", "tblrkapcs", "Tblmkapcs", "Tblrendel", "Tblkeszlet"})
            dm->view(v).open();
    }

    // ASSERT_TRUE inside a void helper returns only from this helper on failure, not from the
    // calling test.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Each protected table mapped to its CSV dump; two snapshots are equal only when all four
    // tables hold the same rows.
    QMap<QString, QString> snapshot()
    {
        QMap<QString, QString> s;
        for (const QString& t : kProtected)
            s[t] = dump(engine, t);
        return s;
    }

    // A fresh Backup on each call; tests that set progress hooks or run both directions keep one
    // instance instead.
    Backup backup() { return Backup(engine, *dm, paths, backupFolder); }

    QTemporaryDir dir;
    Locations locations;
    Paths paths;
    QString backupFolder;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

TEST_F(BackupTest, ListsTheDeliveredFilesTrimmed)
{
    // Blank rows are dropped, padding is trimmed and the name with a path is left out, so only
    // extra.db follows the four protected tables.
    tableio::loadCsv(engine, "diploma", "filenev.db", "filenev\n   \n  extra.db  \n../../escape.db\n");
    EXPECT_EQ(backup().listedFiles(), (QStringList{"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB", "extra.db"}));
}

TEST_F(BackupTest, RestoreBringsBackCustomersOrdersStockAndConditions)
{
    const auto before = snapshot();
    Backup b = backup();
    test::SeenProgress copiedOut;
    b.setProgress(copiedOut.hooks());
    // Out copies the four tables and the rabat folder and leaves the module's views open, as the
    // loop below checks.
    const Backup::Result out = b.run(Backup::Direction::Out);
    copiedOut.expectWhole(QStringLiteral("Biztonsági mentés folyamatban"));
    EXPECT_EQ(out.copied.size(), 4);
    EXPECT_TRUE(QFile::exists(backupFolder + "/rabat/K1.xls"));
    EXPECT_TRUE(QDir(paths.sub("rendel")).exists());
    for (const char* v : {"Tblvevo", "tblrkapcs", "Tblmkapcs", "Tblrendel", "Tblkeszlet"})
        EXPECT_TRUE(dm->view(v).isOpen()) << v;

    // the user then loses data through the open views
    View& vevo = dm->view("Tblvevo");
    // Data is lost in each way a user could lose it: an edit through a view, a stock value through
    // another, a whole table emptied and the rabat file overwritten.
    vevo.first();
    vevo.edit();
    vevo.setValue("Vevonev", "Changed");
    vevo.post();
    View& stock = dm->view("Tblkeszlet");
    stock.first();
    stock.edit();
    stock.setValue("Darab", 999);
    stock.post();
    engine.emptyTable("diploma", "rendeles.db");
    writeFile(paths.file("rabat", "K1.xls"), "overwritten");
    // Confirms the edits really changed the dumps; otherwise equality after the restore would
    // prove nothing.
    ASSERT_NE(snapshot(), before);

    test::SeenProgress copiedBack;
    b.setProgress(copiedBack.hooks());
    const Backup::Result back = b.run(Backup::Direction::Back);
    copiedBack.expectWhole(QStringLiteral("Visszaállítás folyamatban"));
    EXPECT_EQ(back.copied.size(), 4);
    EXPECT_EQ(snapshot(), before);
    // the reopened views read the restored files
    stock.first();
    EXPECT_EQ(stock.value("Darab").toInt(), 7);
    EXPECT_EQ(dm->view("Tblrendel").recordCount(), 2);
    QFile k1(paths.file("rabat", "K1.xls"));
    ASSERT_TRUE(k1.open(QIODevice::ReadOnly));
    EXPECT_EQ(k1.readAll(), "conditions of K1");
}

// An empty backup folder skips every table instead of restoring it as empty: copied stays empty,
// skipped holds four entries, and the data and the rabat file are left as they were.
TEST_F(BackupTest, RestoreFromAnEmptyBackupFolderKeepsTheData)
{
    QDir().mkpath(backupFolder);
    const auto before = snapshot();
    const Backup::Result back = backup().run(Backup::Direction::Back);
    EXPECT_TRUE(back.copied.isEmpty());
    EXPECT_EQ(back.skipped.size(), 4);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(QFile::exists(paths.file("rabat", "K1.xls")));
}

TEST_F(BackupTest, BackingUpTwiceLeavesTheListedFilesEqualToTheData)
{
    Backup b = backup();
    b.run(Backup::Direction::Out);
    tableio::loadCsv(engine, "diploma", "vevo.db", "Vevokod;Vevonev\nK3;Treci\n");
    b.run(Backup::Direction::Out);
    // Views are closed and unused tables released so the hashes compare the data files with
    // nothing held open on them.
    dm->closeAll();
    engine.releaseUnused();
    for (const QString& t : kProtected)
        EXPECT_EQ(fileHash(backupFolder + "/" + t), fileHash(Engine::findFile(paths.data(), t))) << t.toStdString();
    // No staging file with the .dvpart suffix may remain in the backup folder, hidden or not.
    EXPECT_TRUE(QDir(backupFolder).entryList({"*.dvpart"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BackupTest, AnsweringNoChangesNothing)
{
    // Both directions get a scripted No: confirmAndRun returns false and the last message shown is
    // that direction's confirmation text.
    for (Backup::Direction d : {Backup::Direction::Out, Backup::Direction::Back}) {
        messages.answer(false);
        EXPECT_FALSE(backup().confirmAndRun(d, messages));
        EXPECT_EQ(messages.last(), Backup::confirmation(d));
    }
    EXPECT_FALSE(QDir(backupFolder).exists());
    // The first confirmation shown begins with a fixed prefix followed by the list of saved
    // tables.
    EXPECT_TRUE(messages.shown().first().startsWith("Zadnje memorisanje ispravljate!\nSigurno ispravljate?\n\nMentett táblák:\n"));
}

TEST_F(BackupTest, AWindowsOwnViewsAreClosedMeanwhileAndReadTheRestoredFile)
{
    // A view added to the module from Tblvevo's definition stands for a window's own view; Back
    // closes and reopens it too, so after vevo.db is emptied and restored it is open with the
    // count read before the backup.
    ViewDef own = dm->view("Tblvevo").definition();
    own.name = "customersOfSomeWindow";
    View& window = dm->addView(own);
    window.open();
    const int customers = window.recordCount();
    Backup b = backup();
    b.run(Backup::Direction::Out);
    EXPECT_TRUE(window.isOpen());
    engine.emptyTable("diploma", "vevo.db");
    b.run(Backup::Direction::Back);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.recordCount(), customers);
}

TEST_F(BackupTest, RestoreIsRefusedWholeWhileATableIsInUseOutsideTheModule)
{
    Backup b = backup();
    b.run(Backup::Direction::Out);
    tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\nNEW;1\n");
    const auto before = snapshot();
    // A View made directly on the engine, outside the module, holds vevo.db. Back then throws
    // DataError before replacing anything: the keszlet.DB rows loaded after the backup survive and
    // the module's views are open again.
    View held(engine, dm->view("Tblvevo").definition());
    held.open();
    EXPECT_THROW(b.run(Backup::Direction::Back), DataError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dm->view("Tblkeszlet").isOpen());
}

// BackupCopier on its own: stage writes beside the target without touching it, and staging a
// missing source returns false and creates nothing. Dropping the copier without commit leaves the
// target as it was, with no staging file at tempPathFor(target).
TEST_F(BackupTest, CopierNeverLeavesAHalfWrittenDestination)
{
    const QString target = dir.filePath("target.bin");
    writeFile(target, "previous");
    {
        BackupCopier c;
        writeFile(dir.filePath("src.bin"), "next");
        ASSERT_TRUE(c.stage(dir.filePath("src.bin"), target));
        EXPECT_FALSE(c.stage(dir.filePath("missing.bin"), dir.filePath("other.bin")));
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), "previous"); // staged, not yet committed
    } // dropped without commit
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "previous");
    EXPECT_FALSE(QFile::exists(BackupCopier::tempPathFor(target)));
    EXPECT_FALSE(QFile::exists(dir.filePath("other.bin")));
}

// A copy that cannot be written (here: its staging file is blocked by a folder, which even root cannot
// overwrite) fails the whole run with an error in both directions, and nothing is replaced.
TEST_F(BackupTest, ACopyThatCannotBeWrittenFailsTheRunAndReplacesNothing)
{
    backup().run(Backup::Direction::Out);
    QMap<QString, QByteArray> earlier;
    for (const QString& t : kProtected)
        earlier[t] = fileHash(backupFolder + "/" + t);
    tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\nLATE;5\n");
    const QMap<QString, QString> data = snapshot();

    // A folder at rendeles.db's staging path makes its copy fail; Out throws DataError and every
    // earlier backup copy keeps its hash.
    const QString blockedOut = BackupCopier::tempPathFor(backupFolder + "/rendeles.db");
    ASSERT_TRUE(QDir().mkpath(blockedOut));
    EXPECT_THROW(backup().run(Backup::Direction::Out), DataError);
    for (const QString& t : kProtected)
        EXPECT_EQ(fileHash(backupFolder + "/" + t), earlier[t]) << t.toStdString();
    QDir(blockedOut).removeRecursively();

    // The same block beside the data file of rendeles.db makes Back fail; the data keep the LATE
    // row loaded after the backup, and Tblkeszlet is open again afterwards.
    const QString blockedBack = BackupCopier::tempPathFor(Engine::findFile(paths.data(), "rendeles.db"));
    ASSERT_TRUE(QDir().mkpath(blockedBack));
    EXPECT_THROW(backup().run(Backup::Direction::Back), DataError);
    EXPECT_EQ(snapshot(), data);
    QDir(blockedBack).removeRecursively();
    EXPECT_TRUE(dm->view("Tblkeszlet").isOpen());
}

// The new backup replaces the last one as a whole: when one file cannot take its place at the very end
// (here a folder of its name), no other file of the last backup has been replaced either.
TEST_F(BackupTest, AFileThatCannotTakeItsPlaceLeavesTheWholeLastBackup)
{
    backup().run(Backup::Direction::Out);
    // A non-empty folder named extra.db in the backup folder cannot be replaced by a file. With
    // extra.db listed in filenev.db and present in the data folder, Out fails at the final swap
    // while all four earlier copies remain; once the folder is removed, the next Out succeeds.
    ASSERT_TRUE(QDir().mkpath(backupFolder + "/extra.db/blocked"));
    QMap<QString, QByteArray> earlier;
    for (const QString& t : kProtected)
        earlier[t] = fileHash(backupFolder + "/" + t);
    tableio::loadCsv(engine, "diploma", "filenev.db", "filenev\nextra.db\n");
    writeFile(paths.data() + "/extra.db", "extra");
    tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\nLATE;5\n");
    engine.releaseUnused();
    EXPECT_THROW(backup().run(Backup::Direction::Out), DataError);
    for (const QString& t : kProtected)
        EXPECT_EQ(fileHash(backupFolder + "/" + t), earlier[t]) << t.toStdString();
    QDir(backupFolder + "/extra.db").removeRecursively();
    backup().run(Backup::Direction::Out);
    EXPECT_EQ(fileHash(backupFolder + "/keszlet.DB"), fileHash(Engine::findFile(paths.data(), "keszlet.DB")));
}

// A backup killed at any moment leaves the earlier backup readable and complete: the backup files are
// all the earlier copies or all the new ones, each whole.
TEST_F(BackupTest, AKilledBackupLeavesTheEarlierOneWhole)
{
    dm->closeAll();
    // a customer table large enough that copying it takes a while
    {
        Transaction tx(engine, {Transaction::Table{"diploma", "vevo.db"}});
        // The recursive CTE counts x from 1 to 150000 and inserts one customer per x, with Utca
        // holding 40 random bytes as 80 hex characters.
        tx.exec(QString("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 150000) "
                        "INSERT INTO %1 (Vevokod, Vevonev, Utca) SELECT printf('C%d', x), printf('Customer %d', x), "
                        "hex(randomblob(40)) FROM c")
                    .arg(tx.name("diploma", "vevo.db")));
        tx.commit();
    }
    engine.releaseUnused();
    backup().run(Backup::Direction::Out);
    // earlier holds the hashes of a finished backup of the large table; newer holds the hashes of
    // the data files after two more loads, which is what a completed backup would copy.
    QMap<QString, QByteArray> earlier;
    for (const QString& t : kProtected)
        earlier[t] = fileHash(backupFolder + "/" + t);

    tableio::loadCsv(engine, "diploma", "vevo.db", "Vevokod;Vevonev\nLATE;Newer\n");
    tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\nLATE;5\n");
    engine.releaseUnused();
    QMap<QString, QByteArray> newer;
    for (const QString& t : kProtected)
        newer[t] = fileHash(Engine::findFile(paths.data(), t));

    int killedMidway = 0;
    for (int delayUs : {0, 2000, 5000, 10000, 20000, 40000, 80000, 160000}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child builds its own engine and module from the same locations and runs Out; _exit
        // skips atexit handlers and static destructors, so nothing the parent set up is torn down
        // in the child.
        if (pid == 0) {
            Engine childEngine;
            locations.applyTo(childEngine);
            ScriptedMessages m;
            DataModule childDm(childEngine, m);
            Backup(childEngine, childDm, paths, backupFolder).run(Backup::Direction::Out);
            ::_exit(0);
        }
        ::usleep(delayUs);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // WIFSIGNALED is true only when SIGKILL arrived before the child finished on its own.
        if (WIFSIGNALED(status))
            ++killedMidway;
        // After each kill every backup file must pass the integrity check, and the hashes must
        // equal the earlier set or the newer set as a whole, never a mix.
        QMap<QString, QByteArray> now;
        for (const QString& t : kProtected) {
            const QString path = backupFolder + "/" + t;
            now[t] = fileHash(path);
            EXPECT_TRUE(sqliteIntact(path)) << t.toStdString();
        }
        EXPECT_TRUE(now == earlier || now == newer) << "a mixture after " << delayUs << " us";
        // the next backup completes over whatever the killed one left
    }
    // At least one of the eight delays must catch the child mid-run, or the checks above covered
    // no interrupted backup.
    EXPECT_GT(killedMidway, 0);
    // A normal backup over whatever the kills left must end with exactly the newer files.
    backup().run(Backup::Direction::Out);
    for (const QString& t : kProtected)
        EXPECT_EQ(fileHash(backupFolder + "/" + t), newer[t]) << t.toStdString();
}

TEST(LayoutRepair, DeletesTheFourLayoutFiles)
{
    QTemporaryDir dir;
    for (const QString& f : LayoutRepair::layoutFiles() + QStringList{"other.txt"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // run deletes only the files named by layoutFiles and returns how many it removed: four the
    // first time, with other.txt left, and zero on a second run.
    EXPECT_EQ(LayoutRepair::run(dir.path()), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"other.txt"});
    EXPECT_EQ(LayoutRepair::run(dir.path()), 0);
}

} // namespace
