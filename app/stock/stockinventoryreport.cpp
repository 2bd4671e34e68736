#include "stock/stockinventoryreport.h"

#include "stock/stockreportlayout.h"

namespace dv {

StockInventoryReport::StockInventoryReport()
{
    // The report is built once, at construction. Each column gives a caption, the field it shows,
    // a width and a display format; only the "cse" and "Darab" columns have a format, the others
    // an empty one.
    StockReportLayout::build(m_report, QStringLiteral("TFrmqrkezlet"), QStringLiteral("Raktárkészlet"),
                             {{QStringLiteral("Megnevezés"), QStringLiteral("megnevezes"), 70, {}},
                              {QStringLiteral("Broj artikla"), QStringLiteral("artikel"), 34, {}},
                              {QStringLiteral("k. u p."), QStringLiteral("cse"), 14, QStringLiteral("######")},
                              {QStringLiteral("BSNR"), QStringLiteral("Bsnr"), 28, {}},
                              {QStringLiteral("Stanje"), QStringLiteral("Darab"), 20, QStringLiteral("### ###0")}});
}

} // namespace dv
