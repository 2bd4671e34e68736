// Backup and restore at a seat of a PostgreSQL server, through daverev-cli: the backup holds the shared
// customers, orders and stock as table files (which a single installation restores as its own), a restore
// brings the server back to the backup in one unit, a restore killed half way changes nothing, a backup
// taken while another seat saves orders holds each order whole or not at all, and a restore meanwhile
// leaves every order whole.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include "data/engine/engine.h"
#include "data/engine/tablefile.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <csignal>

using namespace dv;

namespace {

using Seat = test::CliSeat;
using test::CliRun;

// The tables the backup holds, as the demo's list names them.
const QStringList kBackedUp{"vevo", "Rkapcs", "rendeles", "keszlet"};

// One position in a seat's order summary, written on the server into the seat's schema.
void putIntoOrderSummary(ServerConnection& server, int seat, const QString& part, int quantity)
{
    server.exec(QString("INSERT INTO \"seat%1_diploma\".\"osszesit.db\" (\"BSNR\", \"Darab\", \"Keszet\") "
                        "VALUES ($1, $2, 0)")
                    .arg(seat),
                {part, quantity});
}

// Every backed-up table as the seat dumps it.
QHash<QString, QString> dumps(const Seat& seat)
{
    QHash<QString, QString> out;
    for (const QString& t : kBackedUp) {
        const CliRun r = seat.cli({"dump", t});
        EXPECT_EQ(r.code, 0) << t.toStdString() << ": " << r.err.toStdString();
        out.insert(t, r.out);
    }
    return out;
}

void expectSame(const QHash<QString, QString>& got, const QHash<QString, QString>& wanted, const char* what)
{
    for (const QString& t : kBackedUp)
        EXPECT_EQ(got.value(t).toStdString(), wanted.value(t).toStdString()) << what << ": " << t.toStdString();
}

int savedNumber(const CliRun& saved)
{
    return saved.out.section("Broj porudzbine: ", 1).section('\n', 0, 0).trimmed().toInt();
}

QString firstField(const Seat& seat, const QString& table)
{
    return seat.cli({"dump", table}).out.section('\n', 1, 1).section(';', 0, 0);
}

using ServerBackup = test::ServerTestCase;

TEST_F(ServerBackup, ARestoreBringsTheServerBackToTheBackupAndAFileSeatReadsTheBackup)
{
    Seat a;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    const QString customer = firstField(a, "vevo");
    const QString part = firstField(a, "arlista");
    ServerConnection server(db->uri());
    putIntoOrderSummary(server, 1, part, 4);
    const CliRun first = a.cli({"orders-save", customer});
    ASSERT_EQ(first.code, 0) << first.err.toStdString() << first.out.toStdString();
    ASSERT_EQ(a.cli({"stock-receive"}).code, 0);
    const QHash<QString, QString> atBackup = dumps(a);

    const QString folder = a.folder() + "/../backup";
    const CliRun backup = a.cli({"backup", "--backup-folder", folder});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString() << backup.out.toStdString();
    for (const QString& t : kBackedUp)
        EXPECT_TRUE(backup.out.contains("/" + t + ".", Qt::CaseInsensitive)) << t.toStdString() << "\n"
                                                                            << backup.out.toStdString();

    // the backup's files are a single installation's tables: a seat on files restores them as its own
    Seat files;
    ASSERT_EQ(files.cli({"init", files.folder()}).code, 0);
    const CliRun intoFiles = files.cli({"restore", "--backup-folder", folder});
    ASSERT_EQ(intoFiles.code, 0) << intoFiles.err.toStdString();
    expectSame(dumps(files), atBackup, "a seat on files restored from the server's backup");

    // changes after the backup: another order, a second receipt, a customer deleted
    const CliRun second = a.cli({"orders-save", customer});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    ASSERT_EQ(a.cli({"stock-receive"}).code, 0);
    server.exec(QString("DELETE FROM diploma.\"vevo.db\" WHERE \"Vevokod\" <> '%1'").arg(customer));
    const QHash<QString, QString> changed = dumps(a);
    for (const QString& t : kBackedUp)
        ASSERT_NE(changed.value(t), atBackup.value(t)) << t.toStdString() << " did not change";

    // a restore killed after each table it reloaded, before its unit ends: the server is as it was
    for (int killedAfter = 1; killedAfter <= kBackedUp.size(); ++killedAfter) {
        QProcessEnvironment kill;
        kill.insert("DV_KILL_RESTORING_TABLE", QString::number(killedAfter));
        const CliRun killed = a.cli({"restore", "--backup-folder", folder}, kill);
        ASSERT_EQ(killed.code, -1) << "not killed after table " << killedAfter << ": " << killed.out.toStdString();
        expectSame(dumps(a), changed, "a restore killed half way");
    }

    const CliRun restored = a.cli({"restore", "--backup-folder", folder});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString() << restored.out.toStdString();
    expectSame(dumps(a), atBackup, "restored");

    // the next order takes a number the server never gave, not the one the restore took away
    const CliRun third = a.cli({"orders-save", customer});
    ASSERT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_GT(savedNumber(third), savedNumber(second));
}

// Rszam -> number of lines, for every order header and every order line of the backup's files.
struct BackedUpOrders {
    QSet<qint64> headers;
    QHash<qint64, int> lines;
};

// Two seats joined to the server; the second has `lines` parts in its order summary, ready to be saved for
// `customer`, the first customer.
void twoSeatsWithAnOrderSummary(Seat& a, Seat& b, const QString& uri, int lines, QString& customer)
{
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", uri}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", uri}).code, 0);
    customer = firstField(a, "vevo");
    const QStringList parts = b.cli({"dump", "arlista"}).out.split('\n', Qt::SkipEmptyParts).mid(1, lines);
    ASSERT_EQ(parts.size(), lines);
    ServerConnection server(uri);
    for (const QString& line : parts)
        putIntoOrderSummary(server, 2, line.section(';', 0, 0), 1);
}

