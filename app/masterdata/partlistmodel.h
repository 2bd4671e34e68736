#pragma once

#include "data/engine/viewmodel.h"

namespace dv {

// The price list as the part picker shows it: parts of a negative group in red, group 44 on
// RGB(187, 204, 217), group 100 on yellow with black text, in the columns of the part number, the
// article number and the name.
class PartListModel : public ViewModel
{
    Q_OBJECT
public:
    using ViewModel::ViewModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A display mask for the numbers of one column in place of the field's own (empty: the field's).
    void setColumnFormat(const QString& field, const QString& mask);

private:
    QHash<QString, QString> m_masks; // lower-case field -> mask
};

} // namespace dv
