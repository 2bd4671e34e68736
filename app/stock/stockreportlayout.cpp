/*
 * Fills a report definition with the A4 page, header, column header and detail bands the stock
 * reports share, laying each column's caption and field side by side from the left.
 */
#include "stock/stockreportlayout.h"

#include "report/reportdefinition.h"

#include <QDate>
#include <QLocale>

namespace dv {

void StockReportLayout::build(ReportDefinition& report, const QString& name, const QString& title,
                              const QList<Column>& columns)
{
    report.name = name;
    report.documentTitle = title;
    report.pageSize = QPageSize::A4;
    report.orientation = QPageLayout::Portrait;
    // The printable width places the page number and date against the right edge.
    const double width = report.printableWidth();

    ReportBand& header = report.pageHeader();
    header.height = 14;
    ReportElement& t = header.addText(QRectF(0, 2, 110, 7), title);
    t.name = QStringLiteral("title");
    t.font.setPointSize(12);
    t.font.setBold(true);
    t.font.setUnderline(true);
    // The page number takes 30 mm starting 60 mm before the right edge; the date fills the last 28
    // mm, right-aligned.
    header.addPageNumber(QRectF(width - 60, 2, 30, 5), QStringLiteral("Lap: %1"));
    header.addExpression(QRectF(width - 28, 2, 28, 5),
                         [](const ReportContext&) { return ReportElement::dateText(QDate::currentDate()); },
                         QString(), Qt::AlignRight);

    ReportBand& colHeader = report.columnHeader();
    colHeader.height = 6;
    colHeader.lineAbove = true;
    colHeader.lineBelow = true;
    ReportBand& detail = report.detail();
    detail.height = 5;
    detail.addLineNumber(QRectF(0, 0, 9, 5));
    // Columns start at 11 mm, after the 9 mm line number and a 2 mm gap, and 2 mm follow each;
    // with the stock list's widths 62, 30, 12, 26, 16 and 16 the last column starts at 11 + 146 +
    // 10 = 167 mm and ends at 183 mm.
    double x = 11;
    for (const Column& c : columns) {
        // A column with a mask is numeric, so its caption and value are both right-aligned.
        const Qt::Alignment align = c.mask.isEmpty() ? Qt::AlignLeft : Qt::AlignRight;
        ReportElement& caption = colHeader.addText(QRectF(x, 0.5, c.width, 5), c.caption, align);
        caption.font.setBold(true);
        detail.addField(QRectF(x, 0, c.width, 5), c.field, c.mask, align);
        x += c.width + 2;
    }
}

} // namespace dv
