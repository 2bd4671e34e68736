#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "tests/support/serverdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace dv;

namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.setLocation("diploma", dir.path());
    }

    void createParts()
    {
        TableDef t;
        t.fileName = "Parts.DB";
        t.fields = {textField("K", 10).req(), intField("V"), intField("G"), numField("P")};
        t.indexes = {IndexDef{{}, {"K"}, true, false}, IndexDef{"byV", {"V"}, false, false},
                     IndexDef{"nameci", {"K"}, false, true}};
        engine.createTable("diploma", t);
        View v(engine, def("Parts", "parts.db"));
        v.open();
        const QList<std::tuple<QString, int, int, double>> rows{
            {"ca", 3, 1, 1.5}, {"ab", 5, 2, 2.0}, {"ba", 1, 1, 0.0}, {"bc", 4, 2, 10.0}, {"cc", 2, 1, 3.25}};
        for (const auto& [k, val, g, p] : rows) {
            v.append();
            v.setValue("k", k); // field names are matched without case
            v.setValue("V", val);
            v.setValue("G", g);
            v.setValue("P", p);
            v.post();
        }
    }

    static ViewDef def(const QString& name, const QString& file, bool exclusive = false)
    {
        ViewDef d;
        d.name = name;
        d.tableFile = file;
        d.exclusive = exclusive;
        return d;
    }

    static QStringList keys(View& v, const QString& field = "K")
    {
        QStringList out;
        for (v.first(); !v.eof(); v.next())
            out.append(v.field(field).asString());
        return out;
    }

    QTemporaryDir dir;
    Engine engine;
};

// The same engine cases on both back ends: the table files and a PostgreSQL server. The server's cases
// need the URI of a server in DV_PG_TEST_URI (scripts/test.sh starts one); each case gets a database of
// its own (ServerDatabase), dropped at its end.
enum class Backend { Files, Server };

class EngineBothTest : public EngineTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (GetParam() == Backend::Server) {
            if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
                GTEST_SKIP() << test::kNoServerMessage;
            server = std::make_unique<test::ServerDatabase>();
            engine.setServer(server->uri());
        }
    }
    // Another seat: an engine of its own on the same tables.
    std::unique_ptr<Engine> otherSeat()
    {
        auto e = std::make_unique<Engine>();
        e->setLocation("diploma", dir.path());
        if (server)
            e->setServer(server->uri());
        return e;
    }
    // An orders table numbered by the engine, holding "first", "second" and "third" (numbers 1 to 3).
    void createOrders()
    {
        TableDef orders;
        orders.fileName = "orders.db";
        orders.fields = {autoField("Id"), textField("Who", 20)};
        orders.indexes = {IndexDef{{}, {"Id"}, true, false}};
        engine.createTable("diploma", orders);
        View o(engine, def("Orders", "orders.db"));
        o.open();
        for (const QString who : {"first", "second", "third"}) {
            o.append();
            o.setValue("Who", who);
            o.post();
        }
    }
    std::unique_ptr<test::ServerDatabase> server;
};

TEST_P(EngineBothTest, CursorFollowsTheCurrentIndex)
{
    createParts();
    View v(engine, def("Parts", "PARTS.db")); // file names compared without case
    v.open();
    EXPECT_EQ(keys(v), (QStringList{"ab", "ba", "bc", "ca", "cc"}));
    EXPECT_TRUE(v.eof());
    v.last();
    EXPECT_EQ(v.recNo(), 5);
    EXPECT_EQ(v.value("K").toString(), "cc");
    v.prior();
    EXPECT_EQ(v.value("K").toString(), "ca");
    v.first();
    v.prior();
    EXPECT_TRUE(v.bof());

    v.setIndexName("byV");
    EXPECT_EQ(keys(v), (QStringList{"ba", "cc", "ca", "bc", "ab"}));
    v.setIndexFieldNames({"G", "V"});
    EXPECT_EQ(keys(v), (QStringList{"ba", "cc", "ca", "bc", "ab"}));
    EXPECT_THROW(v.setIndexName("nosuch"), DataError);
}

TEST_P(EngineBothTest, ExactAndNearestSearch)
{
    createParts();
    View v(engine, def("Parts", "parts.db"));
    v.open();
    EXPECT_TRUE(v.findKey({"bc"}));
    EXPECT_EQ(v.field("V").asInteger(), 4);
    EXPECT_FALSE(v.findKey({"bb"}));
    EXPECT_EQ(v.value("K").toString(), "bc"); // a failed search leaves the cursor
    v.findNearest({"bb"});
    EXPECT_EQ(v.value("K").toString(), "bc");
    v.findNearest({"a"});
    EXPECT_EQ(v.value("K").toString(), "ab");
    v.findNearest({"zz"});
    EXPECT_EQ(v.value("K").toString(), "cc"); // past the end: the last record
    v.setIndexName("nameci");
    EXPECT_TRUE(v.findKey({"BA"}));
    EXPECT_EQ(v.field("V").asInteger(), 1);
}

TEST_P(EngineBothTest, FilterSwitchesOnAndOff)
{
    createParts();
    View v(engine, def("Parts", "parts.db"));
    v.setFilter([](View& r) { return r.field("G").asInteger() == 1; });
    v.open();
    EXPECT_EQ(v.recordCount(), 5); // a filter works only while switched on
    v.setFiltered(true);
    EXPECT_EQ(keys(v), (QStringList{"ba", "ca", "cc"}));
    // an edited record that no longer passes leaves the view
    v.first();
    v.edit();
    v.setValue("G", 2);
    v.post();
    EXPECT_EQ(keys(v), (QStringList{"ca", "cc"}));
    v.setFiltered(false);
    EXPECT_EQ(v.recordCount(), 5);
}

