/*
 * Builds the discount list layout once and fills it from the current data each time it is shown or
 * printed. The constructor lays out a title band, a column header band with three captions and a
 * detail band whose three fields name the columns of the row source (alias, Neve, Rab). rows()
 * clears the memory row source, re-queries `TBLqrabat` with its condition and code order, and
 * copies every matching record across. preview() and print() both call rows() first, so neither
 * works from rows of an earlier call.
 */
#include "conditions/discountreport.h"

#include "data/datamodule.h"
#include "report/reportdialogs.h"
#include "data/engine/view.h"

namespace dv {

DiscountReport::DiscountReport(DataModule& dm)
    : m_dm(dm), m_rows({QStringLiteral("alias"), QStringLiteral("Neve"), QStringLiteral("Rab")})
{
    m_definition.name = QStringLiteral("TFrmQrabat");
    m_definition.documentTitle = QStringLiteral("Rabatt");

    ReportBand& title = m_definition.title();
    title.height = 12;
    ReportElement& t = title.addText(QRectF(0, 2, 100, 8), QStringLiteral("Rabatt"));
    t.font.setPointSize(14);
    t.font.setBold(true);

    ReportBand& header = m_definition.columnHeader();
    header.height = 6;
    header.lineBelow = true;
    const QList<QPair<QRectF, QString>> captions{{QRectF(0, 0, 30, 5), QStringLiteral("Produkt Gruppe")},
                                                 {QRectF(32, 0, 90, 5), QStringLiteral("Bezeichnung")},
                                                 {QRectF(124, 0, 30, 5), QStringLiteral("Rabatt")}};
    for (const auto& [rect, text] : captions)
        header.addText(rect, text).font.setPointSize(7);

    ReportBand& detail = m_definition.detail();
    detail.height = 5;
    detail.addField(QRectF(0, 0, 30, 5), QStringLiteral("alias"));
    detail.addField(QRectF(32, 0, 90, 5), QStringLiteral("Neve"));
    // The discount is right aligned in a 25-wide cell so that the "%" text placed at 150 sits just
    // after it.
    detail.addField(QRectF(124, 0, 25, 5), QStringLiteral("Rab"), QStringLiteral("### ##0.00"),
                    Qt::AlignRight);
    detail.addText(QRectF(150, 0, 5, 5), QStringLiteral("%"));
}

const RowSource& DiscountReport::rows()
{
    // Without this clear, every preview or print would append another copy of the rows.
    m_rows.clear();
    View& v = m_dm.view(QStringLiteral("TBLqrabat"));
    if (!v.isOpen()) v.open();
    // The condition and index are set anew on every call, so a view that something else filtered
    // or sorted still gives this list's rows in code order.
    v.setCondition(QStringLiteral("PG > 0 AND Rab <> 0"));
    v.setIndexFieldNames({QStringLiteral("PG")});
    v.refresh();
    const int alias = v.fieldIndex(QStringLiteral("alias")), neve = v.fieldIndex(QStringLiteral("Neve")),
              rab = v.fieldIndex(QStringLiteral("Rab"));
    for (int row = 0; row < v.recordCount(); ++row)
        m_rows.addRow({v.valueAt(row, alias), v.valueAt(row, neve), v.valueAt(row, rab)});
    return m_rows;
}

void DiscountReport::preview(QWidget* parent)
{
    ReportDialogs::preview(m_definition, rows(), nullptr, parent);
}

bool DiscountReport::print(QWidget* parent)
{
    return ReportDialogs::print(m_definition, rows(), nullptr, parent);
}

} // namespace dv
