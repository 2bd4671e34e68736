/*
 * A band owns its elements in a deque and an optional chain of child bands. Every add helper goes
 * through add, which sets the kind, rect and alignment, and then fills in its own fields. Each
 * returns a reference, so callers can set more members, such as name, afterwards.
 */
#include "report/reportband.h"

namespace dv {

ReportBand::ReportBand(Type type, double height) : height(height), m_type(type) {}

ReportBand& ReportBand::child()
{
    // A child is created with type Child and the default 5 mm height; it can have a child of its
    // own.
    if (!m_child) m_child = std::make_unique<ReportBand>(Type::Child);
    return *m_child;
}

ReportElement& ReportBand::add(ReportElement::Kind kind, const QRectF& rect, Qt::Alignment alignment)
{
    ReportElement& e = m_elements.emplace_back();
    e.kind = kind;
    e.rect = rect;
    // With no vertical flag, AlignVCenter is added: AlignLeft becomes AlignLeft|AlignVCenter,
    // while AlignTop or AlignBottom is kept.
    if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
    e.alignment = alignment;
    return e;
}

ReportElement& ReportBand::addText(const QRectF& rect, const QString& text, Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::Text, rect, alignment);
    e.text = text;
    return e;
}

ReportElement& ReportBand::addField(const QRectF& rect, const QString& field, const QString& mask,
                                    Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::Field, rect, alignment);
    e.field = field;
    e.mask = mask;
    return e;
}

ReportElement& ReportBand::addExpression(const QRectF& rect,
                                         std::function<QVariant(const ReportContext&)> expression,
                                         const QString& mask, Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::Expression, rect, alignment);
    e.expression = std::move(expression);
    e.mask = mask;
    return e;
}

ReportElement& ReportBand::addSum(const QRectF& rect, const QString& sumName, const QString& mask,
                                  Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::Sum, rect, alignment);
    // The sum's name is kept in field, the same member that field elements use for their field
    // name.
    e.field = sumName;
    e.mask = mask;
    return e;
}

ReportElement& ReportBand::addGroupSum(const QRectF& rect, const QString& sumName, const QString& mask,
                                       Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::GroupSum, rect, alignment);
    e.field = sumName;
    e.mask = mask;
    return e;
}

ReportElement& ReportBand::addLineNumber(const QRectF& rect, Qt::Alignment alignment)
{
    return add(ReportElement::Kind::LineNumber, rect, alignment);
}

ReportElement& ReportBand::addPageNumber(const QRectF& rect, const QString& pattern, Qt::Alignment alignment)
{
    ReportElement& e = add(ReportElement::Kind::PageNumber, rect, alignment);
    // The page-number pattern is stored in text; the header's default is "%1".
    e.text = pattern;
    return e;
}

ReportElement& ReportBand::addPicture(const QRectF& rect, const QImage& picture)
{
    ReportElement& e = add(ReportElement::Kind::Picture, rect, Qt::AlignCenter);
    e.picture = picture;
    return e;
}

ReportElement& ReportBand::addLine(const QLineF& line, const QColor& color, double width)
{
    // The rect is the line's normalized bounding box, so a line from (10,5) to (2,1) gets x 2, y
    // 1, width 8, height 4.
    ReportElement& e =
        add(ReportElement::Kind::Line, QRectF(line.p1(), line.p2()).normalized(), Qt::AlignLeft);
    e.line = line;
    e.color = color;
    e.penWidth = width;
    return e;
}

ReportElement& ReportBand::addBox(const QRectF& rect, const QColor& color, const QColor& fill)
{
    ReportElement& e = add(ReportElement::Kind::Box, rect, Qt::AlignLeft);
    e.color = color;
    // The header's default fill is an invalid QColor.
    e.fill = fill;
    return e;
}

ReportElement* ReportBand::element(const QString& name)
{
    // This band's elements are searched first, then the child chain, so the first match wins when
    // names repeat.
    for (ReportElement& e : m_elements)
        if (e.name == name) return &e;
    return m_child ? m_child->element(name) : nullptr;
}

} // namespace dv
