/*
 * Serves report rows straight from a view: no rows while the view is closed, and a null value for
 * a field the view lacks.
 */
#include "stock/viewrowsource.h"

#include "data/engine/view.h"

namespace dv {

int ViewRowSource::rowCount() const
{
    return m_view.isOpen() ? m_view.recordCount() : 0;
}

QVariant ViewRowSource::value(int row, const QString& field) const
{
    const int index = m_view.fieldIndex(field);
    if (index < 0 || !m_view.isOpen())
        return {};
    return m_view.valueAt(row, index);
}

} // namespace dv
