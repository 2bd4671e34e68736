#pragma once

#include "summary/orderexportrow.h"

#include <QList>
#include <QString>

namespace dv {

class Engine;

// The part data of a summary list's export rows, read from the tables in the list's key order: name
// (from `nameField` of the price list: BEZEICHN, Nemet, Szerb or ROMAN), PE, Kpe, BSNR, BSNR2, the
// quantity and the discount-group alias. The computed values (`gew`, `ar`, `ear`, `ar2`) stay 0 for
// the position pricing to fill; a part missing from the price list gets empty part data.
class OrderExportRows {
public:
    static QList<OrderExportRow> read(Engine& engine, const QString& listFile, const QString& nameField);
    // The rows of the partial (`partial`) or order summary with the computed values filled in by the
    // position pricing: what the spreadsheet export writes.
    static QList<OrderExportRow> readPriced(Engine& engine, bool partial, const QString& nameField);
};

} // namespace dv
