/*
 * A row of tool buttons that moves through and edits a View. The constructor builds only the
 * buttons whose bits are set in `buttons`, and each click goes to run(). updateStates enables them
 * from the view's open, bof/eof and editing flags after each view signal. setGrid ties a table to
 * the view both ways: a click sets the record number, and each current change selects the row.
 * DataError text goes to onError, and Abort is swallowed.
 */
#include "common/viewnavigator.h"

#include "data/engine/view.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace dv {

ViewNavigator::ViewNavigator(View& view, int buttons, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct Def
    {
        Button button;
        const char* name;
        const char* text;
        const char* hint;
    };
    // The table's order is the left-to-right order of the buttons; each Button value is a bit
    // tested against the mask.
    static const Def defs[] = {
        {First, "NavFirst", "|<", "First record"},      {Prior, "NavPrior", "<", "Prior record"},
        {Next, "NavNext", ">", "Next record"},          {Last, "NavLast", ">|", "Last record"},
        {Insert, "NavInsert", "+", "Insert record"},    {Delete, "NavDelete", "\u2212", "Delete record"},
        {Edit, "NavEdit", "^", "Edit record"},          {Post, "NavPost", "\u2713", "Post edit"},
        {Cancel, "NavCancel", "\u2717", "Cancel edit"}, {Refresh, "NavRefresh", "\u21bb", "Refresh data"}};
    for (const Def& d : defs) {
        if (!(buttons & d.button)) continue;
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setText(QString::fromUtf8(d.text));
        b->setToolTip(QString::fromLatin1(d.hint));
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoRaise(true);
        // The button is captured by value, so each lambda runs its own action.
        connect(b, &QToolButton::clicked, this, [this, which = d.button] { run(which); });
        layout->addWidget(b);
        m_buttons.insert(d.button, b);
    }
    // The stretch keeps the buttons packed at the left.
    layout->addStretch();
    connect(&m_view, &View::currentChanged, this, &ViewNavigator::updateStates);
    connect(&m_view, &View::rowsChanged, this, &ViewNavigator::updateStates);
    connect(&m_view, &View::stateChanged, this, &ViewNavigator::updateStates);
    // Sets the enabled states before any view signal arrives.
    updateStates();
}

void ViewNavigator::setGrid(QTableView* grid)
{
    m_grid = grid;
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!m_view.isOpen() || !index.isValid()) return;
        try {
            // Grid rows count from 0 and record numbers from 1, so clicking row 0 selects record
            // 1.
            m_view.setRecNo(index.row() + 1);
        } catch (const Abort&) {
        } catch (const DataError& e) {
            if (onError) onError(e.text());
        }
    });
    // Row selection follows the view only after a grid is set; showCurrent returns early without
    // one.
    connect(&m_view, &View::currentChanged, this, &ViewNavigator::showCurrent);
}

void ViewNavigator::showCurrent()
{
    if (!m_grid || !m_grid->model() || !m_view.isOpen()) return;
    // Record 3 selects row 2; a row outside the model, such as record 0 of an empty view, leaves
    // the selection alone.
    const int row = m_view.recNo() - 1;
    if (row >= 0 && row < m_grid->model()->rowCount()) m_grid->selectRow(row);
}

void ViewNavigator::setEditingAllowed(bool allowed)
{
    m_editingAllowed = allowed;
    updateStates();
}

void ViewNavigator::updateStates()
{
    // only the view's flags are read: this runs inside the view's own operations
    const bool open = m_view.isOpen();
    const bool editing = m_view.isEditing();
    // bof and eof together mean there is no record, which disables Delete and Edit.
    const bool empty = m_view.bof() && m_view.eof();
    const QHash<int, bool> enabled{{First, open && !m_view.bof()},
                                   {Prior, open && !m_view.bof()},
                                   {Next, open && !m_view.eof()},
                                   {Last, open && !m_view.eof()},
                                   {Insert, open && m_editingAllowed},
                                   {Delete, open && m_editingAllowed && !empty},
                                   {Edit, open && m_editingAllowed && !empty && !editing},
                                   {Post, open && m_editingAllowed && editing},
                                   {Cancel, open && m_editingAllowed && editing},
                                   {Refresh, open}};
    // Only the buttons the mask created are in m_buttons, so the others are skipped.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(enabled.value(it.key()));
}

void ViewNavigator::run(Button which)
{
    try {
        if (m_view.isOpen()) {
            switch (which) {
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
                // A refused confirmation skips both the delete and the deleted signal; without a
                // confirmDelete callback the record goes at once.
                if (m_view.isEmpty() || (confirmDelete && !confirmDelete())) break;
                m_view.deleteRecord();
                emit deleted();
                break;
            case Edit:
                if (!m_view.isEmpty() && !m_view.isEditing()) m_view.edit();
                break;
            case Post:
                m_view.post();
                break;
            case Cancel:
                m_view.cancel();
                break;
            case Refresh:
                m_view.refresh();
                break;
            }
            // After any action the grid selection moves to the view's current record.
            showCurrent();
        }
    } catch (const Abort&) {
    } catch (const DataError& e) {
        if (onError) onError(e.text());
    }
    // States are refreshed and acted is emitted even when the action threw or the view was closed.
    updateStates();
    emit acted();
}

} // namespace dv
