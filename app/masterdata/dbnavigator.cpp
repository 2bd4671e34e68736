/*
 * Builds a horizontal strip of tool buttons, one for each flag set in `buttons`. Each click goes
 * through run(), so the optional `guard` callback can wrap the view call. Delete also checks for
 * an empty view and asks the optional `confirmDelete`, then calls `afterDelete`.
 */
#include "dbnavigator.h"

#include "view.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace dv {

DbNavigator::DbNavigator(View& view, int buttons, QWidget* parent) : QWidget(parent), m_view(view)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The table order sets the left-to-right order of the buttons. Entries whose flag is missing
    // from `buttons` are skipped, so First|Next (1|4 = 5) yields exactly two buttons.
    const struct {
        Button b;
        const char* text;
        const char* name;
        const char* tip;
    } all[] = {{First, "|◀", "First", "First record"},   {Prior, "◀", "Prior", "Prior record"},
               {Next, "▶", "Next", "Next record"},       {Last, "▶|", "Last", "Last record"},
               {Insert, "+", "Insert", "Insert record"}, {Delete, "−", "Delete", "Delete record"},
               {Edit, "▲", "Edit", "Edit record"},       {Post, "✓", "Post", "Post edit"},
               {Cancel, "✗", "Cancel", "Cancel edit"}};
    for (const auto& a : all) {
        if (!(buttons & a.b))
            continue;
        auto* btn = new QToolButton(this);
        btn->setText(QString::fromUtf8(a.text));
        btn->setObjectName(QStringLiteral("nav") + QString::fromLatin1(a.name));
        btn->setToolTip(QString::fromLatin1(a.tip));
        btn->setAutoRaise(true);
        row->addWidget(btn);
        // The flag is copied out so that each click lambda keeps its own button value after the
        // loop moves on.
        const Button which = a.b;
        connect(btn, &QToolButton::clicked, this, [this, which] {
            run([this, which] {
                switch (which) {
                case First: m_view.first(); break;
                case Prior: m_view.prior(); break;
                case Next: m_view.next(); break;
                case Last: m_view.last(); break;
                case Insert: m_view.insert(); break;
                case Delete:
                    // An empty view, or a confirmation answered false, returns from the inner
                    // lambda: nothing is deleted and `afterDelete` is not called. An unset
                    // `confirmDelete` deletes without asking.
                    if (m_view.recordCount() == 0 || (confirmDelete && !confirmDelete()))
                        return;
                    m_view.deleteRecord();
                    if (afterDelete)
                        afterDelete();
                    break;
                case Edit: m_view.edit(); break;
                case Post: m_view.post(); break;
                case Cancel: m_view.cancel(); break;
                }
            });
        });
    }
    // The trailing stretch keeps the buttons packed at the left end of the row.
    row->addStretch();
}

void DbNavigator::run(const std::function<void()>& action)
{
    // Without a guard the action runs directly, so anything it throws propagates out of the click
    // handler.
    if (guard)
        guard(action);
    else
        action();
}

} // namespace dv
