// Seats on one PostgreSQL server through daverev-cli, each seat a process of its own with its own
// configuration and program folder: the first creates the shared tables, the next joins them, each takes a
// seat number and keeps its own tables in schemas of its own on the server, a part typed by hand at one seat
// is seen at the other, a backup holds the server's tables, an order saved over the seat's order
// summary and the shared orders is one unit, seats saving orders at once never share a number, and a URI
// that carries a password is refused before anything is written.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>

using namespace dv;

namespace {

using Seat = test::CliSeat;
using test::CliRun;

using test::count;

using ServerSeats = test::ServerTestCase;

TEST_F(ServerSeats, FirstSeatCreatesTheSharedTablesTheNextJoinsThem)
{
    Seat a, b;
    CliRun r = a.cli({"init", a.folder(), "--server", db->uri()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("created the shared tables")) << r.out.toStdString();
    EXPECT_TRUE(a.locations().contains(db->uri())) << a.locations().toStdString();
    r = b.cli({"init", b.folder(), "--server", db->uri()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("joined the shared tables")) << r.out.toStdString();

    // the shared customers are the demo's, read from the server by both seats
    const CliRun customersA = a.cli({"dump", "vevo"});
    ASSERT_EQ(customersA.code, 0) << customersA.err.toStdString();
    EXPECT_GT(customersA.out.count('\n'), 1);
    EXPECT_EQ(b.cli({"dump", "vevo"}).out, customersA.out);
    const CliRun prices = b.cli({"dump", "arlista"});
    ASSERT_EQ(prices.code, 0) << prices.err.toStdString();
    EXPECT_GT(prices.out.count('\n'), 1);

    // a part typed by hand at one seat (a number of the shared price list) is seen at the other
    const QString part = prices.out.section('\n', 1, 1).section(';', 0, 0);
    ASSERT_FALSE(part.isEmpty());
    const CliRun before = b.cli({"manual-list"});
    ASSERT_EQ(before.code, 0) << before.err.toStdString();
    EXPECT_FALSE(before.out.contains(part + ";7;"));
    r = a.cli({"manual-add", part, "7"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    const CliRun after = b.cli({"manual-list"});
    ASSERT_EQ(after.code, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out.contains(part + ";7;")) << after.out.toStdString();

    // a backup at seat B holds the customer table the server has, not the seat's own files of it
    const QString backupFolder = b.folder() + "/../backup";
    const CliRun backup = b.cli({"backup", "--backup-folder", backupFolder});
    EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
    {
        Seat files;
        ASSERT_EQ(files.cli({"init", files.folder()}).code, 0);
        ASSERT_EQ(files.cli({"restore", "--backup-folder", backupFolder}).code, 0);
        EXPECT_EQ(files.cli({"dump", "vevo"}).out, customersA.out);
    }

    // each seat has a number of its own and its entry record on the server, in its own schema
    EXPECT_TRUE(a.locations().contains("seat=1")) << a.locations().toStdString();
    EXPECT_TRUE(b.locations().contains("seat=2")) << b.locations().toStdString();
    ServerConnection server(db->uri());
    for (const char* schema : {"seat1_diploma", "seat2_diploma"})
        EXPECT_EQ(count(server, QString("SELECT count(*) FROM \"%1\".\"tarolo.db\"").arg(schema)), 1) << schema;
    const CliRun entry = a.cli({"dump", "tarolo"});
    ASSERT_EQ(entry.code, 0) << entry.err.toStdString();
    EXPECT_EQ(entry.out.count('\n'), 2) << entry.out.toStdString();
}

// The first customer code of a seat's shared customers and the first part number of the price list.
QString firstField(const Seat& seat, const QString& table)
{
    return seat.cli({"dump", table}).out.section('\n', 1, 1).section(';', 0, 0);
}

// One position in a seat's order summary (as zbir leaves it), written on the server into the seat's schema.
void putIntoOrderSummary(ServerConnection& server, int seat, const QString& part, int quantity)
{
    server.exec(QString("INSERT INTO \"seat%1_diploma\".\"osszesit.db\" (\"BSNR\", \"Darab\", \"Keszet\") "
                        "VALUES ($1, $2, 0)")
                    .arg(seat),
                {part, quantity});
}

TEST_F(ServerSeats, AnOrderSavedOverTheSeatsSummaryIsOneUnitAndTheSummaryStaysTheSeats)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    const QString customer = firstField(a, "vevo");
    const QString part = firstField(a, "arlista");
    ASSERT_FALSE(customer.isEmpty());
    ServerConnection server(db->uri());
    putIntoOrderSummary(server, 1, part, 3);

    // seat A's order summary is its own: seat B sees an empty one and has nothing to save
    EXPECT_TRUE(a.cli({"dump", "osszesit"}).out.contains(part + ";3;"));
    EXPECT_EQ(b.cli({"dump", "osszesit"}).out.count('\n'), 1);
    const CliRun nothing = b.cli({"orders-save", customer});
    EXPECT_EQ(nothing.code, 1) << nothing.out.toStdString();
    EXPECT_TRUE(nothing.out.contains("nothing saved")) << nothing.out.toStdString();

    // the order's header and lines, read from A's summary, are written in one server transaction
    const CliRun saved = a.cli({"orders-save", customer});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString() << saved.out.toStdString();
    const int number = saved.out.section("Broj porudzbine: ", 1).section('\n', 0, 0).toInt();
    ASSERT_GT(number, 0) << saved.out.toStdString();
    EXPECT_EQ(count(server, QString("SELECT count(*) FROM diploma.\"rkapcs.db\" WHERE \"Rszam\" = %1 AND \"Vevokod\" = '%2'")
                                .arg(number)
                                .arg(customer)),
              1);
    EXPECT_EQ(count(server, QString("SELECT count(*) FROM diploma.\"rendeles.db\" WHERE \"Rszam\" = %1 AND "
                                    "\"BSNR\" = '%2' AND \"Darab\" = 3")
                                .arg(number)
                                .arg(part)),
              1);
    // seat B reads the saved order's line from the shared tables
    const CliRun lines = b.cli({"dump", "rendeles"});
    ASSERT_EQ(lines.code, 0) << lines.err.toStdString();
    EXPECT_TRUE(lines.out.contains(QString("%1;%2;3").arg(number).arg(part))) << lines.out.toStdString();
}

// The window road at two seats at once: each explodes its own window into its own summaries, adds it to its
// own order and saves it; the stock booked by one is seen by the other.
TEST_F(ServerSeats, TwoSeatsEnterWindowsSaveOrdersAndBookStock)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    const QStringList windowA{"--type", "1", "--width", "800", "--height", "1200", "--qty", "2"};
    const QStringList windowB{"--type", "1", "--width", "900", "--height", "1400"};
    for (const auto& [seat, window] : {std::pair{&a, windowA}, std::pair{&b, windowB}}) {
        const CliRun exploded = seat->cli(QStringList{"explode"} + window);
        ASSERT_EQ(exploded.code, 0) << exploded.err.toStdString();
        ASSERT_EQ(seat->cli(QStringList{"zbir"} + window).code, 0);
    }
    const CliRun orderA = a.cli({"order"});
    const CliRun orderB = b.cli({"order"});
    ASSERT_EQ(orderA.code, 0);
    EXPECT_GT(orderA.out.count('\n'), 1);
    EXPECT_NE(orderA.out, orderB.out); // each seat's order is its own window's
    const CliRun savedA = a.cli({"orders-save", "1001"});
    const CliRun savedB = b.cli({"orders-save", "1002"});
    ASSERT_EQ(savedA.code, 0) << savedA.err.toStdString();
    ASSERT_EQ(savedB.code, 0) << savedB.err.toStdString();
    EXPECT_NE(savedA.out, savedB.out);
    ASSERT_EQ(a.cli({"stock-receive"}).code, 0);
    const CliRun stock = b.cli({"dump", "keszlet"});
    // A's order (two of each part) is in the shared stock
    const QString firstPart = orderA.out.section('\n', 1, 1).section(';', 0, 0);
    EXPECT_TRUE(stock.out.contains(firstPart + ";2\n")) << stock.out.toStdString();
}

// Two seats saving orders at the same time, each a loop of daverev-cli processes: every order gets a number
// of its own, and the server holds exactly the orders the seats reported.
TEST_F(ServerSeats, SeatsSavingOrdersAtOnceNeverShareANumber)
{
    constexpr int kOrders = 60;
    Seat seats[2];
    for (Seat& s : seats)
        ASSERT_EQ(s.cli({"init", s.folder(), "--server", db->uri()}).code, 0);
    const QString customer = firstField(seats[0], "vevo");
    const QString part = firstField(seats[0], "arlista");
    ServerConnection server(db->uri());
    putIntoOrderSummary(server, 1, part, 1);
    putIntoOrderSummary(server, 2, part, 2);
    QProcess loops[2];
    for (int i = 0; i < 2; ++i) {
        loops[i].setProcessEnvironment(seats[i].environment());
        loops[i].start("/bin/sh", {"-c", QString("i=0; while [ $i -lt %1 ]; do \"$0\" orders-save \"$1\" || exit 1; "
                                                 "i=$((i+1)); done")
                                             .arg(kOrders),
                                   DV_CLI, customer});
    }
    QList<int> reported[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(loops[i].waitForFinished(600000));
        const QString out = QString::fromUtf8(loops[i].readAllStandardOutput());
        EXPECT_EQ(loops[i].exitCode(), 0) << QString::fromUtf8(loops[i].readAllStandardError()).toStdString();
        for (const QString& line : out.split('\n'))
            if (line.startsWith("Broj porudzbine: "))
                reported[i].append(line.mid(17).toInt());
        EXPECT_EQ(reported[i].size(), kOrders);
    }
    QSet<int> numbers;
    for (int i = 0; i < 2; ++i)
        for (const int n : reported[i]) {
            EXPECT_FALSE(numbers.contains(n)) << "number " << n << " given twice";
            numbers.insert(n);
            // each order holds the line of its own seat's summary
            EXPECT_EQ(count(server, QString("SELECT count(*) FROM diploma.\"rendeles.db\" WHERE \"Rszam\" = %1 AND "
                                            "\"Darab\" = %2")
                                        .arg(n)
                                        .arg(i + 1)),
                      1)
                << "order " << n;
        }
    EXPECT_EQ(count(server, "SELECT count(*) FROM diploma.\"rkapcs.db\""), 2 * kOrders);
    EXPECT_EQ(count(server, "SELECT count(DISTINCT \"Rszam\") FROM diploma.\"rkapcs.db\""), 2 * kOrders);
}

using test::columnOf;

// The road a dealer takes every day, on two seats of one server: a window entered, added to the order,
// priced, saved under an order number of its own, stock booked by both seats at once.
TEST_F(ServerSeats, TheWindowRoadRunsOnTwoSeatsAndNoBookingIsLost)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    const QString customer = columnOf(a.cli({"dump", "vevo"}).out, 0).firstKey();
    ASSERT_FALSE(customer.isEmpty());

    const QStringList window{"--type", "1", "--width", "800", "--height", "1200"};
    QMap<QString, QString> ordered;
    QList<int> numbers;
    for (const Seat* seat : {&a, &b}) {
        for (const QString& step : {QString("explode"), QString("zbir")}) {
            const CliRun r = seat->cli(QStringList{step} + window);
            ASSERT_EQ(r.code, 0) << step.toStdString() << ": " << r.err.toStdString() << r.out.toStdString();
        }
        const CliRun order = seat->cli({"order"});
        ASSERT_EQ(order.code, 0) << order.err.toStdString();
        ordered = columnOf(order.out, 1);
        ASSERT_FALSE(ordered.isEmpty()) << order.out.toStdString();
        const CliRun saved = seat->cli({"orders-save", customer});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString() << saved.out.toStdString();
        const qsizetype at = saved.out.indexOf("Broj porudzbine: ");
        ASSERT_GE(at, 0) << saved.out.toStdString();
        numbers.append(saved.out.mid(at + 17).section('\n', 0, 0).trimmed().toInt());
    }
    EXPECT_NE(numbers[0], numbers[1]);

    // three receipts at one seat, then both seats withdraw their order at the same time
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(a.cli({"stock-receive"}).code, 0);
    const QMap<QString, QString> before = columnOf(a.cli({"dump", "keszlet", "--location", "data"}).out, 1);
    CliRun runs[2];
    std::thread other([&] { runs[1] = b.cli({"stock-withdraw"}); });
    runs[0] = a.cli({"stock-withdraw"});
    other.join();
    for (const CliRun& r : runs)
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QMap<QString, QString> after = columnOf(b.cli({"dump", "keszlet", "--location", "data"}).out, 1);
    for (auto it = ordered.cbegin(); it != ordered.cend(); ++it)
        EXPECT_EQ(after.value(it.key()).toInt(), before.value(it.key()).toInt() - 2 * it.value().toInt()) << it.key().toStdString();

    // the other seat prices its order on the shared price list
    const CliRun priced = b.cli({"order"});
    ASSERT_EQ(priced.code, 0) << priced.err.toStdString();
    EXPECT_EQ(columnOf(priced.out, 1), ordered);
}

// init run again in a seat's folder: the seat keeps its number and its work in progress, and no number is
// used up; when the server no longer has the seat's tables, it takes a new number as a new seat does.
TEST_F(ServerSeats, InitRunAgainKeepsTheSeatsNumberAndItsWork)
{
    Seat a, b, c;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    const QStringList window{"--type", "1", "--width", "800", "--height", "1200"};
    ASSERT_EQ(a.cli(QStringList{"explode"} + window).code, 0);
    ASSERT_EQ(a.cli(QStringList{"zbir"} + window).code, 0);
    const CliRun order = a.cli({"order"});
    ASSERT_GT(order.out.count('\n'), 1) << order.out.toStdString();

    for (const Seat* seat : {&a, &b}) {
        const CliRun again = seat->cli({"init", seat->folder(), "--server", db->uri()});
        ASSERT_EQ(again.code, 0) << again.err.toStdString();
        EXPECT_TRUE(again.out.contains("again, keeping its number")) << again.out.toStdString();
    }
    EXPECT_TRUE(a.locations().contains("seat=1")) << a.locations().toStdString();
    EXPECT_TRUE(b.locations().contains("seat=2")) << b.locations().toStdString();
    EXPECT_EQ(a.cli({"order"}).out, order.out) << "the seat's order summary was made anew";
    ASSERT_EQ(c.cli({"init", c.folder(), "--server", db->uri()}).code, 0);
    EXPECT_TRUE(c.locations().contains("seat=3")) << c.locations().toStdString();

    // the server lost seat A's tables: A becomes a new seat
    ServerConnection server(db->uri());
    server.exec("DROP SCHEMA seat1_diploma CASCADE");
    server.exec("DELETE FROM public.dv_catalog WHERE location = 'seat1_diploma'");
    const CliRun anew = a.cli({"init", a.folder(), "--server", db->uri()});
    ASSERT_EQ(anew.code, 0) << anew.err.toStdString();
    EXPECT_FALSE(anew.out.contains("again")) << anew.out.toStdString();
    EXPECT_TRUE(a.locations().contains("seat=4")) << a.locations().toStdString();
    const CliRun entry = a.cli({"dump", "tarolo"});
    ASSERT_EQ(entry.code, 0) << entry.err.toStdString();
    EXPECT_EQ(entry.out.count('\n'), 2) << entry.out.toStdString();
}

TEST_F(ServerSeats, AUriWithAPasswordIsRefusedAndNothingIsRecorded)
{
    Seat a;
    QString withPassword = db->uri();
    withPassword.replace("://dvtest@", "://dvtest:secret@");
    ASSERT_NE(withPassword, db->uri());
    for (const QString& uri : {withPassword, QString("host=127.0.0.1 user=dvtest password=secret")}) {
        const CliRun r = a.cli({"init", a.folder(), "--server", uri});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("password file")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("secret"));
        EXPECT_TRUE(a.locations().isEmpty());
    }
}

TEST_F(ServerSeats, AnUnreachableServerIsReportedAndNothingIsRecorded)
{
    Seat a;
    const CliRun r = a.cli({"init", a.folder(), "--server", "postgresql://dvtest@127.0.0.1:1/none?connect_timeout=5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Cannot connect to the server")) << r.err.toStdString();
    EXPECT_TRUE(a.locations().isEmpty());
}

// The server's client library is loaded by a seat of a server at its first connection, never by an
// installation on files (the dynamic loader's own report of the libraries it opens).
TEST(SeatLibraries, OnlyASeatOfAServerLoadsTheServersClientLibrary)
{
    QProcessEnvironment loader;
    loader.insert("LD_DEBUG", "files");
    Seat files;
    ASSERT_EQ(files.cli({"init", files.folder()}).code, 0);
    const CliRun onFiles = files.cli({"dump", "vevo"}, loader);
    ASSERT_EQ(onFiles.code, 0) << onFiles.err.toStdString();
    ASSERT_TRUE(onFiles.err.contains("libQt6Core")) << "the loader reported nothing";
    EXPECT_FALSE(onFiles.err.contains("libpq.so")) << "a seat on files loaded libpq";

    if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
        GTEST_SKIP() << test::kNoServerMessage;
    test::ServerDatabase db;
    Seat server;
    ASSERT_EQ(server.cli({"init", server.folder(), "--server", db.uri()}).code, 0);
    const CliRun onServer = server.cli({"dump", "vevo"}, loader);
    ASSERT_EQ(onServer.code, 0) << onServer.err.toStdString();
    EXPECT_TRUE(onServer.err.contains("libpq.so")) << "the server seat read its customers without libpq?";
    EXPECT_EQ(onServer.out, onFiles.out) << "the demo's customers, from the server and from the files";
}

} // namespace