// A quoted column in a view's condition, with a parameter or a blank-counts-as-zero test, picks the same
// rows on both back ends as the per-record filter does; edits and a cleared condition show the rest.
TEST_P(EngineBothTest, ConditionOnAQuotedColumnPicksTheFilteredRows)
{
    createParts();
    View v(engine, def("Parts", "parts.db"));
    v.open();
    v.append();
    v.setValue("K", "zz"); // G left blank
    v.post();
    const QString g = quoteIdent("G");
    v.setCondition(g + " = ?", {1});
    EXPECT_EQ(keys(v), (QStringList{"ba", "ca", "cc"}));
    v.first();
    v.edit();
    v.setValue("G", 2);
    v.post();
    EXPECT_EQ(keys(v), (QStringList{"ca", "cc"}));
    v.setCondition(QString("%1 = 0 OR %1 IS NULL").arg(g));
    EXPECT_EQ(keys(v), (QStringList{"zz"}));
    v.setCondition(QString());
    EXPECT_EQ(v.recordCount(), 6);
}

TEST_P(EngineBothTest, MasterLinkShowsOnlyMatchingRowsAndCanBeDropped)
{
    createParts();
    TableDef g;
    g.fileName = "groups.db";
    g.fields = {intField("G"), textField("Name", 20)};
    engine.createTable("diploma", g);
    View groups(engine, def("Groups", "groups.db"));
    groups.open();
    for (int i : {1, 2, 3}) {
        groups.append();
        groups.setValue("G", i);
        groups.setValue("Name", QString("group %1").arg(i));
        groups.post();
    }
    ViewDef dd = def("Detail", "parts.db");
    dd.indexFields = {"G"};
    View detail(engine, dd);
    detail.setMaster(&groups, {{"G", "G"}});
    detail.open();
    groups.first();
    EXPECT_EQ(keys(detail), (QStringList{"ba", "ca", "cc"}));
    groups.next();
    EXPECT_EQ(keys(detail), (QStringList{"ab", "bc"}));
    groups.next();
    EXPECT_EQ(detail.recordCount(), 0);
    EXPECT_TRUE(detail.eof());
    detail.dropMasterLink();
    EXPECT_EQ(detail.recordCount(), 5);
    detail.restoreMasterLink();
    EXPECT_EQ(detail.recordCount(), 0);
}

TEST_P(EngineBothTest, LookupAndCalculatedFieldsAreResolvedOnRead)
{
    createParts();
    TableDef g;
    g.fileName = "groups.db";
    g.fields = {intField("G"), textField("Name", 20)};
    engine.createTable("diploma", g);
    View groups(engine, def("Groups", "groups.db"));
    groups.open();
    groups.append();
    groups.setValue("G", 1);
    groups.setValue("Name", "first group");
    groups.post();

    ViewDef d = def("Parts", "parts.db");
    d.fields = {textField("K", 10), intField("V"), intField("G"), numField("P")};
    LookupDef l;
    l.name = "GroupName";
    l.lookupView = "Groups";
    l.lookupKeyField = "G";
    l.keyField = "G";
    l.resultField = "Name";
    l.width = 5; // a text lookup keeps the first characters of its width
    d.lookups = {l};
    d.calcs = {CalcDef{"Double", FieldType::Number, "0.00", {}}};
    View v(engine, d);
    v.setLookupSource("Groups", &groups);
    v.calcFields = [](View& r) {
        if (!r.field("P").isNull())
            r.field("Double").setAsFloat(r.field("P").asFloat() * 2);
    };
    v.open();
    ASSERT_TRUE(v.findKey({"ba"}));
    EXPECT_EQ(v.value("GroupName").toString(), "first");
    EXPECT_TRUE(v.field("Double").asFloat() == 0.0);
    ASSERT_TRUE(v.findKey({"cc"}));
    EXPECT_DOUBLE_EQ(v.field("Double").asFloat(), 6.5);
    EXPECT_EQ(v.field("Double").displayText(), "6,50");
    ASSERT_TRUE(v.findKey({"ab"})); // group 2 has no row: empty, no error
    EXPECT_TRUE(v.field("GroupName").isNull());
    EXPECT_THROW(v.field("GroupName").setValue("x"), DataError);
    // editing recomputes the calculated value
    v.edit();
    v.setValue("P", 4);
    EXPECT_DOUBLE_EQ(v.field("Double").asFloat(), 8.0);
    v.cancel();
    EXPECT_DOUBLE_EQ(v.field("Double").asFloat(), 4.0);
}

