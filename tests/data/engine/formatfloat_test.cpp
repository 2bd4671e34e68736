/*
 * Parameterised test of dv::formatFloat: each MaskCase pairs a mask, a value and a decimal
 * separator with the exact string expected, and one test body runs the function on every case. The
 * cases cover required (0) and optional (#) digits, grouping, ';' sections, rounding, a quoted
 * literal and the report masks.
 */
#include "data/engine/formatfloat.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the table; every string is a literal, so the pointers stay valid for the whole run.
struct MaskCase
{
    const char* mask;
    double value;
    // Used only as the decimal separator; in every expected string, grouping comes out as a space,
    // whichever separator is given.
    char separator;
    const char* expected;
};

// Lets gtest name a failing case by its mask, value and expected text.
std::ostream& operator<<(std::ostream& os, const MaskCase& c)
{
    return os << '"' << c.mask << "\" " << c.value << " -> \"" << c.expected << '"';
}

class ReportFormatFloat : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(ReportFormatFloat, FormatsAsTheMaskReads)
{
    const MaskCase& c = GetParam();
    // The mask is decoded as UTF-8 and the separator as Latin-1, and the result is turned into
    // std::string so it compares directly with the expected C string.
    EXPECT_EQ(
        dv::formatFloat(QString::fromUtf8(c.mask), c.value, QChar::fromLatin1(c.separator)).toStdString(),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ReportFormatFloat,
    ::testing::Values(
        // The classic FormatFloat table: required and optional digits, sections, rounding half away from
        // zero.
        MaskCase{"0", 1234, '.', "1234"}, MaskCase{"0", -1234, '.', "-1234"}, MaskCase{"0", 0.5, '.', "1"},
        MaskCase{"0", 0, '.', "0"}, MaskCase{"0", 2.5, '.', "3"}, MaskCase{"0", -2.5, '.', "-3"},
        MaskCase{"0.00", 1234, '.', "1234.00"}, MaskCase{"0.00", 0.5, '.', "0.50"},
        MaskCase{"0.00", 0.125, '.', "0.13"}, MaskCase{"0.00", -0.001, '.', "0.00"},
        MaskCase{"#.##", 1234, '.', "1234"}, MaskCase{"#.##", 0.5, '.', ".5"}, MaskCase{"#.##", 0, '.', ""},
        MaskCase{"#,##0.00", 1234, '.', "1 234.00"}, MaskCase{"#,##0.00", -1234, '.', "-1 234.00"},
        MaskCase{"#,##0.00;(#,##0.00)", -1234, '.', "(1 234.00)"}, MaskCase{"#,##0.00;;Zero", 0, '.', "Zero"},
        MaskCase{"#,##0.00;;Zero", 5, '.', "5.00"},
        // The decimal form of the binary value decides: 12.345 is 12.3450000...06, 1.005 is 1.00499...
        MaskCase{"0.00", 12.345, '.', "12.35"}, MaskCase{"0.00", 1.005, '.', "1.00"},
        MaskCase{"0.0", 0.75, '.', "0.8"}, MaskCase{"0.0", 9.96, '.', "10.0"},
        MaskCase{"", 1234.5, ',', "1234,5"},
        // The masks of the reports, with the decimal separator of the settings.
        MaskCase{"### ##0.00", 1234.5, ',', "1 234,50"}, MaskCase{"### ##0.00", 12.5, ',', "12,50"},
        MaskCase{"### ##0.00", 0, ',', "0,00"}, MaskCase{"### ##0.00", -1234.5, ',', "-1 234,50"},
        MaskCase{"### ##0.00", 1234567.891, ',', "1 234 567,89"}, MaskCase{"### ##0.00", 2.675, '.', "2.67"},
        MaskCase{"### ##0.000", 1.5, ',', "1,500"}, MaskCase{"### ##0.000", 0.0005, ',', "0,001"},
        MaskCase{"# ### ###.00", 1234567.5, ',', "1 234 567,50"}, MaskCase{"# ### ###.00", 0.5, ',', ",50"},
        MaskCase{"# ### ###.00", 0, ',', ",00"}, MaskCase{"## ### ###", 1234567.5, ',', "1 234 568"},
        MaskCase{"## ### ###", 260, ',', "260"}, MaskCase{"## ### ###", 0, ',', ""},
        MaskCase{"## ### ###.##", 1234.567, ',', "1 234,57"},
        MaskCase{"## ### ###.##", 1234.5, ',', "1 234,5"}, MaskCase{"## ### ###.##", 0, ',', ""},
        MaskCase{"######", 10, ',', "10"}, MaskCase{"######", 1234567, ',', "1234567"},
        MaskCase{"######", 0, ',', ""}, MaskCase{"#.00", 0.5, ',', ",50"}, MaskCase{"#.00", 12, ',', "12,00"},
        MaskCase{"### ###0.##", 12345.5, ',', "12 345,5"}, MaskCase{"### ###0.##", 12, ',', "12"},
        MaskCase{"### ###0.##", 0, ',', "0"}, MaskCase{"### ###0", 1234, ',', "1 234"},
        MaskCase{"### ### ###", 1234567, ',', "1 234 567"}, MaskCase{"### ###", 999999.5, ',', "1 000 000"},
        MaskCase{"### ###", 7, ',', "7"}, MaskCase{"## ###", 12345, ',', "12 345"},
        MaskCase{"## ### ", 1234, ',', "1 234 "}, MaskCase{"## ##0.00", 99.999, ',', "100,00"},
        MaskCase{"0.00 'kg'", 2.5, ',', "2,50 kg"}));

} // namespace
