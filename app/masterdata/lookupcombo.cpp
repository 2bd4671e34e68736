/*
 * Fills a combo box from every row of a view, showing one field as the text and carrying another
 * as the item data, and selects entries by that carried key.
 */
#include "masterdata/lookupcombo.h"

#include "data/engine/view.h"

#include <QSignalBlocker>

namespace dv {

LookupCombo::LookupCombo(View& view, const QString& keyField, const QString& displayField, QWidget* parent)
    : QComboBox(parent), m_view(view), m_keyField(keyField), m_displayField(displayField)
{
    setMaxVisibleItems(20);
}

void LookupCombo::reload()
{
    // Signals stay blocked for the whole refill, so clearing and re-adding items reports no
    // selection change; the old key is selected again at the end, or no entry if it is gone.
    const QSignalBlocker block(this);
    const QVariant keep = key();
    clear();
    if (!m_view.isOpen())
        m_view.open();
    const int k = m_view.fieldIndex(m_keyField);
    const int d = m_view.fieldIndex(m_displayField);
    const int rows = m_view.recordCount();
    for (int r = 0; r < rows; ++r)
        addItem(m_view.valueAt(r, d).toString(), m_view.valueAt(r, k));
    setKey(keep);
}

void LookupCombo::setKey(const QVariant& key)
{
    const QSignalBlocker block(this);
    int found = -1;
    // Keys are compared as trimmed text, so 5 and "5 " match; a null key selects no entry (index
    // -1).
    for (int i = 0; i < count() && found < 0; ++i)
        if (!key.isNull() && itemData(i).toString().trimmed() == key.toString().trimmed())
            found = i;
    setCurrentIndex(found);
}

} // namespace dv
