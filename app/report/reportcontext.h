#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace dv {

class RowSource;

using ReportTotals = QHash<QString, double>;

// What an element sees while it is printed: the current row, counters and the sums so far.
struct ReportContext
{
    const RowSource* source = nullptr;
    int row = -1;        // current data row; -1 in bands that belong to no row
    int lineNumber = 0;  // running number of the detail line, from 1
    int page = 0;        // from 1
    int pageCount = 0;   // 0 while the pages are still being laid out
    int groupLevel = -1; // group of a group band, 0 = outermost
    QVariant groupKey;
    std::shared_ptr<const ReportTotals> totals;      // over every row printed so far
    std::shared_ptr<const ReportTotals> groupTotals; // over the rows of the current group so far

    QVariant value(const QString& field) const;
    double sum(const QString& name) const;
    double groupSum(const QString& name) const;
};

} // namespace dv
