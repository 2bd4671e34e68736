// Four seats of one PostgreSQL server at work at the same time, each a string of daverev-cli processes:
// windows entered and added to the order, the order printed priced, saved for a customer and received
// into the stock. Afterwards every saved order holds exactly the positions its seat printed, under a
// number of its own, and the stock holds what the four bookings added.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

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

struct SeatWork {
    QString order;       // the order as the seat printed it before saving
    QString saveOutput;  // what orders-save said
    int number = 0;      // the order number it reported
    QString error;       // the first command that failed, with its messages
};

using ServerConcurrency = test::ServerTestCase;

TEST_F(ServerConcurrency, FourSeatsAtWorkAtOnceLoseNothing)
{
    constexpr int Seats = 4;
    constexpr int Windows = 6;
    CliSeat seats[Seats];
    for (const CliSeat& s : seats) {
        const CliRun r = s.cli({"init", s.folder(), "--server", db->uri()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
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
    std::vector<std::thread> threads;
    for (int s = 0; s < Seats; ++s)
        threads.emplace_back(run, s);
    for (auto& t : threads)
        t.join();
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

    std::cout << "[ figures  ] " << Seats << " seats x " << Windows << " windows at once: orders";
    for (const SeatWork& w : work)
        std::cout << " " << w.number;
    std::cout << "\n";
}

} // namespace
