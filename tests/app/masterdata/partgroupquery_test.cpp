/*
 * Tests PartGroupQuery in two layers. The parameterized GroupQueryBuild cases check only the WHERE
 * text that build makes from a request of up to three field/operator/value lines joined by two
 * logic boxes. The GroupQueryRun tests run requests against the installed master data and compare
 * the rows with counts taken by walking Tblarlista directly. Lines and logic are given as indexes
 * into the query's caption lists, so a mistyped caption here becomes -1 rather than a compile
 * error. Values always appear as ? placeholders, and the tests with quotes and SQL fragments check
 * that typed text never alters the statement or the data.
 */
#include "tests/app/masterdata/masterdatatestbase.h"
#include "masterdata/partgroupquery.h"

using namespace dv;

namespace {

using Q = PartGroupQuery;

// Each helper turns a caption into its position in the query's caption list; indexOf gives -1 for
// a caption the list does not hold.
int field(const char* caption) { return Q::fieldCaptions().indexOf(QString::fromUtf8(caption)); }
int op(const char* caption) { return Q::operatorCaptions().indexOf(QString::fromUtf8(caption)); }
int logic(const char* caption) { return Q::logicCaptions().indexOf(QString::fromUtf8(caption)); }

// Fills lines from index 0 in the order given and leaves later lines default, so the caller must
// pass no more conditions than Request::lines holds. Logic values default to -1, a box with
// nothing chosen; the empty logic box case shows that two lines joined by such a box make build
// fail.
Q::Request request(std::initializer_list<Q::Condition> lines, int l1 = -1, int l2 = -1)
{
    Q::Request r;
    int i = 0;
    for (const Q::Condition& c : lines)
        r.lines[i++] = c;
    r.logic[0] = l1;
    r.logic[1] = l2;
    return r;
}

// One row of the build table; where is compared exactly, so spacing, quoting and parentheses all
// matter.
struct BuildCase {
    const char* name;
    Q::Request request;
    const char* where; // nullptr: the request cannot run
};

class GroupQueryBuild : public ::testing::TestWithParam<BuildCase> {};
TEST_P(GroupQueryBuild, StatementComesFromTheListsOnly)
{
    const auto s = Q::build(GetParam().request);
    // A null expectation means build must return no statement at all, which differs from a
    // statement with an empty WHERE.
    if (!GetParam().where) {
        EXPECT_FALSE(s.has_value());
        return;
    }
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->where, QString::fromUtf8(GetParam().where));
}

// Shared conditions for the cases below; their captions reach columns under both the a and c table
// aliases seen in the expected text.
const Q::Condition g12{field("Produkt Gruppe"), op("="), "12"};
const Q::Condition bsnrLike{field("BSNR kód (rövid)"), op("Like"), "18%"};
const Q::Condition wgNot{field("Waren Gruppe"), op("<>"), "1"};

// A dash in a logic box ends the request there, so later lines are ignored even when the next box
// holds AND. OR followed by AND brackets the first two, as in ((g12) OR (bsnr)) AND (wg), while
// two equal words give a flat left-to-right chain. A group value that is not a whole number, or
// Like on the group, rejects the whole request. A line without a field or with an empty value adds
// nothing, giving the same empty WHERE as an empty request.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupQueryBuild,
    ::testing::Values(
        BuildCase{"nothing chosen", Q::Request{}, ""},
        BuildCase{"group alone", request({g12}, logic("-"), logic("-")), "(a.\"Grupp\" = ?)"},
        BuildCase{"dash ends", request({g12, bsnrLike, wgNot}, logic("-"), logic("AND")), "(a.\"Grupp\" = ?)"},
        BuildCase{"or then and groups the first two", request({g12, bsnrLike, wgNot}, logic("OR"), logic("AND")),
                  "((a.\"Grupp\" = ?) OR (a.\"BSNR\" LIKE ? ESCAPE '\\')) AND (c.\"WG\" <> ?)"},
        BuildCase{"equal words left to right", request({g12, bsnrLike, wgNot}, logic("OR"), logic("OR")),
                  "(a.\"Grupp\" = ?) OR (a.\"BSNR\" LIKE ? ESCAPE '\\') OR (c.\"WG\" <> ?)"},
        BuildCase{"empty logic box fails", request({g12, bsnrLike}), nullptr},
        BuildCase{"group must be a whole number", request({{field("Produkt Gruppe"), op("="), "12 OR 1=1"}}),
                  nullptr},
        BuildCase{"no pattern on a group", request({{field("Produkt Gruppe"), op("Like"), "1%"}}), nullptr},
        BuildCase{"no field means no condition", request({{field("Nics szűrés"), op("="), "x"}}), ""},
        BuildCase{"empty value means no condition", request({{field("Produkt Gruppe"), op("="), ""}}), ""}),
    [](const auto& info) {
        QString n = QString::fromUtf8(info.param.name);
        // gtest accepts only letters, digits and underscores in parameter names, so the spaces of
        // the case names are replaced.
        n.replace(' ', '_');
        return n.toStdString();
    });

