/*
 * A proxy over a ViewModel that passes every role through unchanged, except the text and
 * background colours of the part-number and name columns. Those colours come from the row's
 * `Grupp` value through Maintenance::partColour.
 */
#include "masterdata/partgridmodel.h"

#include "masterdata/maintenance.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"

#include <QColor>

namespace dv {

PartGridModel::PartGridModel(ViewModel* source, QObject* parent) : QIdentityProxyModel(parent), m_source(source)
{
    setSourceModel(source);
}

QVariant PartGridModel::data(const QModelIndex& index, int role) const
{
    // Only the two colour roles are handled here; every other role, display text included, comes
    // straight from the source model.
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    View* view = m_source->view();
    const int field = m_source->fieldIndexOfColumn(index.column());
    if (!view || field < 0)
        return QIdentityProxyModel::data(index, role);
    static const QStringList coloured{QStringLiteral("bsnr"), QStringLiteral("artikel"), QStringLiteral("bsnr2"),
                                      QStringLiteral("bezeichn")};
    // The field name is lower-cased before the lookup, so "BSNR" and "bsnr" both count as
    // coloured.
    if (!coloured.contains(view->fieldInfo(field).def.name.toLower()))
        return QIdentityProxyModel::data(index, role);
    const int grupp = view->valueAt(index.row(), view->fieldIndex(QStringLiteral("Grupp"))).toInt();
    const Maintenance::PartColour c = Maintenance::partColour(grupp);
    if (role == Qt::ForegroundRole && c.redText)
        return QColor(Qt::red);
    // A row can get both colours, since each role is asked for on its own and checks its own flag.
    if (role == Qt::BackgroundRole && c.marked)
        return QColor(187, 204, 217);
    return QIdentityProxyModel::data(index, role);
}

} // namespace dv
