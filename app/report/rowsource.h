#pragma once

#include <QString>
#include <QVariant>

namespace dv {

// The rows a report prints. Callers adapt their views and models to it; field names are compared
// without regard to case, as the table engine does. An unknown field gives an invalid QVariant.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;
};

} // namespace dv
