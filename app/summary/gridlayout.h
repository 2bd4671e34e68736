#pragma once

#include <QList>
#include <QString>

namespace dv {

// The column layout of a summary grid: order, field, width and title. Stored as UTF-8 text, one
// column a line: `field;width;title`.
struct GridColumn
{
    QString field;
    int width = 0;
    QString title;
    bool operator==(const GridColumn&) const = default;
};

class GridLayout
{
public:
    // The designed columns of both summary grids.
    static QList<GridColumn> designed();
    // Empty when the file is missing or unreadable, or names a field that is not in `known`.
    static QList<GridColumn> load(const QString& path, const QList<GridColumn>& known);
    static bool save(const QString& path, const QList<GridColumn>& columns);
};

} // namespace dv