// Text typed by a user into number fields: malformed numbers, non-finite values and values past a
// short field's 16 bits are refused and the field keeps its value.
TEST_P(EngineBothTest, UserTextInNumberFields)
{
    TableDef t;
    t.fileName = "Nums.DB";
    t.fields = {textField("K", 3), shortField("S"), intField("I"), numField("N")};
    engine.createTable("diploma", t);
    View v(engine, def("Nums", "nums.db"));
    v.open();
    v.append();
    v.setValue("S", 1);
    v.setValue("I", 1);
    v.setValue("N", 1);
    const struct {
        const char* field;
        const char* text;
        const char* refusal; // empty: accepted
        double stored;
    } cases[] = {
        {"S", "32767", "", 32767},
        {"S", "-32768", "", -32768},
        {"S", "32768", "32768 is not a valid value for field 'S'. The allowed range is -32768 to 32767", 0},
        {"S", "70000", "70000 is not a valid value for field 'S'. The allowed range is -32768 to 32767", 0},
        {"S", "1a", "'1a' is not a valid integer value", 0},
        {"I", "99999999999", "'99999999999' is not a valid integer value", 0},
        {"I", "1-2", "'1-2' is not a valid integer value", 0},
        {"I", "1.5", "'1.5' is not a valid integer value", 0},
        {"N", "1,5", "", 1.5},
        {"N", "1 000,25", "", 1000.25},
        {"N", "1.2.3", "'1.2.3' is not a valid floating point value", 0},
        {"N", "1,2.3", "'1,2.3' is not a valid floating point value", 0},
        {"N", "inf", "'inf' is not a valid floating point value", 0},
        {"N", "nan", "'nan' is not a valid floating point value", 0},
        {"N", "1e999", "'1e999' is not a valid floating point value", 0},
        {"N", "-", "'-' is not a valid floating point value", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.text);
        v.setValue(c.field, 7);
        if (*c.refusal) {
            try {
                v.field(c.field).setFromUser(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const DataError& e) {
                EXPECT_EQ(e.text().toStdString(), c.refusal);
            }
            EXPECT_DOUBLE_EQ(v.value(c.field).toDouble(), 7);
        } else {
            v.field(c.field).setFromUser(c.text);
            EXPECT_DOUBLE_EQ(v.value(c.field).toDouble(), c.stored);
        }
    }
    // a program assignment past 16 bits is refused the same way
    EXPECT_THROW(v.setValue("S", 40000), RangeError);
    v.cancel();
}

TEST_P(EngineBothTest, EditingKeepsTheCursorAndRespectsFieldRules)
{
    createParts();
    ViewDef d = def("Parts", "parts.db");
    d.fields = {textField("K", 3).upper(3).req(), intField("V").def(7), intField("G").max(5), numField("P")};
    View v(engine, d);
    v.open();
    // key change moves the record, the cursor follows it
    ASSERT_TRUE(v.findKey({"ab"}));
    v.edit();
    v.setValue("K", "zz");
    v.post();
    EXPECT_EQ(v.value("K").toString(), "zz");
    EXPECT_EQ(v.recNo(), 5);
    // update loop visits every record once
    int visited = 0;
    for (v.first(); !v.eof(); v.next()) {
        v.edit();
        v.setValue("P", 1);
        v.post();
        ++visited;
    }
    EXPECT_EQ(visited, 5);
    // defaults, width cut, range refusal keeping the old value, the required message
    v.append();
    EXPECT_EQ(v.value("V").toInt(), 7);
    v.setValue("K", "long");
    EXPECT_EQ(v.value("K").toString(), "lon");
    v.setValue("G", 4);
    EXPECT_THROW(v.setValue("G", 6), RangeError);
    EXPECT_THROW(v.setValue("G", -1), RangeError);
    EXPECT_EQ(v.value("G").toInt(), 4);
    EXPECT_THROW(v.field("K").setFromUser("abcd"), DataError); // past the mask
    v.field("K").setFromUser("xy");
    EXPECT_EQ(v.value("K").toString(), "XY");
    v.setValue("K", "");
    try {
        v.post();
        FAIL() << "stored without a key";
    } catch (const FieldRequiredError& e) {
        EXPECT_EQ(e.text(), "Field 'K' must have a value");
    }
    EXPECT_EQ(v.state(), View::State::Insert);
    v.cancel();
    // deleting moves to the next record
    v.first();
    v.deleteRecord();
    EXPECT_EQ(v.value("K").toString(), "bc");
    EXPECT_EQ(v.recordCount(), 4);
}

TEST_P(EngineBothTest, GridModelShowsAndEditsTheView)
{
    createParts();
    ViewDef d = def("Parts", "parts.db");
    d.fields = {textField("K", 10).upper(10).req().cap("Key"), intField("V"), intField("G").max(5),
                numField("P").fmt("# ##0.00")};
    View v(engine, d);
    v.open();
    ViewModel model(&v, {"K", "P", "G"});
    QStringList errors;
    QObject::connect(&model, &ViewModel::errorOccurred, [&](const QString& e) { errors.append(e); });
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Key");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "P");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "10,00"); // "bc" in key order
    EXPECT_EQ(model.data(model.index(2, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(model.setData(model.index(0, 1), "1 234,5"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1 234,50");
    // typed keys go through the upper-case mask; a record moved by its key moves in the grid too
    EXPECT_TRUE(model.setData(model.index(2, 0), "b"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "B");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "10,00");
    EXPECT_FALSE(model.setData(model.index(0, 2), "9"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("allowed range"));
    EXPECT_EQ(v.state(), View::State::Browse);
    // a number is edited as text at full precision (a grid's spin box would round it to two
    // decimals), and malformed text is refused with the conversion message
    EXPECT_TRUE(model.setData(model.index(1, 1), "0,125"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).typeId(), QMetaType::QString);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "0,125");
    EXPECT_TRUE(model.setData(model.index(1, 1), "1234567.5"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "1234567,5");
    EXPECT_FALSE(model.setData(model.index(1, 1), "1,2.3"));
    EXPECT_EQ(errors.last(), "'1,2.3' is not a valid floating point value");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "1234567,5");
}

TEST_P(EngineBothTest, DuplicateKeyIsAnEngineErrorAndReachesTheHandler)
{
    createParts();
    View v(engine, def("Parts", "parts.db"));
    int seen = 0;
    v.postError = [&](View& view, const DataError& e) {
        const auto* ee = dynamic_cast<const EngineError*>(&e);
        if (ee && ee->code() == EngineError::KeyViolation) {
            ++seen;
            view.cancel();
            return ErrorAction::Abort;
        }
        return ErrorAction::Fail;
    };
    v.open();
    v.append();
    v.setValue("K", "ab");
    EXPECT_THROW(v.post(), Abort);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(v.state(), View::State::Browse);
    EXPECT_EQ(v.recordCount(), 5);
}

TEST_P(EngineBothTest, TransactionIsAllOrNothingAcrossFiles)
{
    for (const QString f : {"a.db", "b.db"}) {
        TableDef t;
        t.fileName = f;
        t.fields = {intField("n")};
        engine.createTable("diploma", t);
    }
    View a(engine, def("A", "a.db"));
    a.open();
    try {
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "a.db"}, {"diploma", "b.db"}});
        a.append(); // a view's writes go through the transaction too
        a.setValue("n", 1);
        a.post();
        tx.exec(QString("INSERT INTO %1 (n) VALUES (2)").arg(tx.name("diploma", "b.db")));
        EXPECT_EQ(a.recordCount(), 1);
        throw std::runtime_error("fail in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(a.recordCount(), 0);
    View b(engine, def("B", "b.db"));
    b.open();
    EXPECT_EQ(b.recordCount(), 0);
    {
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "a.db"}, {"diploma", "b.db"}});
        a.append();
        a.setValue("n", 1);
        a.post();
        tx.exec(QString("INSERT INTO %1 (n) VALUES (2)").arg(tx.name("diploma", "b.db")));
        {
            Transaction inner(engine, QList<Transaction::Table>{{"diploma", "b.db"}}); // joins
            inner.exec(QString("INSERT INTO %1 (n) VALUES (3)").arg(inner.name("diploma", "b.db")));
            inner.commit();
        }
        tx.commit();
    }
    EXPECT_EQ(a.recordCount(), 1);
    EXPECT_EQ(b.recordCount(), 2);
}

// The program's own statements name columns bare and in any case (two tables writing one name in
// different case), compare logicals with TRUE/FALSE and read rows through RowReader: the same statements
// give the same rows on both back ends.
TEST_P(EngineBothTest, StatementsWithBareColumnNamesRunOnBothBackEnds)
{
    createParts();
    TableDef f;
    f.fileName = "Flags.DB";
    f.fields = {textField("k", 10), boolField("KR"), numField("Amount")};
    engine.createTable("diploma", f);
    {
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "parts.db"}, {"diploma", "flags.db"}});
        const QString parts = tx.name("diploma", "parts.db");
        const QString flags = tx.name("diploma", "flags.db");
        tx.exec(QString("INSERT INTO %1 (K, kr, Amount) SELECT s.k, NULL, s.p FROM %2 s WHERE s.G = ?").arg(flags, parts),
                {2});
        tx.exec(QString("UPDATE %1 SET Kr = TRUE WHERE KR IS NULL OR KR = FALSE").arg(flags));
        tx.exec(QString("UPDATE %1 SET v = v - ? WHERE K = ?").arg(parts), {2, "ab"});
        EXPECT_EQ(tx.changes(), 1);
        QStringList got;
        tx.rows(QString("SELECT p.K, p.v, p.P, f.kr, f.Amount FROM %1 p LEFT JOIN %2 AS f ON f.K = p.k "
                        "WHERE p.V >= ? ORDER BY p.k")
                    .arg(parts, flags),
                {2}, [&](const RowReader& r) {
                    got.append(QString("%1 %2 %3 %4 %5")
                                   .arg(r.text(0))
                                   .arg(r.int64(1))
                                   .arg(r.number(2))
                                   .arg(r.int64(3))
                                   .arg(r.isNull(4) ? QString("-") : QString::number(r.number(4))));
                    return true;
                });
        EXPECT_EQ(got, (QStringList{"ab 3 2 1 2", "bc 4 10 1 10", "ca 3 1.5 0 -", "cc 2 3.25 0 -"}));
        // "IS" and "IS NOT" compare with nulls as values; LIKE ignores case
        const QList<std::tuple<QString, QVariant, qint64>> comparisons{
            {"f.Amount IS ?", 2.0, 1}, {"f.Amount IS ?", QVariant(), 3}, {"f.amount IS NOT ?", 2.0, 4},
            {"f.Amount IS NOT NULL", QVariant(), 2}, {"p.K IS NOT f.K", QVariant(), 3},
            {"p.K LIKE ?", "C%", 2}};
        for (const auto& [where, param, count] : comparisons) {
            qint64 n = -1;
            const QVariantList params = where.contains('?') ? QVariantList{param} : QVariantList{};
            tx.rows(QString("SELECT COUNT(*) FROM %1 p LEFT JOIN %2 f ON f.k = p.K WHERE %3").arg(parts, flags, where),
                    params, [&](const RowReader& r) {
                        n = r.int64(0);
                        return false;
                    });
            EXPECT_EQ(n, count) << where.toStdString();
        }
        tx.commit();
    }
    // a table's own statement outside a unit
    auto parts = engine.table("diploma", "parts.db");
    QStringList keys;
    parts->query(QString("SELECT K FROM %1 WHERE g = ? ORDER BY rowid").arg(parts->qualifiedName()), {1},
                 [&](const RowReader& r) {
                     keys.append(r.text(0));
                     return true;
                 });
    EXPECT_EQ(keys, (QStringList{"ca", "ba", "cc"}));
}

