/*
 * Owns a report's page settings, its fixed bands, its group levels and its sums. The non-const
 * band accessors create their band on first use, while the const band lookup returns null for any
 * band not yet created. Groups are kept in order, outermost first, each with a header and an
 * optional footer.
 */
#include "report/reportdefinition.h"

#include "data/engine/displayformat.h"
#include "report/rowsource.h"

namespace dv {

ReportDefinition::ReportDefinition() = default;

QChar ReportDefinition::separator() const
{
    // A null QChar falls back to the namespace-level dv::decimalSeparator, which is qualified here
    // because the member has the same name.
    return decimalSeparator.isNull() ? dv::decimalSeparator() : decimalSeparator;
}

QSizeF ReportDefinition::pageSizeMm() const
{
    const QSizeF portrait = QPageSize::size(pageSize, QPageSize::Millimeter);
    // Landscape swaps the dimensions: A4 at 210×297 mm becomes 297×210 mm.
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

double ReportDefinition::printableWidth() const
{
    // With A4 portrait and the default margins, this gives 210 − 15 − 10 = 185 mm.
    return pageSizeMm().width() - margins.left() - margins.right();
}

ReportBand& ReportDefinition::band(std::unique_ptr<ReportBand>& slot, ReportBand::Type type)
{
    if (!slot) slot = std::make_unique<ReportBand>(type);
    return *slot;
}

const ReportBand* ReportDefinition::band(ReportBand::Type type) const
{
    switch (type) {
    case ReportBand::Type::PageHeader:
        return m_pageHeader.get();
    case ReportBand::Type::Title:
        return m_title.get();
    case ReportBand::Type::ColumnHeader:
        return m_columnHeader.get();
    case ReportBand::Type::Detail:
        return m_detail.get();
    case ReportBand::Type::Summary:
        return m_summary.get();
    case ReportBand::Type::PageFooter:
        return m_pageFooter.get();
    case ReportBand::Type::GroupHeader:
    case ReportBand::Type::GroupFooter:
    case ReportBand::Type::Child:
        // Group and child bands have no single slot, so they are reached through groupHeaderBand,
        // groupFooterBand or childBand.
        break;
    }
    return nullptr;
}

ReportBand& ReportDefinition::addGroup(ReportBand::GroupKey key)
{
    Group g;
    g.header = std::make_unique<ReportBand>(ReportBand::Type::GroupHeader);
    g.header->groupKey = std::move(key);
    // Appending makes each new group the next inner level, so index 0 stays the outermost.
    m_groups.push_back(std::move(g));
    return *m_groups.back().header;
}

ReportBand& ReportDefinition::addGroup(const QString& keyField)
{
    return addGroup([keyField](const RowSource& source, int row) { return source.value(row, keyField); });
}

ReportBand& ReportDefinition::groupFooter(int level)
{
    // at throws std::out_of_range for a level that was never added.
    Group& g = m_groups.at(level);
    if (!g.footer) g.footer = std::make_unique<ReportBand>(ReportBand::Type::GroupFooter);
    return *g.footer;
}

void ReportDefinition::addSum(const QString& name, const QString& field)
{
    addSum(name, [field](const RowSource& source, int row) { return source.value(row, field).toDouble(); });
}

void ReportDefinition::addSum(const QString& name, RowValue value)
{
    m_sums.push_back({name, std::move(value)});
}

ReportElement* ReportDefinition::element(const QString& name)
{
    // The fixed bands are searched in this order and then the groups by level, header before
    // footer, so the first match found wins.
    for (auto* slot : {&m_pageHeader, &m_title, &m_columnHeader, &m_detail, &m_summary, &m_pageFooter})
        if (*slot)
            if (ReportElement* e = (*slot)->element(name)) return e;
    for (Group& g : m_groups) {
        if (ReportElement* e = g.header->element(name)) return e;
        if (g.footer)
            if (ReportElement* e = g.footer->element(name)) return e;
    }
    return nullptr;
}

} // namespace dv
