#pragma once

#include "summary/orderexportrow.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace dv {

class XlsWriter;

// The contents of the summary's spreadsheet export: the text lines of "Auftrag_exp.csv" and the
// finished workbook "Auftrag_exp.xls" with its formats, widths and sums row. Pure functions.
class OrderExportSheet {
public:
    // Always joined by ";", whatever the list separator.
    static QString headerLine();
    static QStringList headerFields();
    // The eleven fields of one data line.
    static QStringList fields(const OrderExportRow& row, const OrderExportOptions& options);
    // A computed value in its shortest form (up to 15 significant digits) with the given decimal separator.
    static QString numberText(double value, QChar decimalSeparator);

    // Number formats in the stored (US) notation that spreadsheet programs show in the user's locale.
    static QString euroFormat();                           // "# ##0,00"
    static QString localCurrencyFormat(double exchangeRate); // by the size of the rate
    // The telephone country code of a locale's territory, which spreadsheet programs report as the
    // application's country (1 where unknown); 49 and 36 choose the local names of the sum function.
    static int countryCodeOf(const QLocale& locale);
    // "Sum", "Summe" (49) or "Szum" (36): how the sum function is shown; the file always stores SUM.
    static QString sumFunctionName(int countryCode);

    // The 1-based sheet row of the sums, or 0 when the list is empty (no sums row then).
    static int sumsRow(const QList<OrderExportRow>& rows);
    static void buildWorkbook(XlsWriter& writer, const QList<OrderExportRow>& rows, const OrderExportOptions& options);
};

} // namespace dv