TEST_P(EngineBothTest, ExclusiveViewRefusesAnotherSeatWithTheSameMessage)
{
    createParts();
    auto seat = otherSeat();
    View held(*seat, def("Parts", "parts.db", true));
    held.open();
    View v(engine, def("Parts", "parts.db"));
    try {
        v.open();
        FAIL() << "opened a table that another seat holds exclusively";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::TableBusy);
        EXPECT_TRUE(e.text().contains("opened exclusively by another program")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("parts.db", Qt::CaseInsensitive)) << e.text().toStdString();
    }
    held.close();
    v.open();
    // a shared holder keeps another seat's exclusive view out as well
    View exclusive(*seat, def("Parts", "parts.db", true));
    EXPECT_THROW(exclusive.open(), EngineError);
    v.close();
    exclusive.open();
    EXPECT_EQ(exclusive.recordCount(), 5);
}

// A row list read before another seat deleted rows and wrote them again (as a restore replaces a table):
// a search still finds the row written again, with its new values.
TEST_P(EngineBothTest, SearchFindsARowAnotherSeatWroteAgainSinceTheListWasRead)
{
    createParts();
    auto seat = otherSeat();
    View mine(engine, def("Parts", "parts.db"));
    mine.open();
    mine.first(); // the row list is read here
    View theirs(*seat, def("Parts", "parts.db"));
    theirs.open();
    for (const QString key : {"ca", "cc"}) {
        ASSERT_TRUE(theirs.findKey({key}));
        theirs.deleteRecord();
        theirs.append();
        theirs.setValue("K", key);
        theirs.setValue("V", 7);
        theirs.post();
    }
    ASSERT_TRUE(mine.locate("K", "cc"));
    EXPECT_EQ(mine.value("V").toInt(), 7);
    EXPECT_FALSE(mine.locate("K", "zz"));
}

