/*
 * Google Test checks of the customer list on an installed data set. They cover the CSV export
 * (BOM, CRLF, semicolon-separated, ten columns, current sort order) and moving to the nearest code
 * or name. They also cover importing the customers workbook merged by numeric code, deletion
 * guarded by a confirmation and by saved orders, and the code normalisation used for matching.
 */
#include "conditions/customerlist.h"
#include "tests/app/conditions/customerstestsupport.h"

#include "data/csv.h"
#include "tests/support/fixture.h"

#include <QFile>

using namespace dv;

namespace {

class CustomerListTest : public InstalledTest
{
protected:
    // Exports go to the fixture's temporary folder, so exported() can find and read the file
    // there.
    void SetUp() override
    {
        InstalledTest::SetUp();
        list = std::make_unique<CustomerList>(*dm, messages, paths);
        list->exportFolder = dir.path();
    }
    // Each export is checked for the three-byte UTF-8 byte order mark and CRLF line ends. The
    // carriage returns are then stripped so csv::parse sees plain line breaks.
    QList<QStringList> exported()
    {
        const QString path = list->exportCsv();
        EXPECT_FALSE(path.isEmpty());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        QString text = QString::fromUtf8(bytes.mid(3));
        EXPECT_TRUE(text.contains("\r\n"));
        return csv::parse(text.remove('\r'), ';');
    }
    void putWorkbook()
    {
        // The import reads vevo.xls from the "text" folder, so the fixture workbook is copied
        // there.
        test::copyFixture("xls/named-ranges.xls", paths.file("text", "vevo.xls"));
    }
    std::unique_ptr<CustomerList> list;
};

TEST_F(CustomerListTest, ExportKeepsTenColumnsWhateverTheTextsHold)
{
    View& v = list->customers();
    v.first();
    v.edit();
    // A name holding the separator and quotes must come back as one field, and a null fax must
    // export as an empty field.
    v.setValue("Vevonev", "Semi; colon \"quoted\"");
    v.setValue("Fax", QVariant());
    v.setValue("ORV", 0.85);
    v.post();
    const QString code = v.value("Vevokod").toString();
    const QString orv = v.field("ORV").displayText();
    // The displayed ORV depends on the locale's decimal mark. The export is expected to write
    // exactly that display text.
    EXPECT_TRUE(orv == "0.85" || orv == "0,85");

    const QList<QStringList> rows = exported();
    ASSERT_EQ(rows.size(), 1 + v.recordCount());
    EXPECT_EQ(rows[0].join(';'),
              "Kunde Nr.;Kunde name;Postfach;Stadt;Straße;Telefon Nr.;Fax Nr.;Orv;Movaris;LM");
    for (const QStringList& r : rows) {
        // Rows that are entirely empty, such as one left by a final line break, are exempt from
        // the ten-column check.
        if (!r.join("").isEmpty()) {
            EXPECT_EQ(r.size(), 10) << r.join('|').toStdString();
        }
    }
    const QStringList* mine = nullptr;
    for (const QStringList& r : rows)
        if (r.value(0) == code) mine = &r;
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->at(1), "Semi; colon \"quoted\"");
    EXPECT_EQ(mine->at(6), "");
    EXPECT_EQ(mine->at(7), orv);
    EXPECT_EQ(mine->at(8), "1");
}

TEST_F(CustomerListTest, ExportFollowsTheChosenOrderAndReportsAFileItCannotWrite)
{
    // An empty name search switches the list to name order. The export must then list customers
    // sorted by name.
    list->seekName("");
    const QList<QStringList> rows = exported();
    QStringList names;
    for (int i = 1; i < rows.size(); ++i)
        names.append(rows[i].value(1));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // A folder that does not exist makes the file unwritable. exportCsv then returns an empty path
    // and shows the "file already open" message.
    list->exportFolder = dir.path() + "/missing/folder";
    EXPECT_TRUE(list->exportCsv().isEmpty());
    EXPECT_EQ(messages.last(), "A file már nyitott!\n        Kérem zárja be!");
}

TEST_F(CustomerListTest, SearchMovesToTheNearestCodeOrName)
{
    list->seekCode("1003");
    EXPECT_EQ(list->customers().value("Vevokod").toString(), "1003");
    list->seekName("Kov");
    EXPECT_TRUE(list->customers().value("Vevonev").toString().startsWith("Kov"));
}

