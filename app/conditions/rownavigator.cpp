/*
 * Builds a row of tool buttons picked by a bit mask of Button flags and turns each click into one
 * call on the View. A DataError from that call is shown through Messages and an Abort is dropped
 * silently. acted is emitted after each handled click, so owners can refresh.
 */
#include "rownavigator.h"

#include "messages.h"
#include "view.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace dv {

RowNavigator::RowNavigator(View& view, Messages& messages, int buttons, QWidget* parent)
    : QWidget(parent), m_view(view), m_messages(messages)
{
    setObjectName(QStringLiteral("Navigator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    struct Def
    {
        Button b;
        const char* name;
        const char* text;
        const char* hint;
    };
    // One entry per Button flag, in display order; buttons = First | Next (1 + 4 = 5) gives "|<"
    // followed by ">".
    static const Def defs[] = {
        {First, "NavFirst", "|<", "First record"},     {Prior, "NavPrior", "<", "Prior record"},
        {Next, "NavNext", ">", "Next record"},         {Last, "NavLast", ">|", "Last record"},
        {Insert, "NavInsert", "+", "Insert record"},   {Delete, "NavDelete", "-", "Delete record"},
        {Edit, "NavEdit", "Edit", "Edit record"},      {Post, "NavPost", "\u2713", "Post edit"},
        {Cancel, "NavCancel", "\u2717", "Cancel edit"}};
    for (const Def& d : defs) {
        if (!(buttons & d.b)) continue;
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(d.name));
        button->setText(QString::fromUtf8(d.text));
        button->setToolTip(QString::fromLatin1(d.hint));
        // Tab focus only, so clicking a button leaves keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        // The flag is captured by value, so each button runs its own operation.
        connect(button, &QToolButton::clicked, this, [this, b = d.b] { run(b); });
        row->addWidget(button);
    }
    row->addStretch();
}

void RowNavigator::run(int button)
{
    // Any exception other than Abort or DataError leaves run before acted is emitted.
    try {
        switch (button) {
        case First:
            m_view.first();
            break;
        case Prior:
            m_view.prior();
            break;
        case Next:
            m_view.next();
            break;
        case Last:
            m_view.last();
            break;
        case Insert:
            m_view.insert();
            break;
        case Delete:
            // Delete and Edit need a current record, so on an empty view they do nothing, and
            // acted is still emitted.
            if (!m_view.isEmpty()) m_view.deleteRecord();
            break;
        case Edit:
            if (!m_view.isEmpty()) m_view.edit();
            break;
        case Post:
            m_view.post();
            break;
        case Cancel:
            m_view.cancel();
            break;
        }
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_messages.error(e.text());
    }
    emit acted();
}

} // namespace dv
