/*
 * Gives every cell the palette's button brush as background, over the default style's options.
 */
#include "conditions/shadedcolumndelegate.h"

#include <QPalette>

namespace dv {

void ShadedColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = option->palette.brush(QPalette::Button);
}

} // namespace dv