class GroupQueryRun : public MasterDataTest {
protected:
    // Counts matching Tblarlista rows through the fixture's count, giving an expected size that
    // does not depend on the query's SQL.
    int partsWhere(const std::function<bool(View&)>& pred) { return count("Tblarlista", pred); }
};

TEST_F(GroupQueryRun, GroupAloneSelectsThatGroupOnly)
{
    PartGroupQuery q(engine);
    const auto rows = q.run(request({g12}, logic("-"), logic("-")));
    ASSERT_TRUE(rows.has_value());
    // Sizes must match and the list must not be empty, so missing group 12 data fails the test
    // instead of passing on two zeros.
    EXPECT_EQ(rows->size(), partsWhere([](View& v) { return v.value("Grupp").toInt() == 12; }));
    EXPECT_FALSE(rows->isEmpty());
    for (const auto& r : *rows)
        EXPECT_EQ(r.grupp, 12);
}

TEST_F(GroupQueryRun, OrThenAndGroupsTheFirstTwoLines)
{
    // (group 12 OR group 2) AND BSNR not like '35%'
    PartGroupQuery q(engine);
    const auto rows = q.run(request({g12, {field("Produkt Gruppe"), op("="), "2"},
                                     {field("BSNR kód (rövid)"), op("Not Like"), "35%"}},
                                    logic("OR"), logic("AND")));
    ASSERT_TRUE(rows.has_value());
    // Recomputes the filter in C++: group 12 or 2, and a BSNR not starting with 35, which is what
    // Not Like '35%' keeps.
    const int expected = partsWhere([](View& v) {
        const int g = v.value("Grupp").toInt();
        return (g == 12 || g == 2) && !v.value("BSNR").toString().startsWith("35");
    });
    EXPECT_EQ(rows->size(), expected);
    for (const auto& r : *rows)
        EXPECT_TRUE(r.grupp == 12 || r.grupp == 2);
}

TEST_F(GroupQueryRun, TypedSqlOrQuotesSelectNothingAndChangeNothing)
{
    const int before = partsWhere([](View&) { return true; });
    PartGroupQuery q(engine);
    // Each value is tried with both = and Like, and none may match a part or change the table; the
    // test expects even the underscore value to match nothing under Like.
    const QStringList values{"x' OR '1'='1", "'; DELETE FROM arlista; --", "%' OR 1=1 --", "1801000\"", "_801000"};
    for (const QString& v : values) {
        for (const char* o : {"=", "Like"}) {
            const auto rows = q.run(request({{field("BSNR kód (rövid)"), op(o), v}}, logic("-"), logic("-")));
            ASSERT_TRUE(rows.has_value()) << v.toStdString();
            EXPECT_TRUE(rows->isEmpty()) << v.toStdString() << " " << o;
        }
    }
    // A group value with trailing SQL fails validation, so run returns no result rather than an
    // empty list.
    EXPECT_FALSE(q.run(request({{field("Produkt Gruppe"), op("="), "12; DROP TABLE csoport"}})).has_value());
    EXPECT_EQ(partsWhere([](View&) { return true; }), before);
    // the pattern sign still works
    const auto like = q.run(request({{field("BSNR kód (rövid)"), op("Like"), "1801%"}}, logic("-")));
    ASSERT_TRUE(like.has_value());
    EXPECT_EQ(like->size(), partsWhere([](View& v) { return v.value("BSNR").toString().startsWith("1801"); }));
}

TEST_F(GroupQueryRun, FirstSelectListsEveryPartWithAGroup)
{
    PartGroupQuery q(engine);
    // An empty request still runs a select; the upper bound is every Tblarlista row, since each
    // result row is one part.
    const auto rows = q.run(Q::Request{});
    ASSERT_TRUE(rows.has_value());
    EXPECT_GT(rows->size(), 0);
    EXPECT_LE(rows->size(), partsWhere([](View&) { return true; }));
}

TEST_F(GroupQueryRun, PrintingFillsThePartialSummaryWithOneOfEach)
{
    // An old row goes in first so the test can prove fillPartialSummary replaces the table's
    // content rather than adding to it.
    addRow("Tblreszossz", {{"BSNR", "OLD0001"}, {"Darab", 4}});
    PartGroupQuery q(engine);
    const auto rows = q.run(request({g12}, logic("-")));
    ASSERT_TRUE(rows.has_value());
    QList<int> progress;
    // Every progress value is recorded; the test checks that at least one came and that the last
    // is 100.
    q.fillPartialSummary(*rows, [&](int p) { progress.append(p); });
    View& r = open("Tblreszossz");
    // refresh makes the view read what fillPartialSummary wrote before the rows are counted.
    r.refresh();
    EXPECT_EQ(r.recordCount(), rows->size());
    for (r.first(); !r.eof(); r.next())
        EXPECT_EQ(r.value("Darab").toInt(), 1);
    EXPECT_FALSE(r.locate("BSNR", "OLD0001"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
}

} // namespace
