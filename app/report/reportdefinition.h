#pragma once

#include "report/reportband.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace dv {

class RowSource;

// The layout of one report: page, bands, groups and sums. Knows nothing of where its rows come from;
// the renderer pairs it with a RowSource. Millimetres throughout.
class ReportDefinition
{
public:
    using RowValue = std::function<double(const RowSource&, int row)>;

    struct Sum
    {
        QString name;
        RowValue value;
    };

    ReportDefinition();
    ReportDefinition(const ReportDefinition&) = delete;
    ReportDefinition& operator=(const ReportDefinition&) = delete;

    QString name;          // identifies the report, e.g. to remember its printer
    QString documentTitle; // title of the PDF and of the print job
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 10, 10, 10};
    // The decimal separator of the printed numbers; none: the one of the settings, as the grids show.
    QChar decimalSeparator;
    QChar separator() const;

    QSizeF pageSizeMm() const;
    double printableWidth() const;

    ReportBand& pageHeader() { return band(m_pageHeader, ReportBand::Type::PageHeader); }
    ReportBand& title() { return band(m_title, ReportBand::Type::Title); }
    ReportBand& columnHeader() { return band(m_columnHeader, ReportBand::Type::ColumnHeader); }
    ReportBand& detail() { return band(m_detail, ReportBand::Type::Detail); }
    ReportBand& summary() { return band(m_summary, ReportBand::Type::Summary); }
    ReportBand& pageFooter() { return band(m_pageFooter, ReportBand::Type::PageFooter); }

    // Adds a group level inside the existing ones; returns its header. A new group starts where the key
    // of the row differs from the key of the previous row.
    ReportBand& addGroup(ReportBand::GroupKey key);
    ReportBand& addGroup(const QString& keyField);
    int groupCount() const { return int(m_groups.size()); }
    ReportBand& groupHeader(int level) { return *m_groups.at(level).header; }
    ReportBand& groupFooter(int level); // created on first use

    // A sum over every printed row, of a field (calculated fields included) or of a function of the row.
    void addSum(const QString& name, const QString& field);
    void addSum(const QString& name, RowValue value);
    const std::vector<Sum>& sums() const { return m_sums; }

    // The band of that type if it was created (not for group or child bands), else null.
    const ReportBand* band(ReportBand::Type type) const;
    const ReportBand* groupHeaderBand(int level) const { return m_groups.at(level).header.get(); }
    const ReportBand* groupFooterBand(int level) const { return m_groups.at(level).footer.get(); }

    // The element of that name in any band, or null.
    ReportElement* element(const QString& name);

private:
    struct Group
    {
        std::unique_ptr<ReportBand> header;
        std::unique_ptr<ReportBand> footer;
    };

    ReportBand& band(std::unique_ptr<ReportBand>& slot, ReportBand::Type type);

    std::unique_ptr<ReportBand> m_pageHeader, m_title, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<Group> m_groups;
    std::vector<Sum> m_sums;
};

} // namespace dv
