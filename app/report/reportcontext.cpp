/*
 * Each accessor returns null or 0 instead of failing when there is no source, row is -1, or a
 * totals pointer is empty. An unknown sum name also gives 0 through QHash::value.
 */
#include "report/reportcontext.h"

#include "report/rowsource.h"

namespace dv {

QVariant ReportContext::value(const QString& field) const
{
    return source && row >= 0 ? source->value(row, field) : QVariant();
}

double ReportContext::sum(const QString& name) const
{
    return totals ? totals->value(name) : 0.0;
}

double ReportContext::groupSum(const QString& name) const
{
    return groupTotals ? groupTotals->value(name) : 0.0;
}

} // namespace dv
