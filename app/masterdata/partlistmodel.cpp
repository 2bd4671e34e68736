/*
 * A ViewModel that shows chosen number columns through a per-column display mask and colours the
 * part-number, article and name columns by the row's `Grupp`. setColumnFormat stores masks by
 * lower-case field name, and data applies them to the display role only.
 */
#include "masterdata/partlistmodel.h"

#include "data/engine/displayformat.h"
#include "data/engine/errors.h"
#include "data/engine/view.h"

#include <QBrush>
#include <QColor>

namespace dv {

QVariant PartListModel::data(const QModelIndex& index, int role) const
{
    const QString field = fields().value(index.column());
    if (role == Qt::DisplayRole) {
        const QString mask = m_masks.value(field.toLower());
        // The field index is looked up only when the column has a mask, and the formatted text
        // replaces the model's own display value.
        const int fi = mask.isEmpty() ? -1 : fieldIndexOfColumn(index.column());
        if (fi >= 0) {
            try {
                const QVariant v = view()->valueAt(index.row(), fi);
                // A null value shows as an empty cell, not a formatted zero.
                if (v.isNull()) return QString();
                return formatFloat(v.toDouble(), mask);
            } catch (const DataError&) {
                return QVariant();
            }
        }
    }
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole) return ViewModel::data(index, role);
    const bool coloured = field.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("ARTIKEL"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("BEZEICHN"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("Nemet"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("Szerb"), Qt::CaseInsensitive) == 0;
    if (!coloured) return ViewModel::data(index, role);
    const int groupField = view()->fieldIndex(QStringLiteral("Grupp"));
    // Without a Grupp field the group counts as 0, which matches no rule, so the default colours
    // apply.
    const int group = groupField < 0 ? 0 : view()->valueAt(index.row(), groupField).toInt();
    if (role == Qt::ForegroundRole) {
        // Group 100 gives black text on yellow, group -5 red text, and group 44 the blue-grey
        // background with normal text.
        if (group == 100) return QBrush(Qt::black);
        if (group < 0) return QBrush(Qt::red);
    } else {
        if (group == 44) return QBrush(QColor(187, 204, 217));
        if (group == 100) return QBrush(Qt::yellow);
    }
    return ViewModel::data(index, role);
}

void PartListModel::setColumnFormat(const QString& field, const QString& mask)
{
    if (mask.isEmpty())
        m_masks.remove(field.toLower());
    else
        m_masks.insert(field.toLower(), mask);
    // The whole table is reported as changed for the display role, so views redraw with the new
    // mask. An empty model is skipped because index(0, 0) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

} // namespace dv
