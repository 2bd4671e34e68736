// Four seats of one PostgreSQL server at work at the same time, each a string of daverev-cli processes:
// windows entered and added to the order, the order printed priced, saved for a customer and received
// into the stock; meanwhile a fifth seat loads a price list that doubles every price. Afterwards every
// saved order holds exactly the positions its seat printed, under a number of its own, the stock holds
// what the four bookings added, and every order was priced wholly by the old or wholly by the new list.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include "data/engine/engine.h"
#include "data/tables.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <signal.h>
#include <iostream>
#include <thread>

using namespace dv;
using test::CliRun;
using test::CliSeat;

namespace {

// The rows of a ';'-separated listing with a header line, each as field name -> text.
QList<QHash<QString, QString>> rowsOf(const QString& listing)
{
    auto split = [](const QString& line) {
        QStringList out;
        QString cur;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cur += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ';') {
                out.append(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        out.append(cur);
        return out;
    };
    QList<QHash<QString, QString>> rows;
    const QStringList lines = listing.split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return rows;
    const QStringList header = split(lines.first());
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList cells = split(lines[l]);
        QHash<QString, QString> row;
        for (qsizetype c = 0; c < header.size(); ++c)
            row.insert(header[c], cells.value(c));
        rows.append(row);
    }
    return rows;
}

// The delivery the maker would send: every part of the shared price list at twice its price, but
// `leftOut` (no longer delivered), and `extra` new parts.
void writeDelivery(const CliSeat& seat, const QString& leftOut = {}, int extra = 0)
{
    const CliRun list = seat.cli({"dump", "arlista"});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    Engine engine;
    engine.setLocation("preis", seat.folder() + "/preis");
    QFile::remove(seat.folder() + "/preis/Arlista.db");
    engine.createTable("preis", tables::renamed("arlista.db", "Arlista.db"));
    Transaction tx(engine, {{"preis", "Arlista.db"}});
    const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS,"
                                          " Epreis, Kpreis, Grupp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                               .arg(tx.name("preis", "Arlista.db"));
    for (const auto& r : rowsOf(list.out))
        if (r["BSNR"] != leftOut)
            tx.exec(insert, {r["BSNR"], r["BSNR2"], r["ARTIKEL"], r["BEZEICHN"], r["Nemet"], r["Szerb"], r["PE"].toInt(),
                             r["Kpe"].toInt(), 2 * r["PREIS"].toDouble(), 2 * r["Epreis"].toDouble(), r["Kpreis"].toDouble(),
                             r["Grupp"].toInt()});
    for (int i = 0; i < extra; ++i) {
        const QString n = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
        tx.exec(insert, {n, n, "ART", "Új " + n, "Neu " + n, "Novi " + n, 1, 1, 1.5, 1.5, 0.1, 12});
    }
    tx.commit();
}

struct SeatWork {
    QString order;       // the order as the seat printed it before saving
    QString saveOutput;  // what orders-save said
    int number = 0;      // the order number it reported
    QString error;       // the first command that failed, with its messages
};

using ServerConcurrency = test::ServerTestCase;

TEST_F(ServerConcurrency, FourSeatsAtWorkWhileAFifthLoadsAPriceList)
{
    constexpr int Seats = 4;
    constexpr int Windows = 6;
    CliSeat seats[Seats];
    CliSeat loader;
    for (const CliSeat* s : {&loader, &seats[0], &seats[1], &seats[2], &seats[3]}) {
        const CliRun r = s->cli({"init", s->folder(), "--server", db->uri()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    writeDelivery(loader);
    const auto stockBefore = rowsOf(seats[0].cli({"dump", "keszlet"}).out);

    SeatWork work[Seats];
    auto run = [&](int s) {
        SeatWork& w = work[s];
        auto step = [&](const QStringList& args) {
            const CliRun r = seats[s].cli(args);
            if (r.code != 0 && w.error.isEmpty())
                w.error = args.join(' ') + ": " + r.out + r.err;
            return r;
        };
        for (int i = 0; i < Windows; ++i) {
            const QStringList window{"--type", "1", "--width", QString::number(700 + 20 * i + 5 * s), "--height",
                                     QString::number(1100 + 100 * s)};
            step(QStringList{"explode"} + window);
            step(QStringList{"zbir"} + window);
        }
        w.order = step({"order"}).out;
        const CliRun saved = step({"orders-save", "1001"});
        w.saveOutput = saved.out;
        const auto m = QRegularExpression("Broj porudzbine: (\\d+)").match(saved.out);
        w.number = m.hasMatch() ? m.captured(1).toInt() : 0;
        step({"stock-receive"});
    };
    CliRun load;
    std::thread loading([&] { load = loader.cli({"load-pricelist", "--prices"}); });
    std::vector<std::thread> threads;
    for (int s = 0; s < Seats; ++s)
        threads.emplace_back(run, s);
    for (auto& t : threads)
        t.join();
    loading.join();
    ASSERT_EQ(load.code, 0) << load.out.toStdString() << load.err.toStdString();
    for (const SeatWork& w : work)
        ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();

    // every order under a number of its own, holding exactly what its seat printed
    const auto headers = rowsOf(seats[0].cli({"dump", "Rkapcs"}).out);
    const auto lines = rowsOf(seats[0].cli({"dump", "rendeles"}).out);
    QSet<int> numbers;
    for (const SeatWork& w : work) {
        ASSERT_GT(w.number, 0) << w.saveOutput.toStdString();
        numbers.insert(w.number);
    }
    EXPECT_EQ(numbers.size(), Seats) << "two orders under one number";
    EXPECT_EQ(headers.size(), Seats);
    for (const SeatWork& w : work) {
        QMap<QString, double> printed, saved;
        for (const auto& r : rowsOf(w.order))
            printed[r["BSNR"]] += r["Darab"].toDouble();
        for (const auto& r : lines)
            if (r["Rszam"].toInt() == w.number)
                saved[r["BSNR"]] += r["Darab"].toDouble();
        EXPECT_FALSE(printed.isEmpty());
        EXPECT_EQ(saved, printed) << "order " << w.number;
    }

    // the stock holds what was there plus the four orders
    QMap<QString, double> expected, after;
    for (const auto& r : stockBefore)
        expected[r["Bsnr"]] += r["Darab"].toDouble();
    for (const SeatWork& w : work)
        for (const auto& r : rowsOf(w.order))
            expected[r["BSNR"]] += r["Darab"].toDouble();
    for (const auto& r : rowsOf(seats[0].cli({"dump", "keszlet"}).out))
        after[r["Bsnr"]] += r["Darab"].toDouble();
    for (auto it = after.begin(); it != after.end();)
        it = it.value() == 0 ? after.erase(it) : std::next(it);
    for (auto it = expected.begin(); it != expected.end();)
        it = it.value() == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(after, expected);

    // each order priced by one list: its prices now (the new list) are all its printed ones, or all twice them
    int old = 0, doubled = 0;
    for (int s = 0; s < Seats; ++s) {
        const auto then = rowsOf(work[s].order);
        const auto now = rowsOf(seats[s].cli({"order"}).out);
        ASSERT_EQ(then.size(), now.size());
        QSet<int> factors;
        for (qsizetype i = 0; i < then.size(); ++i) {
            const double a = then[i]["ar"].toDouble(), b = now[i]["ar"].toDouble();
            if (a == 0 && b == 0)
                continue;
            factors.insert(std::abs(b - a) < 1e-6 * std::max(1.0, b) ? 1 : std::abs(b - 2 * a) < 1e-6 * std::max(1.0, b) ? 2 : 0);
        }
        EXPECT_EQ(factors.size(), 1) << "seat " << s << " priced with parts of both lists";
        EXPECT_FALSE(factors.contains(0)) << "seat " << s << " priced with a list that was never loaded";
        (factors.contains(2) ? old : doubled) += 1;
    }
    std::cout << "[ figures  ] " << Seats << " seats x " << Windows << " windows: orders "
              << QStringList([&] {
                     QStringList n;
                     for (const SeatWork& w : work)
                         n.append(QString::number(w.number));
                     return n;
                 }()).join(", ").toStdString()
              << "; priced by the old list " << old << ", by the new " << doubled << "\n";
}

// A load of `seat` held by a row lock of the test on the part `held`, which the load must change: once
// the load's server session waits for it, `waiting` is that session and `statement` what it runs.
struct HeldLoad {
    ServerConnection holder, watcher;
    QProcess load;
    qint64 waiting = 0;
    QString statement;
    QElapsedTimer patience;

    HeldLoad(const QString& uri, const CliSeat& seat, const QString& held) : holder(uri), watcher(uri)
    {
        patience.start();
        holder.begin();
        holder.exec(QStringLiteral("SELECT 1 FROM %1 WHERE \"BSNR\" = $1 FOR UPDATE").arg(serverTableName("diploma", "arlista.db")),
                    {held});
        load.setProcessEnvironment(seat.environment());
        load.start(DV_CLI, {"load-pricelist", "--prices"});
        load.waitForStarted();
        while (waiting == 0 && load.state() == QProcess::Running && patience.elapsed() < 300000) {
            watcher.exec(QStringLiteral("SELECT pid, query FROM pg_stat_activity WHERE datname = current_database()"
                                        " AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()"),
                         {}, [&](const RowReader& r) {
                             waiting = r.int64(0);
                             statement = r.text(1);
                             return false;
                         });
            if (waiting == 0)
                QThread::msleep(50);
        }
    }
};

// A part whose group a load raises when the delivery lacks it.
QString markablePart(const QString& list)
{
    for (const auto& r : rowsOf(list))
        if (const int g = r["Grupp"].toInt(); (g >= 0 && g <= 43) || (g >= 45 && g <= 99) || (g >= 101 && g <= 200))
            return r["BSNR"];
    return {};
}

// A load killed while it marks the parts no longer delivered (its new parts inserted and its prices
// changed, all in its one server transaction) leaves the server's list as it was, and the next load runs.
// The load is held at that point by a row lock of the test's own on the part it must mark, so the kill
// lands there whatever the machine's speed.
TEST_F(ServerConcurrency, ALoadKilledMidWayLeavesTheListAsItWas)
{
    CliSeat seat;
    const CliRun init = seat.cli({"init", seat.folder(), "--server", db->uri()});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    const QString before = seat.cli({"dump", "arlista"}).out;
    const QString gone = markablePart(before);
    ASSERT_FALSE(gone.isEmpty());
    writeDelivery(seat, gone, 12000);

    HeldLoad held(db->uri(), seat, gone);
    ASSERT_NE(held.waiting, 0) << "the load never reached the held part: " << held.load.readAllStandardError().toStdString();
    EXPECT_TRUE(held.statement.contains(QStringLiteral("+ 100"))) << held.statement.toStdString();
    ::kill(pid_t(held.load.processId()), SIGKILL);
    held.load.waitForFinished();
    EXPECT_EQ(held.load.exitStatus(), QProcess::CrashExit);
    held.holder.rollback();
    // the killed session ends once it finds its program gone
    bool ended = false;
    while (!ended && held.patience.elapsed() < 300000) {
        ended = true;
        held.watcher.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = $1"), {held.waiting},
                          [&](const RowReader&) {
                              ended = false;
                              return false;
                          });
        if (!ended)
            QThread::msleep(50);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(seat.cli({"dump", "arlista"}).out, before) << "the killed load changed the server's list";

    // nothing left behind: the same load runs to its end
    const CliRun again = seat.cli({"load-pricelist", "--prices"});
    ASSERT_EQ(again.code, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral(" 12000 added, 1 marked"))) << again.out.toStdString();
}

// Two seats loading at once: while the first is in the middle of its load, the second is refused and
// changes nothing; the first then ends as if alone.
TEST_F(ServerConcurrency, ASecondLoadMeanwhileIsRefused)
{
    CliSeat first, second;
    for (const CliSeat* s : {&first, &second}) {
        const CliRun r = s->cli({"init", s->folder(), "--server", db->uri()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    const QString before = first.cli({"dump", "arlista"}).out;
    const QString gone = markablePart(before);
    ASSERT_FALSE(gone.isEmpty());
    writeDelivery(first, gone, 100);
    writeDelivery(second, {}, 0);

    HeldLoad held(db->uri(), first, gone);
    ASSERT_NE(held.waiting, 0) << held.load.readAllStandardError().toStdString();
    const CliRun refused = second.cli({"load-pricelist", "--prices"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("in use"))) << refused.err.toStdString();
    held.holder.rollback();
    held.load.waitForFinished();
    EXPECT_EQ(held.load.exitCode(), 0) << held.load.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(held.load.readAllStandardOutput()).contains(QStringLiteral(" 100 added, 1 marked")));
    // the list is the first seat's delivery alone: every delivered part at twice its price, but the
    // fixed-price ones (group 100), which a load without --fixed keeps
    const auto after = rowsOf(second.cli({"dump", "arlista"}).out);
    QHash<QString, double> old, expected;
    for (const auto& r : rowsOf(before)) {
        old.insert(r["BSNR"], r["PREIS"].toDouble());
        expected.insert(r["BSNR"], r["BSNR"] == gone || r["Grupp"].toInt() == 100 ? r["PREIS"].toDouble() : 2 * r["PREIS"].toDouble());
    }
    QHash<QString, double> loaded;
    for (const auto& r : after)
        if (old.contains(r["BSNR"]))
            loaded.insert(r["BSNR"], r["PREIS"].toDouble());
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(after.size(), old.size() + 100);
}

} // namespace
