#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace dv {

// Draws a grid column's texts in one colour (the town column of the customer list is blue).
class TextColorDelegate : public QStyledItemDelegate
{
public:
    TextColorDelegate(const QColor& color, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_color(color)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QColor m_color;
};

} // namespace dv
