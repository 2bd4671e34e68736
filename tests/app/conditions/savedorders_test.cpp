/*
 * Tests for SavedOrders cover saving the current order summary as a numbered order (a header row
 * plus line rows), reopening it, overwriting, deleting, applying saved discounts and exporting to
 * CSV, all against an installed database. The fixture replaces the conditions loader and the
 * print-head setter with lambdas. These record their arguments in loads and head, joined by "|".
 * Exports are written to the temporary folder. Helpers choose a customer, save and check the one
 * message naming the new number, read an order's lines back in insertion order, and snapshot the
 * partial summary. The last test kills a saving child process at random moments and checks that no
 * order is left half written.
 */
#include "tests/app/conditions/customerstestsupport.h"
#include "conditions/savedorders.h"

#include "data/csv.h"
#include "data/spreadsheet/xlswriter.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <signal.h>

using namespace dv;

namespace {

class SavedOrdersTest : public InstalledTest
{
protected:
    void SetUp() override
    {
        InstalledTest::SetUp();
        orders = std::make_unique<SavedOrders>(*dm, messages, paths);
        orders->exportFolder = dir.path();
        orders->loadConditions = [this](const QString& code, const QString& name) {
            loads.append(code + "|" + name);
        };
        orders->setPrintHead = [this](const QString& name, const QString& number) {
            head = name + "|" + number;
        };
    }
    // The current customer of the customer table.
    void chooseCustomer(const QString& code) { ASSERT_TRUE(view("Tblvevo").locate("Vevokod", code)); }
    // Messages are cleared first, so the check sees only the message of this save; the returned
    // number is the one that message names.
    int saveFor(const QString& code, const QList<QPair<QString, int>>& positions)
    {
        chooseCustomer(code);
        setOrderSummary(positions);
        messages.clear();
        EXPECT_EQ(orders->save(), SavedOrders::SaveResult::Created);
        EXPECT_EQ(messages.shown(), QStringList{QString("Broj porudzbine: %1").arg(orders->lastNumber())});
        return orders->lastNumber();
    }
    // Reads the stored lines by SQL, bypassing the views; ordering by rowid keeps insertion order,
    // so results compare directly with the position lists.
    QList<QPair<QString, int>> linesOf(int number)
    {
        QList<QPair<QString, int>> out;
        auto t = engine.table("diploma", "rendeles.db");
        t->exec(QString("SELECT BSNR, Darab FROM %1 WHERE Rszam = ? ORDER BY rowid").arg(t->qualifiedName()),
                {number}, [&](sqlite3_stmt* st) {
                    out.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                sqlite3_column_int(st, 1)});
                    return true;
                });
        return out;
    }
    // Reads the partial summary through its view, row by row, as (BSNR, Darab) pairs.
    QList<QPair<QString, int>> partialSummary()
    {
        QList<QPair<QString, int>> out;
        View& p = view("Tblreszossz");
        for (int r = 0; r < p.recordCount(); ++r)
            out.append(
                {p.valueAt(r, p.fieldIndex("BSNR")).toString(), p.valueAt(r, p.fieldIndex("Darab")).toInt()});
        return out;
    }
    // Moves the open window's list to an order.
    void pick(int number) { ASSERT_TRUE(orders->list().locate("Rszam", number)); }
    // The open window must be activated before its list can be located on an order.
    void openOrder(int number)
    {
        orders->activateOpenWindow();
        pick(number);
        ASSERT_TRUE(orders->openCurrent());
    }

    std::unique_ptr<SavedOrders> orders;
    QStringList loads;
    QString head;
    // Two positions and one position, so counts in the export and overwrite tests tell the two
    // lists apart.
    const QList<QPair<QString, int>> first{{"1801000", 3}, {"1801033", 5}};
    const QList<QPair<QString, int>> second{{"1801043", 7}};
};

TEST_F(SavedOrdersTest, EmptySummarySavesNothingAndSaysNothing)
{
    chooseCustomer("1001");
    setOrderSummary({});
    // An empty summary gives Nothing, shows no message and writes neither a header nor a line.
    EXPECT_EQ(orders->save(), SavedOrders::SaveResult::Nothing);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T"), 0);
    EXPECT_EQ(scalar("rendeles.db", "SELECT count(*) FROM %T"), 0);
}

