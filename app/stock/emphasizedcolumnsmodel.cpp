/*
 * Only the font and background roles of the chosen columns are overridden; every other column and
 * role comes unchanged from the source model.
 */
#include "stock/emphasizedcolumnsmodel.h"

#include <QColor>
#include <QFont>

namespace dv {

QVariant EmphasizedColumnsModel::data(const QModelIndex& index, int role) const
{
    if (m_columns.contains(index.column())) {
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::BackgroundRole)
            return QColor(0xE8, 0xE8, 0xE8);
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace dv
