/*
 * Inline helpers for the maintenance tabs: look up a view of the data module by a Latin-1 name,
 * make a heading 4 points larger and bold, and make a named search box with an optional length
 * limit and optional upper-casing.
 */
#pragma once

// The small widgets the tabs of the maintenance dialog share; only its own files include this.

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/engine/view.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace dv::maintenanceui {

inline View& viewOf(AppContext& ctx, const char* name)
{
    return ctx.dm.view(QString::fromLatin1(name));
}

inline QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

inline QLineEdit* searchBox(const QString& name, int maxLength, bool upper, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // The text is replaced only when upper-casing changes it, and the cursor is put back
            // because setText moves it to the end. setText does not emit textEdited, so this does
            // not loop.
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    return e;
}

} // namespace dv::maintenanceui
