/*
 * Paints every cell in one colour and sets HighlightedText as well, so selected cells keep it.
 */
#include "conditions/textcolordelegate.h"

namespace dv {

void TextColorDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->palette.setColor(QPalette::Text, m_color);
    option->palette.setColor(QPalette::HighlightedText, m_color);
}

} // namespace dv
