// The spreadsheet imports of master data at a seat of a PostgreSQL server write into the server: prices and
// weights updated from the office's workbooks at one seat are the price list every seat reads, and customers
// imported at one seat are seen at the other, with the import's work table the seat's own.
#include "tests/support/cliseat.h"
#include "tests/support/serverdatabase.h"

#include "data/spreadsheet/xlswriter.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using Seat = test::CliSeat;
using test::CliRun;

using test::count;

// A workbook in the seat's folder `text` with one sheet "import": a header row, then the rows.
void writeImportSheet(const Seat& seat, const QString& file, const QStringList& header,
                      const QList<QVariantList>& rows)
{
    QDir().mkpath(seat.folder() + "/text");
    XlsWriter w;
    const int s = w.addSheet("import");
    for (int c = 0; c < header.size(); ++c)
        w.setText(s, 0, c, header[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.setValue(s, r + 1, c, rows[r][c]);
    w.save(seat.folder() + "/text/" + file);
}

// The fields of a part's row in the price list as a seat dumps it.
QStringList partRow(const Seat& seat, const QString& part)
{
    for (const QString& line : seat.cli({"dump", "arlista"}).out.split('\n'))
        if (line.section(';', 0, 0) == part)
            return line.split(';');
    return {};
}

using SeatImports = test::ServerTestCase;

TEST_F(SeatImports, PriceAndWeightUpdatesAtOneSeatAreThePriceListOfEverySeat)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    const QStringList lines = b.cli({"dump", "arlista"}).out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2);
    const QStringList header = lines[0].split(';');
    const int preis = int(header.indexOf("PREIS")), weight = int(header.indexOf("Kpreis"));
    ASSERT_GE(preis, 0);
    ASSERT_GE(weight, 0);
    const QString part = lines[1].section(';', 0, 0);
    const QStringList before = partRow(b, part);
    const QString group = before.value(int(header.indexOf("Grupp")));

    writeImportSheet(a, "ar.xls", {"BSNR", "ar", "grupp"}, {{part, 123.45, group.toInt()}});
    const CliRun prices = a.cli({"update-prices"});
    ASSERT_EQ(prices.code, 0) << prices.err.toStdString() << prices.out.toStdString();
    EXPECT_TRUE(prices.out.contains("1 ár frissítve")) << prices.out.toStdString();
    EXPECT_EQ(partRow(b, part).value(preis), "123.45") << "seat B reads the price seat A updated";

    writeImportSheet(a, "suly.xls", {"BSNR", "suly"}, {{part, 7.5}});
    const CliRun weights = a.cli({"update-weights"});
    ASSERT_EQ(weights.code, 0) << weights.err.toStdString() << weights.out.toStdString();
    EXPECT_EQ(partRow(b, part).value(weight), "7.5") << "seat B reads the weight seat A updated";
}

// A sheet copied into a new table of the data folder at one seat is a table of the server, which the other
// seat reads; a second copy under the same name is refused, as on files.
TEST_F(SeatImports, ASheetCopiedIntoANewTableAtOneSeatIsReadAtTheOther)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    writeImportSheet(a, "proba.xls", {"Kod", "Nev"}, {{1, "elso"}, {2, "masodik"}});
    const QString workbook = a.folder() + "/text/proba.xls";
    const CliRun copied = a.cli({"import-xls", workbook, "import", "proba.db"});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString() << copied.out.toStdString();
    const CliRun read = b.cli({"dump", "proba"});
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    EXPECT_EQ(read.out.split('\n', Qt::SkipEmptyParts).mid(1), (QStringList{"1;elso", "2;masodik"})) << read.out.toStdString();
    const CliRun again = a.cli({"import-xls", workbook, "import", "proba.db"});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains("already exists")) << again.err.toStdString();
    EXPECT_EQ(b.cli({"dump", "proba"}).out, read.out);
}

TEST_F(SeatImports, CustomersImportedAtOneSeatAreSeenAtTheOtherThroughTheSeatsOwnWorkTable)
{
    Seat a, b;
    ASSERT_EQ(a.cli({"init", a.folder(), "--server", db->uri()}).code, 0);
    ASSERT_EQ(b.cli({"init", b.folder(), "--server", db->uri()}).code, 0);
    writeImportSheet(a, "vevo.xls", {"vevokod", "vevonev", "varos"}, {{"98765", "Uj Ablak Kft.", "Szeged"}});
    writeImportSheet(b, "vevo.xls", {"vevokod", "vevonev", "varos"}, {{"98766", "Masik Ablak Kft.", "Pecs"}});
    for (const Seat* seat : {&a, &b}) {
        const CliRun r = seat->cli({"customers-import"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    }
    for (const Seat* seat : {&a, &b}) {
        const QString customers = seat->cli({"dump", "vevo"}).out;
        EXPECT_TRUE(customers.contains("98765;Uj Ablak Kft.")) << customers.toStdString();
        EXPECT_TRUE(customers.contains("98766;Masik Ablak Kft.")) << customers.toStdString();
    }
    // each seat's sheet went through a work table of its own, not one the seats share
    ServerConnection server(db->uri());
    EXPECT_EQ(count(server, "SELECT count(*) FROM public.dv_catalog WHERE file = 'vevo1.db' AND location = 'diploma'"), 0);
    EXPECT_EQ(count(server, "SELECT count(*) FROM seat1_diploma.\"vevo1.db\""), 1);
    EXPECT_EQ(count(server, "SELECT count(*) FROM seat2_diploma.\"vevo1.db\""), 1);
}

} // namespace
