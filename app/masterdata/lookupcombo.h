#pragma once

#include <QComboBox>
#include <QVariant>

namespace dv {

class View;

// A pick list over a view: shows `displayField` of every row, in the view's order, and stands for the
// row's `keyField`.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    LookupCombo(View& view, const QString& keyField, const QString& displayField, QWidget* parent = nullptr);

    void reload();
    QVariant key() const { return currentData(); }
    // Shows the entry of `key`; none (empty) when no row has it.
    void setKey(const QVariant& key);

private:
    View& m_view;
    QString m_keyField;
    QString m_displayField;
};

} // namespace dv