// `seat` saves `orders` orders of its order summary one after another in a process of its own.
void startSavingOrders(QProcess& saving, const Seat& seat, const QString& customer, int orders)
{
    saving.setProcessEnvironment(seat.environment());
    saving.start("/bin/sh", {"-c", QString("i=0; while [ $i -lt %1 ]; do \"$0\" orders-save \"$1\" || exit 1; "
                                           "i=$((i+1)); done")
                                       .arg(orders),
                             DV_CLI, customer});
    ASSERT_TRUE(saving.waitForStarted());
}

// Every order has its header and all its `lines` lines, or none of them.
void expectEveryOrderWhole(const BackedUpOrders& o, int lines, const std::string& where)
{
    for (const qint64 n : o.headers)
        EXPECT_EQ(o.lines.value(n), lines) << "order " << n << where;
    for (auto it = o.lines.cbegin(); it != o.lines.cend(); ++it)
        EXPECT_TRUE(o.headers.contains(it.key())) << "lines of order " << it.key() << " without their header" << where;
}

BackedUpOrders readBackup(const QString& folder)
{
    BackedUpOrders out;
    Engine files;
    files.setLocation("diploma", folder);
    auto headers = files.table("diploma", "Rkapcs.db");
    headers->query(QString("SELECT Rszam FROM %1").arg(headers->qualifiedName()), {}, [&](const RowReader& r) {
        out.headers.insert(r.int64(0));
        return true;
    });
    auto lines = files.table("diploma", "rendeles.db");
    lines->query(QString("SELECT Rszam FROM %1").arg(lines->qualifiedName()), {}, [&](const RowReader& r) {
        ++out.lines[r.int64(0)];
        return true;
    });
    return out;
}