TEST_F(SavedOrdersTest, NoCustomersNoOrder)
{
    // With the customer table empty there is no current customer, so save refuses before writing a
    // header.
    view("Tblvevo").emptyTable();
    setOrderSummary(first);
    EXPECT_EQ(orders->save(), SavedOrders::SaveResult::NoCustomer);
    EXPECT_EQ(messages.shown(), QStringList{"Nincs vevő kiválasztva!"});
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T"), 0);
}

TEST_F(SavedOrdersTest, SaveStoresHeaderAndEveryPosition)
{
    View& entry = view("Tbltarol");
    // Konv is set in the entry row before saving; the header check below expects it stored as Prof
    // = 1, together with today's local date.
    entry.edit();
    entry.setValue("Konv", true);
    entry.post();
    const int n = saveFor("1002", first);
    EXPECT_EQ(linesOf(n), first);
    EXPECT_EQ(scalar("Rkapcs.db",
                     "SELECT count(*) FROM %T WHERE Rszam = ? AND Vevokod = '1002' AND Prof = 1 "
                     "AND Datum = date('now', 'localtime')",
                     {n}),
              1);
    // The print head gets the current customer's name and the new number, joined by "|".
    EXPECT_TRUE(head.startsWith("Asztalosipari"));
    EXPECT_TRUE(head.endsWith(QString("|%1").arg(n)));
    // A fresh save leaves no order open, so the next save creates again.
    EXPECT_FALSE(orders->orderOpen());
}

TEST_F(SavedOrdersTest, NumbersAreNeverReused)
{
    const int a = saveFor("1001", first);
    orders->activateOpenWindow();
    pick(a);
    messages.answer(true);
    // After the highest order is deleted, the next save still gets a larger number.
    ASSERT_TRUE(orders->removeCurrent());
    const int b = saveFor("1001", first);
    EXPECT_GT(b, a);
}

TEST_F(SavedOrdersTest, SavingTwiceAfterOpeningOverwritesThenCreates)
{
    const int n = saveFor("1001", first);
    openOrder(n);
    EXPECT_TRUE(orders->orderOpen());
    EXPECT_EQ(orders->openNumber(), n);
    EXPECT_EQ(orders->openCustomerName(), "Ablakcentar d.o.o.");

    setOrderSummary(second);
    messages.clear();
    messages.answer(true);
    // With an order open, save asks first; on yes it replaces that order's lines under the same
    // number, keeps one header and closes the order.
    EXPECT_EQ(orders->save(), SavedOrders::SaveResult::Overwritten);
    EXPECT_EQ(messages.shown(), QStringList{"Porudzbina\nispravijate?"});
    EXPECT_EQ(linesOf(n), second);
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T"), 1);
    EXPECT_FALSE(orders->orderOpen());

    // Once the overwrite closed the order, the next save creates a new, higher number and leaves
    // the overwritten lines untouched.
    const int again = saveFor("1003", first);
    EXPECT_GT(again, n);
    EXPECT_EQ(linesOf(again), first);
    EXPECT_EQ(linesOf(n), second);
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T"), 2);
}

TEST_F(SavedOrdersTest, AnsweringNoKeepsTheStoredOrder)
{
    const int n = saveFor("1001", first);
    openOrder(n);
    setOrderSummary(second);
    messages.clear();
    messages.answer(false);
    // On no the stored lines and headers stay, and the order remains open.
    EXPECT_EQ(orders->save(), SavedOrders::SaveResult::Declined);
    EXPECT_EQ(linesOf(n), first);
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T"), 1);
    EXPECT_TRUE(orders->orderOpen());

    // "save as" makes the next save a new order
    orders->saveAsNew();
    // saveAsNew turns the next save into a create even though the order is still open.
    const int other = saveFor("1001", second);
    EXPECT_NE(other, n);
    EXPECT_EQ(linesOf(n), first);
}

TEST_F(SavedOrdersTest, DeletingRemovesExactlyTheOrdersLines)
{
    const int a = saveFor("1001", first);
    const int b = saveFor("1002", second);
    openOrder(a);
    pick(a);
    messages.answer(false);
    // On no nothing is removed and the order stays open; on yes only a's lines and header go, the
    // order closes and b is untouched.
    EXPECT_FALSE(orders->removeCurrent());
    EXPECT_EQ(linesOf(a), first);
    EXPECT_TRUE(orders->orderOpen());

    messages.answer(true);
    ASSERT_TRUE(orders->removeCurrent());
    EXPECT_FALSE(orders->orderOpen());
    EXPECT_TRUE(linesOf(a).isEmpty());
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T WHERE Rszam = ?", {a}), 0);
    EXPECT_EQ(linesOf(b), second);
    EXPECT_EQ(scalar("Rkapcs.db", "SELECT count(*) FROM %T WHERE Rszam = ?", {b}), 1);
}

