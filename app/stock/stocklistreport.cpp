/*
 * Defines the stock list report's layout once at construction and swaps its title to match the
 * list choice before each print.
 */
#include "stock/stocklistreport.h"

#include "stock/stockreportlayout.h"

namespace dv {

StockListReport::StockListReport()
{
    // Each column is caption, field, width in mm and number mask; the masked columns print
    // right-aligned. The stock column reads the field Keszet.
    StockReportLayout::build(m_report, QStringLiteral("TFrmQrKimutat"), titleFor(ListChoice::All),
                             {{QStringLiteral("Megnevezés"), QStringLiteral("Megnevezes"), 62, {}},
                              {QStringLiteral("Broj artikla"), QStringLiteral("Artikel"), 30, {}},
                              {QStringLiteral("k. u p."), QStringLiteral("pe"), 12, QStringLiteral("######")},
                              {QStringLiteral("BSNR"), QStringLiteral("BSNR"), 26, {}},
                              {QStringLiteral("Rend. m."), QStringLiteral("Darab"), 16, QStringLiteral("### ###")},
                              {QStringLiteral("Stanje"), QStringLiteral("Keszet"), 16, QStringLiteral("### ###0")}});
}

QString StockListReport::titleFor(ListChoice choice)
{
    // All, and any value outside the three choices, falls through to the general stock title.
    switch (choice) {
    case ListChoice::Available:
        return QStringLiteral("Rendelkezésre álló készlet");
    case ListChoice::Missing:
        return QStringLiteral("Hiány");
    case ListChoice::All:
        break;
    }
    return QStringLiteral("Raktárkészlet");
}

void StockListReport::setTitleFor(ListChoice choice)
{
    const QString title = titleFor(choice);
    // The title element is found by the name build gives it; when it is missing only the document
    // title changes.
    if (ReportElement* e = m_report.element(QStringLiteral("title")))
        e->text = title;
    m_report.documentTitle = title;
}

} // namespace dv