TEST_F(ServerBackup, ABackupWhileAnotherSeatSavesOrdersHoldsEachOrderWholeOrNotAtAll)
{
    constexpr int kOrders = 25, kBackups = 6, kLines = 3;
    Seat a, b;
    QString customer;
    ASSERT_NO_FATAL_FAILURE(twoSeatsWithAnOrderSummary(a, b, db->uri(), kLines, customer));

    // seat B saves orders one after another while seat A takes backups one after another
    QProcess saving;
    ASSERT_NO_FATAL_FAILURE(startSavingOrders(saving, b, customer, kOrders));
    QStringList folders;
    for (int i = 0; i < kBackups; ++i) {
        folders.append(QDir(a.folder()).absoluteFilePath(QString("../backup%1").arg(i)));
        const CliRun r = a.cli({"backup", "--backup-folder", folders.last()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    }
    ASSERT_TRUE(saving.waitForFinished(600000));
    ASSERT_EQ(saving.exitCode(), 0) << QString::fromUtf8(saving.readAllStandardError()).toStdString();
    // and one after the last order
    folders.append(QDir(a.folder()).absoluteFilePath("../backup-last"));
    ASSERT_EQ(a.cli({"backup", "--backup-folder", folders.last()}).code, 0);

    for (const QString& folder : folders) {
        expectEveryOrderWhole(readBackup(folder), kLines, " in " + folder.toStdString());
    }
    EXPECT_EQ(readBackup(folders.last()).headers.size(), kOrders);
}

// Rszam -> lines of every saved order on the server, and the headers.
BackedUpOrders serverOrders(ServerConnection& server)
{
    BackedUpOrders out;
    server.exec("SELECT \"Rszam\" FROM diploma.\"rkapcs.db\"", {}, [&](const RowReader& r) {
        out.headers.insert(r.int64(0));
        return true;
    });
    server.exec("SELECT \"Rszam\" FROM diploma.\"rendeles.db\"", {}, [&](const RowReader& r) {
        ++out.lines[r.int64(0)];
        return true;
    });
    return out;
}

// Restores at one seat while another saves orders: the saves wait for a restore and go on after it, so
// every order on the server is whole, and no number is given twice.
TEST_F(ServerBackup, ARestoreWhileAnotherSeatSavesOrdersLeavesEveryOrderWhole)
{
    constexpr int kOrders = 20, kRestores = 3, kLines = 3;
    Seat a, b;
    QString customer;
    ASSERT_NO_FATAL_FAILURE(twoSeatsWithAnOrderSummary(a, b, db->uri(), kLines, customer));
    ServerConnection server(db->uri());
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(b.cli({"orders-save", customer}).code, 0);
    const QString folder = QDir(a.folder()).absoluteFilePath("../backup");
    ASSERT_EQ(a.cli({"backup", "--backup-folder", folder}).code, 0);

    QProcess saving;
    ASSERT_NO_FATAL_FAILURE(startSavingOrders(saving, b, customer, kOrders));
    for (int i = 0; i < kRestores; ++i) {
        const CliRun r = a.cli({"restore", "--backup-folder", folder});
        ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    }
    ASSERT_TRUE(saving.waitForFinished(600000));
    const QString out = QString::fromUtf8(saving.readAllStandardOutput());
    ASSERT_EQ(saving.exitCode(), 0) << QString::fromUtf8(saving.readAllStandardError()).toStdString();

    QSet<int> reported;
    for (const QString& line : out.split('\n'))
        if (line.startsWith("Broj porudzbine: ")) {
            const int n = line.mid(17).toInt();
            EXPECT_FALSE(reported.contains(n)) << "number " << n << " given twice";
            reported.insert(n);
        }
    EXPECT_EQ(reported.size(), kOrders);
    const BackedUpOrders o = serverOrders(server);
    expectEveryOrderWhole(o, kLines, "");
    // the orders saved after the last restore are there
    EXPECT_GE(o.headers.size(), 2);
}

} // namespace
