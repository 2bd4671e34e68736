#pragma once

#include "report/rowsource.h"

namespace dv {

class View;

// The rows of a view, as its narrowing and order show them, for a report.
class ViewRowSource : public RowSource {
public:
    explicit ViewRowSource(View& view) : m_view(view) {}
    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;

private:
    View& m_view;
};

} // namespace dv