TEST_F(SavedOrdersTest, OpeningFillsThePartialSummaryWithTheStoredQuantities)
{
    const int n = saveFor("1001", first);
    // The order summary now holds the second list, and the partial summary gets an extra row. The
    // check after opening can then show the partial summary replaced as a whole while the order
    // summary is left alone.
    setOrderSummary(second);
    View& partial = view("Tblreszossz");
    partial.append();
    partial.setValue("BSNR", "9999999");
    partial.setValue("Darab", 1);
    partial.post();

    chooseCustomer("1002"); // the conditions follow the customer table, not the order
    View& entry = view("Tbltarol");
    const QVariant colour = entry.value("Szinkod");
    orders->activateOpenWindow();
    // the activation hands the customer to the entry's customer field; the colour code stays
    EXPECT_EQ(entry.value("Vevo").toString(), "1002");
    EXPECT_EQ(entry.value("Szinkod"), colour);
    pick(n);
    messages.clear();
    ASSERT_TRUE(orders->openCurrent());
    // Exactly the stored quantities: the extra 9999999 row is gone.
    EXPECT_EQ(partialSummary(), first);
    EXPECT_EQ(scalar("osszesit.db", "SELECT count(*) FROM %T"), 1); // the order summary stays
    // The loader gets the code from the customer table (1002) but the customer name stored with
    // the order.
    EXPECT_EQ(loads, QStringList{"1002|Ablakcentar d.o.o."});
    EXPECT_EQ(head, QString("Ablakcentar d.o.o.|%1").arg(n));
    // Customer 1002 has no conditions, so opening shows this notice naming that customer.
    EXPECT_EQ(messages.shown(),
              QStringList{"Keine Konditonen von Kunde!\n1002 Asztalosipari Szövetkezet \"Tisza\""});
}

TEST_F(SavedOrdersTest, OpeningAppliesTheSavedDiscountsToGroupsAndTwins)
{
    const int n = saveFor("1001", first);
    // Builds a discount sheet with the header PG, alias, Neve, Rab and one row giving group 18 a
    // discount of 12.5, saved as rabat/1001.xls for customer 1001.
    XlsWriter w;
    const int s = w.addSheet("rabat");
    const QStringList header{"PG", "alias", "Neve", "Rab"};
    for (int c = 0; c < header.size(); ++c)
        w.setText(s, 0, c, header[c]);
    w.setNumber(s, 1, 0, 18);
    w.setText(s, 1, 1, "SC");
    w.setText(s, 1, 2, "Csavarok");
    w.setNumber(s, 1, 3, 12.5);
    QDir().mkpath(paths.sub("rabat"));
    w.save(paths.file("rabat", "1001.xls"));
    View& groups = view("Tblrabat");
    // The filter is turned off so both positive and negative groups can be located; group 20 is
    // confirmed to exist before opening.
    groups.setFiltered(false);
    ASSERT_TRUE(groups.locate("PG", 20));

    chooseCustomer("1001");
    openOrder(n);
    EXPECT_EQ(orders->conditionsName(), "Ablakcentar d.o.o.");
    EXPECT_TRUE(engine.tableExists("preis", "rabat.db"));
    groups.refresh();
    ASSERT_TRUE(groups.locate("PG", 18));
    EXPECT_DOUBLE_EQ(groups.value("Rab").toDouble(), 12.5);
    // The negative twin -18 gets the same 12.5 as group 18.
    ASSERT_TRUE(groups.locate("PG", -18));
    EXPECT_DOUBLE_EQ(groups.value("Rab").toDouble(), 12.5);
    ASSERT_TRUE(groups.locate("PG", 20)); // not in the sheet: back to 0
    EXPECT_DOUBLE_EQ(groups.value("Rab").toDouble(), 0.0);
}

