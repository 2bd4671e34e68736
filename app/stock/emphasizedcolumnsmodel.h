#pragma once

#include <QIdentityProxyModel>
#include <QSet>

namespace dv {

// Shows some columns of a grid bold on a shaded background (the quantities of the stock grids).
class EmphasizedColumnsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit EmphasizedColumnsModel(QSet<int> columns, QObject* parent = nullptr)
        : QIdentityProxyModel(parent), m_columns(std::move(columns))
    {
    }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QSet<int> m_columns;
};

} // namespace dv
