/*
 * Defines the log report: a title band with a caption and today's date, a header band of column
 * captions, a detail band with one field per column, and a page-number footer. rows() opens the
 * log view, or refreshes it if it is already open, and copies each record into an in-memory row
 * source in column order. The detail fields then read that row source by field name.
 */
#include "summary/logreport.h"

#include "data/datamodule.h"
#include "data/engine/view.h"

#include <QDate>

namespace dv {

namespace {
// One printed column: x and width place it on both the header and detail bands, and number
// right-aligns it.
struct Column
{
    QString field, caption;
    double x, width;
    bool number;
};
// Anyag, Eckband, Nyitas and Ts print without a caption.
const QList<Column>& columns()
{
    static const QList<Column> list{
        {"Tpus", "Tip.", 0, 30, false},     {"Szel", "Sz.", 31, 10, true},
        {"Mag", "M.", 42, 10, true},        {"ERab", "USS", 53, 9, true},
        {"Darab", "kom.", 63, 8, true},     {"Anyag", "", 73, 19, false},
        {"Pant", "Strana sarke", 93, 20, false}, {"Eckband", "", 114, 9, false},
        {"Szin", "Szin", 124, 15, false},   {"Nyitas", "", 140, 13, false},
        {"Profil", "Profil", 154, 15, false}, {"Rzar", "Rúdzár", 170, 10, false},
        {"Ts", "", 181, 4, false}};
    return list;
}
QStringList fieldNames()
{
    QStringList names;
    for (const Column& c : columns())
        names << c.field;
    return names;
}
} // namespace

LogReport::LogReport(DataModule& dm) : m_dm(dm), m_rows(fieldNames())
{
    m_definition.name = QStringLiteral("TqrNaplo");
    m_definition.documentTitle = QStringLiteral("Napló");

    ReportBand& title = m_definition.title();
    title.height = 12;
    ReportElement& caption = title.addText(QRectF(0, 2, 120, 7), QStringLiteral("Garnitura pozicije specifikacije"));
    caption.font.setPointSize(12);
    caption.font.setBold(true);
    caption.font.setUnderline(true);
    title.addExpression(QRectF(135, 2, 50, 7),
                        [](const ReportContext&) { return ReportElement::dateText(QDate::currentDate()); },
                        {}, Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("QRSysData1");

    ReportBand& header = m_definition.columnHeader();
    header.height = 5;
    header.lineBelow = true;
    ReportBand& detail = m_definition.detail();
    detail.height = 4.5;
    // Columns with an empty caption get no header cell but still print their field in the detail
    // band.
    for (const Column& c : columns()) {
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        if (!c.caption.isEmpty()) {
            ReportElement& e = header.addText(QRectF(c.x, 0, c.width, 5), c.caption, align);
            e.font.setPointSize(7);
            e.font.setBold(true);
        }
        ReportElement& f = detail.addField(QRectF(c.x, 0, c.width, 4.5), c.field, {}, align);
        f.font.setPointSize(7);
    }

    ReportBand& footer = m_definition.pageFooter();
    footer.height = 8;
    footer.addPageNumber(QRectF(135, 2, 50, 5), QStringLiteral("Page %1")).font.setPointSize(7);
}

const RowSource& LogReport::rows()
{
    // Earlier rows are dropped, so each call gives the log as it is now.
    m_rows.clear();
    View& log = m_dm.view(QStringLiteral("tblnaplo"));
    // An already open view is refreshed so lines written since the last read are included.
    if (!log.isOpen())
        log.open();
    else
        log.refresh();
    QList<int> indexes;
    for (const Column& c : columns())
        indexes << log.fieldIndex(c.field);
    for (int row = 0; row < log.recordCount(); ++row) {
        QVariantList values;
        for (int index : indexes)
            values << (index < 0 ? QVariant() : log.valueAt(row, index));
        m_rows.addRow(values);
    }
    return m_rows;
}

} // namespace dv