TEST_F(SavedOrdersTest, SelectionNarrowsTheListAndTheExport)
{
    const int a = saveFor("1001", first);
    const int b = saveFor("1002", second);
    orders->activateOpenWindow();
    // Choosing a customer in the open window also sets the entry's Vevo field.
    orders->chooseCustomer("1002");
    EXPECT_EQ(view("Tbltarol").value("Vevo").toString(), "1002");
    // With selection on, only that customer's orders are listed: one of the two.
    orders->setSelection(true);
    EXPECT_EQ(orders->list().recordCount(), 1);

    // The export starts with the UTF-8 byte order mark; it is stripped along with CRs, the text is
    // parsed on ';', and trailing empty rows are dropped before counting.
    auto exportRows = [&] {
        const QString path = orders->exportCsv();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        QString text = QString::fromUtf8(bytes.mid(3)).remove('\r');
        QList<QStringList> rows = csv::parse(text, ';');
        while (!rows.isEmpty() && rows.last().join("").isEmpty())
            rows.removeLast();
        return rows;
    };
    QList<QStringList> rows = exportRows();
    // Header plus one row for order b's single position. There are 12 columns: customer code at 0,
    // order number at 2, part at 6, quantity at 7.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), 12);
    EXPECT_EQ(rows[0].first(), "Vevő sz.");
    EXPECT_EQ(rows[1].size(), 12);
    EXPECT_EQ(rows[1][0], "1002");
    EXPECT_EQ(rows[1][2], QString::number(b));
    EXPECT_EQ(rows[1][6], "1801043");
    EXPECT_EQ(rows[1][7], "7");

    orders->setSelection(false);
    rows = exportRows();
    // Without selection every position is exported: 1 + 2 + 1 = 4 rows.
    EXPECT_EQ(rows.size(), 1 + first.size() + second.size());
    int ofA = 0;
    for (const QStringList& r : rows)
        ofA += r.value(2) == QString::number(a);
    EXPECT_EQ(ofA, first.size());
}

// A process killed while it saves orders leaves each order whole or absent.
TEST(SavedOrdersKill, KilledSaveLeavesWholeOrdersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Installer::install(dir.path()));
    // 300 positions make each save long enough to be interrupted part way.
    const int positions = 300;
    {
        Engine engine;
        Locations::forProgramFolder(dir.path()).applyTo(engine);
        // Seeds the order summary that the child process saves from.
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "osszesit.db"}});
        for (int i = 0; i < positions; ++i)
            tx.exec(
                QString("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(tx.name("diploma", "osszesit.db")),
                {QString("P%1").arg(i, 6, 10, QChar('0')), i + 1});
        tx.commit();
    }
    auto* rng = QRandomGenerator::global();
    qint64 saved = 0;
    // Eight kills in the same folder, so orders from earlier rounds stay and are checked again.
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.start(CUSTOMERS_CHILD, {dir.path()});
        // The child's first output is taken as the sign that it started; the sleep then adds 30 to
        // 229 ms before the kill.
        ASSERT_TRUE(child.waitForReadyRead(20000));
        QThread::msleep(30 + rng->bounded(200));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();

        // A fresh engine reopens the files as they were left by the killed process.
        Engine engine;
        Locations::forProgramFolder(dir.path()).applyTo(engine);
        auto lines = engine.table("diploma", "rendeles.db");
        auto headers = engine.table("diploma", "Rkapcs.db");
        qint64 partial = -1, headerCount = -1;
        // count per order through the lines file alone, then compare with the headers
        QHash<qint64, qint64> perOrder;
        lines->exec(QString("SELECT Rszam, count(*) FROM %1 GROUP BY Rszam").arg(lines->qualifiedName()), {},
                    [&](sqlite3_stmt* st) {
                        perOrder.insert(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
                        return true;
                    });
        QSet<qint64> numbers;
        headers->exec(QString("SELECT Rszam FROM %1").arg(headers->qualifiedName()), {},
                      [&](sqlite3_stmt* st) {
                          numbers.insert(sqlite3_column_int64(st, 0));
                          return true;
                      });
        headerCount = numbers.size();
        partial = 0;
        // Every order with lines must have a header; partial counts orders whose line count is not
        // exactly 300.
        for (auto it = perOrder.begin(); it != perOrder.end(); ++it) {
            EXPECT_TRUE(numbers.contains(it.key())) << "lines without a header, round " << round;
            partial += it.value() != positions;
        }
        // Every header must have all 300 lines; value returns 0 for an order with no lines, which
        // fails this check.
        for (qint64 n : numbers)
            EXPECT_EQ(perOrder.value(n), positions) << "order " << n << " round " << round;
        EXPECT_EQ(partial, 0);
        // Headers accumulate across rounds, so after the loop this holds the total number of whole
        // orders saved.
        saved = headerCount;
    }
    EXPECT_GT(saved, 0) << "the child saved nothing before it was killed";
}

} // namespace
