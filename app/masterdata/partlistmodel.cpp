#include "partlistmodel.h"

#include "view.h"

#include <QBrush>
#include <QColor>

namespace dv {

QVariant PartListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole) return ViewModel::data(index, role);
    const QString field = fields().value(index.column());
    const bool coloured = field.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("ARTIKEL"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("BEZEICHN"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("Nemet"), Qt::CaseInsensitive) == 0 ||
                          field.compare(QLatin1String("Szerb"), Qt::CaseInsensitive) == 0;
    if (!coloured) return ViewModel::data(index, role);
    const int groupField = view()->fieldIndex(QStringLiteral("Grupp"));
    const int group = groupField < 0 ? 0 : view()->valueAt(index.row(), groupField).toInt();
    if (role == Qt::ForegroundRole) {
        if (group == 100) return QBrush(Qt::black);
        if (group < 0) return QBrush(Qt::red);
    } else {
        if (group == 44) return QBrush(QColor(187, 204, 217));
        if (group == 100) return QBrush(Qt::yellow);
    }
    return ViewModel::data(index, role);
}

} // namespace dv
