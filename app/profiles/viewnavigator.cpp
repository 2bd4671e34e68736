/*
 * Builds one tool button for each flag set in the buttons mask, taken from a fixed table in a
 * fixed order. Each button runs its View action through run, which turns DataError into an onError
 * call and ignores Abort. m_buttons maps each flag to its button so setEditingAllowed can reach
 * Edit, Post and Cancel later.
 */
#include "viewnavigator.h"

#include "view.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace dv {

ViewNavigator::ViewNavigator(View& view, int buttons, QWidget* parent) : QWidget(parent), m_view(view)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct Def {
        Button button;
        const char* name;
        const char* text;
        const char* tip;
        std::function<void(View&)> action;
    };
    // The moving buttons call checkBrowseMode before they move; Edit calls edit only when the view
    // is not already editing.
    const QList<Def> defs{
        {First, "navFirst", "|<", "First", [](View& v) { v.checkBrowseMode(); v.first(); }},
        {Prior, "navPrior", "<", "Prior", [](View& v) { v.checkBrowseMode(); v.prior(); }},
        {Next, "navNext", ">", "Next", [](View& v) { v.checkBrowseMode(); v.next(); }},
        {Last, "navLast", ">|", "Last", [](View& v) { v.checkBrowseMode(); v.last(); }},
        {Edit, "navEdit", "^", "Edit", [](View& v) { if (!v.isEditing()) v.edit(); }},
        {Post, "navPost", "\u2713", "Post", [](View& v) { v.post(); }},
        {Cancel, "navCancel", "\u2717", "Cancel", [](View& v) { v.cancel(); }},
    };
    for (const Def& d : defs) {
        // buttons is a bitmask of Button values; for example First|Next = 5 creates only those two
        // buttons.
        if (!(buttons & d.button))
            continue;
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        // The text is decoded as UTF-8 because the Post and Cancel labels are check and cross
        // characters.
        b->setText(QString::fromUtf8(d.text));
        b->setToolTip(QString::fromLatin1(d.tip));
        b->setAutoRaise(true);
        // The action is copied into the lambda because defs is a local list that ends with the
        // constructor.
        auto action = d.action;
        connect(b, &QToolButton::clicked, this, [this, action] { run([this, action] { action(m_view); }); });
        layout->addWidget(b);
        m_buttons.insert(d.button, b);
    }
    layout->addStretch();
}

void ViewNavigator::setEditingAllowed(bool allowed)
{
    // value returns null for a flag whose button was not created, and such buttons are skipped.
    for (int b : {Edit, Post, Cancel})
        if (QToolButton* button = m_buttons.value(b))
            button->setEnabled(allowed);
}

void ViewNavigator::run(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        // With no onError set, a DataError is dropped.
        if (onError)
            onError(e.text());
    }
}

} // namespace dv