TEST_P(EngineBothTest, StaleEditOfAnotherSeatsRowIsRefused)
{
    if (GetParam() == Backend::Files)
        GTEST_SKIP() << "the files serve one seat";
    createParts();
    auto seat = otherSeat();
    View mine(engine, def("Parts", "parts.db"));
    View theirs(*seat, def("Parts", "parts.db"));
    mine.open();
    theirs.open();
    ASSERT_TRUE(mine.findKey({"bc"}));
    EXPECT_EQ(mine.field("V").asInteger(), 4); // read before the other seat's change
    ASSERT_TRUE(theirs.findKey({"bc"}));
    theirs.edit();
    theirs.setValue("V", 40);
    theirs.post();
    mine.edit();
    mine.setValue("P", 99.5);
    try {
        mine.post();
        FAIL() << "an edit over another seat's change was written";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::RecordChanged);
        EXPECT_TRUE(e.text().contains("another seat changed")) << e.text().toStdString();
    }
    mine.cancel();
    mine.refresh();
    ASSERT_TRUE(mine.findKey({"bc"}));
    EXPECT_EQ(mine.field("V").asInteger(), 40); // the other seat's change is kept and now seen
    EXPECT_DOUBLE_EQ(mine.field("P").asFloat(), 10.0);
    mine.edit(); // read anew, the edit goes through
    mine.setValue("P", 99.5);
    mine.post();
    theirs.refresh();
    ASSERT_TRUE(theirs.findKey({"bc"}));
    EXPECT_DOUBLE_EQ(theirs.field("P").asFloat(), 99.5);
}

TEST_P(EngineBothTest, AutoIncrementKeysAndBlockedDeletion)
{
    createOrders();
    TableDef lines;
    lines.fileName = "lines.db";
    lines.fields = {intField("Order"), textField("Part", 10)};
    engine.createTable("diploma", lines);
    engine.setDependents("orders.db", {Dependency{"Id", "lines.db", "Order"}});
    View o(engine, def("Orders", "orders.db"));
    o.open();
    EXPECT_EQ(keys(o, "Id"), (QStringList{"1", "2", "3"}));
    View l(engine, def("Lines", "lines.db"));
    l.open();
    l.append();
    l.setValue("Order", 2);
    l.setValue("Part", "x");
    l.post();
    ASSERT_TRUE(o.locate("Id", 2));
    try {
        o.deleteRecord();
        FAIL() << "deleted an order that has lines";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::DeleteBlocked);
    }
    ASSERT_TRUE(o.locate("Id", 3));
    o.deleteRecord();
    EXPECT_EQ(keys(o, "Who"), (QStringList{"first", "second"}));
    o.append();
    o.setValue("Who", "fourth");
    o.post();
    EXPECT_EQ(o.field("Id").asInteger(), 4); // a deleted number is not given again
    // a set-based statement of a transaction reads back through either back end
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "orders.db"}});
    int count = 0;
    tx.rows(QString("SELECT \"Who\" FROM %1 WHERE \"Id\" >= ? ORDER BY \"Id\"").arg(tx.name("diploma", "orders.db")),
            {2}, [&](const RowReader& r) {
                EXPECT_EQ(r.value(0, FieldType::Text).toString(), count == 0 ? "second" : "fourth");
                ++count;
                return true;
            });
    EXPECT_EQ(count, 2);
    tx.exec(QString("UPDATE %1 SET \"Who\" = ? WHERE \"Id\" = ?").arg(tx.name("diploma", "orders.db")), {"changed", 1});
    EXPECT_EQ(tx.changes(), 1);
    tx.commit();
    ASSERT_TRUE(o.locate("Id", 1));
    EXPECT_EQ(o.value("Who").toString(), "changed");
}

