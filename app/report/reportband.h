#pragma once

#include "report/reportelement.h"

#include <QColor>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace dv {

class RowSource;

// A horizontal strip of the page printed at one moment of the report: every page, once, per row, per
// group change or at the end. Heights are in millimetres; a band grows to fit its word-wrapped text.
class ReportBand
{
public:
    enum class Type {
        PageHeader,
        Title,
        ColumnHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter,
        Child
    };
    using GroupKey = std::function<QVariant(const RowSource&, int row)>;

    explicit ReportBand(Type type, double height = 5.0);
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    Type type() const { return m_type; }

    double height = 5.0;
    bool visible = true;
    std::function<bool(const ReportContext&)> visibleWhen;
    bool lineAbove = false; // rules across the printable width
    bool lineBelow = false;
    QColor lineColor{Qt::black};
    double lineWidth = 0.2;
    // Page header and page footer only: whether they print on the first and on the last page.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    // Group header only: a new group starts where this key changes from the previous row.
    GroupKey groupKey;

    bool isShown(const ReportContext& context) const
    {
        return visible && (!visibleWhen || visibleWhen(context));
    }

    // The band printed right below this one whenever this one prints; created on first use.
    ReportBand& child();
    const ReportBand* childBand() const { return m_child.get(); }

    ReportElement& addText(const QRectF& rect, const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addField(const QRectF& rect, const QString& field, const QString& mask = QString(),
                            Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addExpression(const QRectF& rect, std::function<QVariant(const ReportContext&)> expression,
                                 const QString& mask = QString(), Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement& addSum(const QRectF& rect, const QString& sumName, const QString& mask = QString(),
                          Qt::Alignment alignment = Qt::AlignRight);
    ReportElement& addGroupSum(const QRectF& rect, const QString& sumName, const QString& mask = QString(),
                               Qt::Alignment alignment = Qt::AlignRight);
    ReportElement& addLineNumber(const QRectF& rect, Qt::Alignment alignment = Qt::AlignRight);
    ReportElement& addPageNumber(const QRectF& rect, const QString& pattern = QStringLiteral("%1"),
                                 Qt::Alignment alignment = Qt::AlignRight);
    ReportElement& addPicture(const QRectF& rect, const QImage& picture);
    ReportElement& addLine(const QLineF& line, const QColor& color = Qt::black, double width = 0.2);
    ReportElement& addBox(const QRectF& rect, const QColor& color = Qt::black, const QColor& fill = QColor());

    const std::deque<ReportElement>& elements() const { return m_elements; }
    std::deque<ReportElement>& elements() { return m_elements; }
    // The element of that name in this band or its children, or null.
    ReportElement* element(const QString& name);

private:
    ReportElement& add(ReportElement::Kind kind, const QRectF& rect, Qt::Alignment alignment);

    Type m_type;
    std::deque<ReportElement> m_elements; // a deque keeps references valid while elements are added
    std::unique_ptr<ReportBand> m_child;
};

} // namespace dv
