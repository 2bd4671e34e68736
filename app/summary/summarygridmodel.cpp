/*
 * Overrides display data only for the `ar2` column, formatting it with the local-currency mask;
 * other columns and roles, or an empty mask, fall through to ViewModel.
 */
#include "summary/summarygridmodel.h"

#include "data/engine/displayformat.h"
#include "data/engine/errors.h"
#include "data/engine/view.h"

namespace dv {

void SummaryGridModel::setLocalCurrencyFormat(const QString& mask)
{
    // An unchanged mask causes no model reset and no grid refresh.
    if (mask == m_localMask) return;
    beginResetModel();
    m_localMask = mask;
    endResetModel();
}

QVariant SummaryGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || m_localMask.isEmpty() || !index.isValid() ||
        fields().value(index.column()).compare(QLatin1String("ar2"), Qt::CaseInsensitive) != 0)
        return ViewModel::data(index, role);
    const int field = fieldIndexOfColumn(index.column());
    if (field < 0) return ViewModel::data(index, role);
    try {
        const QVariant v = view()->valueAt(index.row(), field);
        // A null value shows empty, and a read error shows nothing instead of propagating.
        if (!v.isValid() || v.isNull()) return QString();
        return formatFloat(v.toDouble(), m_localMask);
    } catch (const DataError&) {
        return QVariant();
    }
}

} // namespace dv