// A cursor walk inside a unit reads rows ahead in batches; a row changed after it was read ahead (by
// another view of the table, by a statement of the unit, by the walking view itself) or deleted is seen
// as it is now, both while the walk goes on and when it comes back.
TEST_P(EngineBothTest, CursorWalkInAUnitSeesEveryChangeMadeAfterItsReadAhead)
{
    // filled in key order (the rows read ahead are one range of the file) and interleaved (they are not)
    for (const bool interleaved : {false, true}) {
        SCOPED_TRACE(interleaved ? "filled interleaved" : "filled in key order");
        const QString file = interleaved ? "walk2.db" : "walk1.db";
        TableDef t;
        t.fileName = file;
        t.fields = {intField("K").req(), intField("V")};
        t.indexes = {IndexDef{{}, {"K"}, true, false}};
        engine.createTable("diploma", t);
        constexpr int rows = 300; // more than one batch read ahead
        View w(engine, def("Walk", file));
        View other(engine, def("Other", file));
        w.open();
        other.open();
        {
            Transaction fill(engine, QList<Transaction::Table>{{"diploma", file}});
            for (int i = 0; i < rows; ++i) {
                const int k = interleaved ? (i < rows / 2 ? 2 * i + 1 : 2 * (i - rows / 2) + 2) : i + 1;
                w.append();
                w.setValue("K", k);
                w.setValue("V", k);
                w.post();
            }
            fill.commit();
        }
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", file}});
        const QString name = tx.name("diploma", file);
        QMap<int, int> seen; // K -> V as the walk found it
        w.first();
        seen[w.field("K").asInteger()] = w.field("V").asInteger();
        w.next();
        seen[w.field("K").asInteger()] = w.field("V").asInteger(); // the rows after it are read ahead now
        ASSERT_TRUE(other.findKey({5}));
        other.edit();
        other.setValue("V", 5000);
        other.post();
        tx.exec(QString("UPDATE %1 SET \"V\" = 6000 WHERE \"K\" = 6").arg(name));
        tx.exec(QString("DELETE FROM %1 WHERE \"K\" = 10").arg(name));
        tx.exec(QString("UPDATE %1 SET \"V\" = 200000 WHERE \"K\" = 200").arg(name)); // in a later batch
        for (w.next(); !w.eof(); w.next()) {
            const int k = w.field("K").asInteger();
            seen[k] = w.field("V").asInteger();
            w.edit();
            w.setValue("V", seen[k] + 1000000);
            w.post();
            if (k == 150) { // back over rows the walk itself changed, then on
                w.prior();
                EXPECT_EQ(w.field("V").asInteger(), 149 + 1000000);
                w.next();
                EXPECT_EQ(w.field("V").asInteger(), 150 + 1000000);
            }
            if (k == 100) { // another view changes a row read ahead and not reached yet
                ASSERT_TRUE(other.findKey({120}));
                other.edit();
                other.setValue("V", 120000);
                other.post();
            }
        }
        QMap<int, int> expected;
        for (int k = 1; k <= rows; ++k)
            if (k != 10)
                expected[k] = k == 5 ? 5000 : k == 6 ? 6000 : k == 120 ? 120000 : k == 200 ? 200000 : k;
        EXPECT_EQ(seen, expected);
        // walked again in the unit and after it, every row shows the walk's own change
        for (int pass = 0; pass < 2; ++pass) {
            QMap<int, int> now;
            for (w.first(); !w.eof(); w.next())
                now[w.field("K").asInteger()] = w.field("V").asInteger();
            QMap<int, int> want = expected;
            for (auto it = want.begin(); it != want.end(); ++it)
                if (it.key() > 2)
                    it.value() += 1000000;
            EXPECT_EQ(now, want) << "pass " << pass;
            if (pass == 0)
                tx.commit();
        }
    }
}

// A number taken ahead for a row (an order's number) follows the table's own numbering: one above the
// highest ever given, the same sequence that an insert without a number draws from.
TEST_P(EngineBothTest, NumbersTakenAheadFollowTheTablesNumbering)
{
    createOrders();
    View o(engine, def("Orders", "orders.db"));
    o.open();
    ASSERT_TRUE(o.locate("Id", 3));
    o.deleteRecord(); // a deleted number is not taken again
    const auto take = [&](const QString& who, bool keep) {
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "orders.db"}});
        const qint64 n = tx.nextNumber("diploma", "orders.db");
        tx.exec(QString("INSERT INTO %1 (\"Id\", \"Who\") VALUES (?, ?)").arg(tx.name("diploma", "orders.db")), {n, who});
        if (keep)
            tx.commit();
        return n;
    };
    EXPECT_EQ(take("fourth", true), 4);
    o.append(); // an insert without a number goes on after the taken one
    o.setValue("Who", "fifth");
    o.post();
    EXPECT_EQ(o.field("Id").asInteger(), 5);
    // a unit rolled back: the files give its number again, the server's sequence leaves a gap
    EXPECT_EQ(take("lost", false), 6);
    EXPECT_EQ(take("sixth", true), GetParam() == Backend::Files ? 6 : 7);
    o.refresh();
    EXPECT_EQ(keys(o, "Who"), (QStringList{"first", "second", "fourth", "fifth", "sixth"}));
    // a table without a numbering field has no number to take
    TableDef plain;
    plain.fileName = "plain.db";
    plain.fields = {intField("n")};
    engine.createTable("diploma", plain);
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "plain.db"}});
    EXPECT_THROW(tx.nextNumber("diploma", "plain.db"), EngineError);
}

