#pragma once

#include "data/engine/viewmodel.h"

namespace dv {

// The model of a summary grid: a view model whose local price `ar2` shows in the local-currency format
// that the basic settings derive from the exchange rate ("### ##0.00", "### ##0.0", "### ###").
class SummaryGridModel : public ViewModel
{
    Q_OBJECT
public:
    using ViewModel::ViewModel;

    // An empty mask shows `ar2` as the view formats it.
    void setLocalCurrencyFormat(const QString& mask);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString m_localMask;
};

} // namespace dv
