#pragma once

#include <QChar>
#include <QString>

namespace dv {

// One position of a summary as the spreadsheet export writes it: the part's data and the position's
// computed values (unrounded, as the position pricing computes them).
struct OrderExportRow {
    QString name;  // the part name in the language that the summary report shows
    int pe = 1;    // PE, packing unit
    int kpe = 1;   // Kpe
    QString bsnr;
    QString bsnr2; // carton order number
    qint64 darab = 0;
    double gew = 0; // position weight
    double ar = 0;  // position price, euro
    double ear = 0; // unit price after the group discount, euro
    double ar2 = 0; // position price, local currency
    QString wg;     // discount-group alias
};

// The settings an export depends on; the caller reads them from the settings and basic settings.
struct OrderExportOptions {
    QChar listSeparator = QLatin1Char(';'); // "Liste saparator" of the basic settings
    QChar decimalSeparator = QLatin1Char(','); // settings value `separator`
    bool cartonCodes = false;   // "Tábla export Krt  kóddal"
    double exchangeRate = 260;  // Arfolyam, chooses the local-currency number format
    int countryCode = 36;       // shown in the workbook; see OrderExportSheet::countryCodeOf
    QString versionText;        // the version text of the summary report
    bool openOffice = false;    // basic setting "Export" is "Open Office"
};

} // namespace dv