// Seats on one server: the tables a seat keeps for itself live in schemas of its own, so a unit over them
// and the shared tables is one server transaction, and no other seat sees them.
TEST_F(EngineTest, SeatTablesAreTheSeatsOwnAndJoinUnitsWithTheSharedOnes)
{
    if (qEnvironmentVariableIsEmpty("DV_PG_TEST_URI"))
        GTEST_SKIP() << test::kNoServerMessage;
    test::ServerDatabase db;
    const auto own = [](const QString&, const QString& file) { return file.startsWith("work", Qt::CaseInsensitive); };
    const auto seat = [&](int n) {
        auto e = std::make_unique<Engine>();
        e->setLocation("diploma", dir.path());
        e->setLocation("data", dir.path());
        e->setServer(db.uri());
        e->setSeat(n, own);
        return e;
    };
    auto a = seat(1), b = seat(2);
    TableDef shared;
    shared.fileName = "shared.db";
    shared.fields = {intField("n")};
    a->createTable("diploma", shared);
    TableDef work;
    work.fileName = "work.db";
    work.fields = {intField("n")};
    a->createTable("diploma", work);
    b->createTable("diploma", work);
    EXPECT_EQ(a->serverSchema("diploma", "work.db"), "seat1_diploma");
    EXPECT_EQ(a->serverSchema("data", "work.db"), "seat1_diploma"); // the stock location in the same folder
    EXPECT_EQ(b->serverSchema("diploma", "shared.db"), "diploma");
    const auto count = [](Engine& e, const QString& location, const QString& file) {
        int n = 0;
        e.table(location, file)->query(QString("SELECT count(*) FROM %1").arg(e.table(location, file)->qualifiedName()),
                                       {}, [&](const RowReader& r) {
                                           n = int(r.int64(0));
                                           return false;
                                       });
        return n;
    };
    for (const bool keep : {false, true}) {
        Transaction tx(*a, QList<Transaction::Table>{{"diploma", "work.db"}, {"diploma", "shared.db"}});
        tx.exec(QString("INSERT INTO %1 (n) VALUES (1)").arg(tx.name("diploma", "work.db")));
        tx.exec(QString("INSERT INTO %1 (n) SELECT n FROM %2").arg(tx.name("diploma", "shared.db"), tx.name("diploma", "work.db")));
        if (keep)
            tx.commit();
    }
    EXPECT_EQ(count(*a, "diploma", "work.db"), 1);
    EXPECT_EQ(count(*a, "data", "work.db"), 1);
    EXPECT_EQ(count(*a, "diploma", "shared.db"), 1);
    EXPECT_EQ(count(*b, "diploma", "shared.db"), 1); // the shared table is the same for both seats
    EXPECT_EQ(count(*b, "diploma", "work.db"), 0);   // the other seat's working table is its own
    // a table path names the seat's schema and leads back to the same table
    EXPECT_EQ(a->tableAt(a->tablePath("diploma", "work.db")), a->table("diploma", "work.db"));

    // an exclusive view of a shared table keeps no other seat out; of a seat's own table it keeps out
    // another program of the same seat, as a file's lock does
    View heldShared(*a, def("Shared", "shared.db", true));
    heldShared.open();
    View otherShared(*b, def("Shared", "shared.db", true));
    EXPECT_NO_THROW(otherShared.open());
    View heldWork(*a, def("Work", "work.db", true));
    heldWork.open();
    View otherSeatsWork(*b, def("Work", "work.db", true));
    EXPECT_NO_THROW(otherSeatsWork.open());
    auto sameSeat = seat(1);
    View sameSeatsWork(*sameSeat, def("Work", "work.db", true));
    EXPECT_THROW(sameSeatsWork.open(), EngineError);

    // a unit that would mix a file with a server table is refused, naming the file
    Engine mixed;
    mixed.setLocation("diploma", dir.path());
    mixed.setServer(db.uri(), [](const QString&, const QString& file) { return file != "local.db"; });
    TableDef local;
    local.fileName = "local.db";
    local.fields = {intField("n")};
    mixed.createTable("diploma", local);
    try {
        Transaction tx(mixed, QList<Transaction::Table>{{"diploma", "local.db"}, {"diploma", "shared.db"}});
        FAIL() << "a unit mixed a file and a server table";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.text().contains("local.db is a file of this seat")) << e.text().toStdString();
    }
}

TEST_F(EngineTest, ExclusiveTableRefusesAnotherProcessAtOnce)
{
    createParts();
    QProcess child;
    child.start(ENGINE_CHILD, {"lock", dir.path(), "parts.db"});
    ASSERT_TRUE(child.waitForReadyRead(10000));
    ASSERT_EQ(child.readLine().trimmed(), "locked");
    View v(engine, def("Parts", "parts.db"));
    try {
        v.open();
        FAIL() << "opened a table that another program holds";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.code(), EngineError::TableBusy);
        EXPECT_TRUE(e.text().contains("parts.db", Qt::CaseInsensitive));
    }
    child.kill();
    child.waitForFinished();
    v.open(); // free again once the holder is gone
    EXPECT_EQ(v.recordCount(), 5);
}

TEST_F(EngineTest, KilledMultiFileCommitLeavesEveryFileConsistent)
{
    for (const QString f : {"a.db", "b.db", "c.db"}) {
        TableDef t;
        t.fileName = f;
        t.fields = {intField("n")};
        engine.createTable("diploma", t);
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", f}});
        tx.exec(QString("INSERT INTO %1 (n) VALUES (0)").arg(tx.name("diploma", f)));
        tx.commit();
    }
    engine.releaseUnused();
    auto* rng = QRandomGenerator::global();
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.start(ENGINE_CHILD, {"commitloop", dir.path()});
        ASSERT_TRUE(child.waitForReadyRead(10000));
        QThread::msleep(20 + rng->bounded(150));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();
        // each file: row count and sum; the three must agree
        QList<QPair<qint64, qint64>> states;
        Engine fresh;
        fresh.setLocation("diploma", dir.path());
        for (const QString f : {"a.db", "b.db", "c.db"}) {
            auto t = fresh.table("diploma", f);
            qint64 count = 0, sum = 0;
            t->exec(QString("SELECT count(*), total(n) FROM %1").arg(t->qualifiedName()), {}, [&](sqlite3_stmt* st) {
                count = sqlite3_column_int64(st, 0);
                sum = qint64(sqlite3_column_double(st, 1));
                return false;
            });
            states.append({count, sum});
        }
        EXPECT_EQ(states[0], states[1]) << "round " << round;
        EXPECT_EQ(states[1], states[2]) << "round " << round;
    }
}