TEST_F(CustomerListTest, ImportMergesByNumericCodeAndKeepsTelephoneAndFax)
{
    View& v = list->customers();
    // customer "123" exists with its own telephone and fax
    v.append();
    v.setValue("Vevokod", "123");
    v.setValue("Vevonev", "Old name");
    v.setValue("Tel", "555-1");
    v.setValue("Fax", "555-2");
    v.setValue("ORV", 0.5);
    v.post();
    const int before = v.recordCount();
    putWorkbook();

    // The import creates the vevo1.db table and reports completion. Rows matching by numeric code
    // replace name and address but keep the existing telephone, fax and ORV.
    ASSERT_TRUE(list->importWorkbook());
    EXPECT_TRUE(messages.shown().contains("Import ist koplet!"));
    EXPECT_TRUE(engine.tableExists("diploma", "vevo1.db"));

    // 123 and 1001 updated, 456 and 789 new
    EXPECT_EQ(v.recordCount(), before + 2);
    // No code is stored with leading zeros, so a sheet code like "00123" merges into customer
    // "123" instead of adding a row.
    EXPECT_EQ(scalar("vevo.db", "SELECT count(*) FROM %T WHERE Vevokod = '00123'"), 0);
    ASSERT_TRUE(v.locate("Vevokod", "123"));
    EXPECT_EQ(v.value("Vevonev").toString(), "Kovács és Társa Kft.");
    EXPECT_EQ(v.value("Varos").toString(), "Szeged");
    EXPECT_EQ(v.value("Isz").toString(), "6720");
    EXPECT_EQ(v.value("Utca").toString(), "Kárász utca 5.");
    EXPECT_EQ(v.value("Tel").toString(), "555-1");
    EXPECT_EQ(v.value("Fax").toString(), "555-2");
    EXPECT_DOUBLE_EQ(v.value("ORV").toDouble(), 0.5);
    ASSERT_TRUE(v.locate("Vevokod", "1001"));
    EXPECT_EQ(v.value("Vevonev").toString(), "Semikolon; Kft.");
    EXPECT_EQ(v.value("Tel").toString(), "024/555-120");
    ASSERT_TRUE(v.locate("Vevokod", "456"));
    EXPECT_EQ(v.value("Vevonev").toString(), "Petrović d.o.o.");
    // A new customer gets its LM from the sheet and an empty telephone.
    EXPECT_DOUBLE_EQ(v.value("LM").toDouble(), 1.0);
    EXPECT_TRUE(v.value("Tel").toString().isEmpty());

    // the same sheet again changes nothing more
    ASSERT_TRUE(list->importWorkbook());
    // A second import of the same sheet only updates, so the count stays at before + 2.
    EXPECT_EQ(v.recordCount(), before + 2);
}

TEST_F(CustomerListTest, ImportWithoutWorkbookChangesNothing)
{
    const qint64 before = scalar("vevo.db", "SELECT count(*) FROM %T");
    EXPECT_FALSE(list->importWorkbook());
    EXPECT_EQ(messages.shown(), QStringList{"Vevo.xls fehlen!"});
    EXPECT_EQ(scalar("vevo.db", "SELECT count(*) FROM %T"), before);
}

TEST_F(CustomerListTest, ImportOfAWorkbookWithoutTheRangeIsReported)
{
    test::copyFixture("xls/cell-types.xls", paths.file("text", "vevo.xls"));
    const qint64 before = scalar("vevo.db", "SELECT count(*) FROM %T");
    // A workbook lacking the expected range fails with its own message and adds no rows.
    EXPECT_FALSE(list->importWorkbook());
    EXPECT_EQ(messages.shown(), QStringList{"Fehler!! vevo.xls fehlen. "});
    EXPECT_EQ(scalar("vevo.db", "SELECT count(*) FROM %T"), before);
}

TEST_F(CustomerListTest, DeletingAsksAndKeepsACustomerWithSavedOrders)
{
    View& v = list->customers();
    View& headers = view("tblrkapcs");
    // A saved order header for 1001 in tblrkapcs makes that customer undeletable.
    headers.append();
    headers.setValue("Vevokod", "1001");
    headers.post();
    struct Case
    {
        const char* code;
        bool answer;
        bool gone;
        QStringList shown;
    };
    // Refusing the question keeps 1002. Confirming for 1001 shows the reference message and keeps
    // it. Confirming for 1002 deletes it.
    const QList<Case> cases{
        {"1002", false, false, {"Sigurno brisati?"}},
        {"1001", true, false, {"Sigurno brisati?", "Nem törölhető, hivatozási kapcsolat miatt!"}},
        {"1002", true, true, {"Sigurno brisati?"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(v.locate("Vevokod", c.code));
        messages.clear();
        messages.answer(c.answer);
        EXPECT_EQ(list->deleteCurrent(), c.gone) << c.code;
        EXPECT_EQ(messages.shown(), c.shown) << c.code;
        EXPECT_EQ(v.locate("Vevokod", c.code), !c.gone) << c.code;
    }
}

TEST(CustomerCode, ReadAsANumber)
{
    // Leading zeros and spaces go, "12.50" becomes "12.5", and text that is not a number or is
    // empty gives an empty code.
    const QList<QPair<QString, QString>> cases{{"00123", "123"},  {"123", "123"}, {" 42 ", "42"},
                                               {"12.50", "12.5"}, {"abc", ""},    {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CustomerList::normalCode(in), out) << in.toStdString();
}

} // namespace
