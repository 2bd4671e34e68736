#pragma once

#include <QStyledItemDelegate>

namespace dv {

// Paints the cells of a grid column on the shaded background that marks columns the user reads
// rather than edits.
class ShadedColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace dv
