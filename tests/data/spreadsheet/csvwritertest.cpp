/*
 * Checks CsvWriter. The static line() joins fields with a given separator and quotes a field only
 * when it holds that separator, a double quote or a line break. writeRow appends a row ended by
 * CRLF to a QIODevice and returns false once the device is closed.
 */
#include "data/spreadsheet/csvwriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace dv;

// One parameter set: fields joined with separator must give exactly line.
struct CsvCase {
    const char* name;
    QStringList fields;
    char separator;
    const char* line;
};

// Lets gtest show a failing case by its name.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

class CsvWriterLine : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvWriterLine, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(CsvWriter::line(GetParam().fields, QLatin1Char(GetParam().separator)), QString::fromUtf8(GetParam().line));
}

// The last argument names each test instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvWriterLine,
    ::testing::Values(
        CsvCase{"plain", {"Kilincs", "1", "1000001", "3"}, ';', "Kilincs;1;1000001;3"},
        CsvCase{"separator_in_text", {"Semikolon; Kft.", "x"}, ';', "\"Semikolon; Kft.\";x"},
        CsvCase{"comma_only_matters_for_comma", {"1,5", "a;b"}, ',', "\"1,5\",a;b"},
        CsvCase{"quote_doubled", {"12\" zár", "x"}, ';', "\"12\"\" zár\";x"},
        CsvCase{"line_breaks", {"két\nsor", "cr\rx"}, ';', "\"két\nsor\";\"cr\rx\""},
        CsvCase{"empty_fields_kept", {"", "db", ""}, ';', ";db;"}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(CsvWriter, WritesRowsWithTheirOwnSeparator)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // ',' becomes the writer's default separator, and a single row may still pass its own.
    CsvWriter csv(&buffer, QLatin1Char(','));
    EXPECT_TRUE(csv.writeRow({"Naziv", "K.up."}, QLatin1Char(';'))); // the header always uses ';'
    EXPECT_TRUE(csv.writeRow({QStringLiteral("Kilincs, fehér"), "1"}));
    // The comma inside the second row's first field forces quotes there; the header needs none.
    EXPECT_EQ(QString::fromUtf8(buffer.data()), QStringLiteral("Naziv;K.up.\r\n\"Kilincs, fehér\",1\r\n"));
    buffer.close();
    EXPECT_FALSE(csv.writeRow({"x"})); // a closed device is reported
}
