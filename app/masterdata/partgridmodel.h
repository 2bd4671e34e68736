#pragma once

#include <QIdentityProxyModel>

namespace dv {

class ViewModel;

// The parts grid of the maintenance dialog: the parts master with the number and name cells of a
// negative group in red and those of group 44 on the marked background.
class PartGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit PartGridModel(ViewModel* source, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ViewModel* m_source;
};

} // namespace dv
