// The loaded customer's conditions at two seats of one PostgreSQL server: each seat loads its own customer
// (discounts and fixed prices from the customer's workbooks in the seat's folder `rabat`) and prices the
// same order with its own customer's fixed prices, whatever the other seat loads or resets meanwhile.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include "tests/support/fixedpricebook.h"

#include <QDir>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using Seat = test::CliSeat;
using test::CliRun;

using test::count;

using test::columnOf;

// A customer's fixed-price workbook in the seat's rabat folder.
void writeFixedPrices(const Seat& seat, const QString& code, const QList<QPair<QString, double>>& rows)
{
    QDir().mkpath(seat.folder() + "/rabat");
    QList<QPair<QString, QVariant>> values;
    for (const auto& [bsnr, price] : rows)
        values.append({bsnr, price});
    test::writeFixedPriceBook(seat.folder() + "/rabat/" + code + "f.xls", values);
}

// The text of a seat's printed order summary (the summary window's grid priced through its views).
QString printedOrder(const Seat& seat)
{
    const QString pdf = seat.folder() + "/order.pdf";
    const CliRun r = seat.cli({"print", "order", "--pdf", pdf});
    if (r.code != 0)
        return "print failed: " + r.err;
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether the printed line of a part shows this unit price.
bool printedWithUnitPrice(const QString& text, const QString& part, const QString& unitPrice)
{
    for (const QString& line : text.split('\n')) {
        const QStringList words = line.simplified().split(' ');
        if (words.contains(part) && words.contains(unitPrice))
            return true;
    }
    return false;
}

using SeatConditions = test::ServerTestCase;

TEST_F(SeatConditions, EachSeatPricesWithTheFixedPricesOfItsOwnCustomer)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    // B as a seat made before seats had a table of fixed prices: its next start creates it
    ServerConnection server(db->uri());
    server.exec("DROP TABLE seat2_diploma.\"fixar.db\"");
    server.exec("DELETE FROM public.dv_catalog WHERE location = 'seat2_diploma' AND file = 'fixar.db'");
    // the same window in both seats' orders
    const QStringList window{"--type", "1", "--width", "800", "--height", "1200"};
    for (const Seat* seat : {&a, &b})
        for (const QString& step : {QString("explode"), QString("zbir")}) {
            const CliRun r = seat->cli(QStringList{step} + window);
            ASSERT_EQ(r.code, 0) << step.toStdString() << ": " << r.err.toStdString() << r.out.toStdString();
        }
    const CliRun listed = a.cli({"order"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QMap<QString, QString> listPrices = columnOf(listed.out, 4); // ear: the unit price after discounts
    ASSERT_GE(listPrices.size(), 3) << listed.out.toStdString();
    const QString p1 = listPrices.keys()[0], p2 = listPrices.keys()[1], p3 = listPrices.keys()[2];
    EXPECT_EQ(b.cli({"order"}).out, listed.out) << "no customer loaded: both seats price alike";

    writeFixedPrices(a, "1001", {{p1, 11.5}, {p2, 7}});
    writeFixedPrices(b, "1002", {{p1, 22.25}});
    auto load = [](const Seat& seat, const char* code) {
        const CliRun r = seat.cli({"discounts-load", code});
        ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("Konditionnen sind fertig!")) << r.out.toStdString();
    };
    load(a, "1001");
    // B with no customer at all (no discounts, no fixed prices): the prices every part has without a fixed one
    ASSERT_EQ(b.cli({"discounts-reset"}).code, 0);
    const CliRun plain = b.cli({"order"});
    EXPECT_EQ(count(server, "SELECT count(*) FROM seat2_diploma.\"fixar.db\""), 0);
    const QMap<QString, QString> noCustomer = columnOf(plain.out, 4);
    ASSERT_EQ(noCustomer.keys(), listPrices.keys()) << plain.out.toStdString();
    load(b, "1002");

    // A loaded its customer first, B then loaded another: each seat still prices with its own
    struct Case {
        const Seat* seat;
        QString part;
        QString price;
    };
    auto check = [&](const QList<Case>& cases) {
        QMap<const Seat*, QMap<QString, QString>> orders;
        for (const Seat* seat : {&a, &b}) {
            const CliRun r = seat->cli({"order"});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            orders[seat] = columnOf(r.out, 4);
        }
        for (const Case& c : cases)
            EXPECT_EQ(orders[c.seat].value(c.part).toStdString(), c.price.toStdString())
                << "seat " << (c.seat == &a ? "A" : "B") << ", part " << c.part.toStdString();
    };
    check({{&a, p1, "11.5"}, {&a, p2, "7"}, {&a, p3, noCustomer[p3]},
           {&b, p1, "22.25"}, {&b, p2, noCustomer[p2]}, {&b, p3, noCustomer[p3]}});

    // the printed order (priced through the summary window's views) likewise
    const QString printedA = printedOrder(a), printedB = printedOrder(b);
    EXPECT_TRUE(printedWithUnitPrice(printedA, p1, "11.50")) << printedA.toStdString();
    EXPECT_TRUE(printedWithUnitPrice(printedB, p1, "22.25")) << printedB.toStdString();

    // the window "Fix árak" of each seat shows its own customer's
    const CliRun fixedA = a.cli({"fixed-prices"});
    const CliRun fixedB = b.cli({"fixed-prices"});
    ASSERT_EQ(fixedA.code, 0) << fixedA.err.toStdString();
    ASSERT_EQ(fixedB.code, 0) << fixedB.err.toStdString();
    EXPECT_TRUE(columnOf(fixedA.out, 2) == (QMap<QString, QString>{{p1, "11.5"}, {p2, "7"}})) << fixedA.out.toStdString();
    EXPECT_TRUE(columnOf(fixedB.out, 2) == (QMap<QString, QString>{{p1, "22.25"}})) << fixedB.out.toStdString();
    EXPECT_FALSE(columnOf(fixedA.out, 1).value(p1).isEmpty()) << "the part's name from the price list";

    // B's reset leaves A's customer alone; the shared price list never carried a seat's fixed price
    ASSERT_EQ(b.cli({"discounts-reset"}).code, 0);
    check({{&a, p1, "11.5"}, {&a, p2, "7"}, {&b, p1, noCustomer[p1]}, {&b, p2, noCustomer[p2]}});
    EXPECT_EQ(b.cli({"order"}).out, plain.out);
    const CliRun noneB = b.cli({"fixed-prices"});
    EXPECT_TRUE(columnOf(noneB.out, 2).isEmpty()) << noneB.out.toStdString();
    EXPECT_EQ(count(server, "SELECT count(*) FROM diploma.\"arlista.db\" WHERE \"Fpreis\" <> 0"), 0);
}

} // namespace
