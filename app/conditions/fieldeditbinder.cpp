/*
 * Keeps line edits in step with a view's current record: cursor moves and row changes rewrite
 * every bound edit, and a keystroke opens the view for editing and assigns the text through the
 * field. While refresh writes the edits, the loading flag blocks a nested refresh and keeps edit
 * handlers from writing back.
 */
#include "conditions/fieldeditbinder.h"

#include "data/engine/view.h"

#include <QLineEdit>

namespace dv {

FieldEditBinder::FieldEditBinder(View& view, QObject* parent) : QObject(parent), m_view(view)
{
    connect(&m_view, &View::currentChanged, this, &FieldEditBinder::refresh);
    connect(&m_view, &View::rowsChanged, this, &FieldEditBinder::refresh);
}

void FieldEditBinder::bind(QLineEdit* edit, const QString& field)
{
    m_edits.append({edit, field});
    const int i = m_view.fieldIndex(field);
    // Typing is limited to the field's defined width when it has one; a field the view does not
    // know is still bound, without a limit.
    if (i >= 0 && m_view.fieldInfo(i).def.width > 0) edit->setMaxLength(m_view.fieldInfo(i).def.width);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        if (m_loading || !m_view.isOpen()) return;
        try {
            if (!m_view.isEditing()) {
                // An empty view has no record to edit, so the first keystroke inserts one;
                // otherwise the current record goes into edit mode.
                if (m_view.isEmpty())
                    m_view.insert();
                else
                    m_view.edit();
            }
            m_view.field(field).setFromUser(text);
        } catch (const DataError&) {
            refresh(); // the field kept its value; show it again
        }
    });
}

void FieldEditBinder::refresh()
{
    if (m_loading) return;
    m_loading = true;
    const bool has = m_view.isOpen() && (m_view.isEditing() || !m_view.isEmpty());
    for (const auto& [edit, field] : m_edits) {
        const QString text = has ? m_view.field(field).displayText() : QString();
        if (edit->text() != text) edit->setText(text);
    }
    m_loading = false;
}

} // namespace dv