// What the engine keeps open between operations (table objects, transaction connections) must never
// serve a file that has since been replaced, changed its layout, or been deleted and made anew.
TEST_F(EngineTest, WorkAfterAFileIsReplacedReachesTheNewFile)
{
    TableDef t;
    t.fields = {intField("n")};
    for (const QString f : {"a.db", "b.db"}) {
        t.fileName = f;
        engine.createTable("diploma", t);
    }
    const QList<Transaction::Table> both{{"diploma", "a.db"}, {"diploma", "b.db"}};
    auto insert = [&](int n) {
        Transaction tx(engine, both);
        tx.exec(QString("INSERT INTO %1 (n) VALUES (?)").arg(tx.name("diploma", "a.db")), {n});
        tx.exec(QString("INSERT INTO %1 (n) VALUES (?)").arg(tx.name("diploma", "b.db")), {n});
        tx.commit();
    };
    auto sumOf = [&](const QString& file) {
        qint64 sum = -1;
        Transaction tx(engine, both);
        tx.query(QString("SELECT total(n) FROM %1").arg(tx.name("diploma", file)), {}, [&](sqlite3_stmt* st) {
            sum = qint64(sqlite3_column_double(st, 0));
            return false;
        });
        tx.commit();
        return sum;
    };
    // a file of the same layout made elsewhere, holding 42
    QTemporaryDir other;
    Engine elsewhere;
    elsewhere.setLocation("diploma", other.path());
    t.fileName = "a.db";
    elsewhere.createTable("diploma", t);
    {
        Transaction tx(elsewhere, QList<Transaction::Table>{{"diploma", "a.db"}});
        tx.exec(QString("INSERT INTO %1 (n) VALUES (42)").arg(tx.name("diploma", "a.db")));
        tx.commit();
    }
    elsewhere.releaseUnused();

    insert(1);
    EXPECT_EQ(sumOf("a.db"), 1);
    // swapped behind the engine's back, as another program would (rename over the file)
    ASSERT_EQ(::rename(QFile::encodeName(other.filePath("a.db")).constData(),
                       QFile::encodeName(dir.filePath("a.db")).constData()), 0);
    EXPECT_EQ(sumOf("a.db"), 42);
    insert(2);
    {
        View a(engine, def("A", "a.db"));
        a.open();
        EXPECT_EQ(a.recordCount(), 2); // 42 and 2: the write reached the new file
    }
    EXPECT_EQ(sumOf("b.db"), 3);

    // deleted and made anew through the engine: nothing kept stands in the way or survives
    engine.deleteTable("diploma", "a.db");
    engine.createTable("diploma", t);
    EXPECT_EQ(sumOf("a.db"), 0);
    insert(5);
    engine.createTable("diploma", t, true); // replaced
    EXPECT_EQ(sumOf("a.db"), 0);

    // another connection changes the layout: the table is read anew
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("a.db")).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE a ADD COLUMN extra INTEGER", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_GE(engine.table("diploma", "a.db")->columnIndex("extra"), 0);
}

TEST_F(EngineTest, TemporaryTablesAndPragmasDoNotOutliveTheirTransaction)
{
    TableDef t;
    t.fileName = "a.db";
    t.fields = {intField("n")};
    engine.createTable("diploma", t);
    for (int round = 0; round < 2; ++round) {
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "a.db"}});
        tx.exec("PRAGMA main.cache_size = -1024");
        EXPECT_NO_THROW(tx.exec("CREATE TEMP TABLE scratch (k TEXT)")) << "round " << round;
        tx.commit();
    }
}

// dv_trim and dv_text give what the built-in expressions they stand for give, on every kind of value a
// delivered text column can hold: white space of every kind at either end and inside, several-byte
// characters at the cut, numbers, blobs, NULL, nothing left, a NUL inside.
TEST_F(EngineTest, TextFunctionsGiveWhatTheBuiltInExpressionsGive)
{
    TableDef t;
    t.fileName = "texts.db";
    t.fields = {intField("n")};
    engine.createTable("diploma", t);
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "texts.db"}});
    tx.exec("CREATE TEMP TABLE v (x)");
    tx.exec("INSERT INTO temp.v VALUES ('abc'), ('  abc  '), (char(9,10,11,12,13) || 'a b' || char(13,10)),"
            " ('   '), (''), (NULL), (42), (-1.5), (x'2061620a'), (' árvíztűrő tükörfúrógép '), ('日本語テキスト'),"
            " (char(160) || 'nbsp' || char(160)), ('ab' || char(0) || 'cd'), (char(8) || 'x' || char(14)),"
            " ('ÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁÁ'), (' x'), ('x ')");
    const QString builtInTrim = "trim(x, ' '||char(9,10,11,12,13))";
    int rows = 0;
    for (int width : {0, 1, 2, 3, 5, 20}) {
        const QString builtInText =
            width > 0 ? QString("NULLIF(substr(%1, 1, %2), '')").arg(builtInTrim).arg(width) : QString("NULLIF(%1, '')").arg(builtInTrim);
        tx.rows(QString("SELECT quote(x), quote(dv_trim(x)), quote(%1), quote(dv_text(x, %2)), quote(%3) FROM temp.v")
                    .arg(builtInTrim)
                    .arg(width)
                    .arg(builtInText),
                {}, [&](const RowReader& row) {
                    ++rows;
                    EXPECT_EQ(row.text(1), row.text(2)) << "dv_trim(" << qPrintable(row.text(0)) << ")";
                    EXPECT_EQ(row.text(3), row.text(4)) << "dv_text(" << qPrintable(row.text(0)) << ", " << width << ")";
                    return true;
                });
    }
    EXPECT_EQ(rows, 6 * 17);
    tx.commit();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, EngineBothTest, ::testing::Values(Backend::Files, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param == Backend::Files ? "Files" : "Server");
                         });
