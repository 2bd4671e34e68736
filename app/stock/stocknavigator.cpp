/*
 * A strip of four tool buttons that move a view to its first, prior, next or last record and keep
 * the grid on the view's current record. Each button holds a plain function doing its move; go
 * runs it only on an open view and then selects the matching grid row, while a click in the grid
 * moves the view to the clicked row. Record numbers count from 1 and grid rows from 0, hence the
 * shift by one in both directions.
 */
#include "stocknavigator.h"

#include "view.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

namespace dv {

StockNavigator::StockNavigator(View* view, QTableView* grid, QWidget* parent) : QWidget(parent), m_view(view), m_grid(grid)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Button {
        const char* name;
        const char* text;
        const char* tip;
        void (*move)(View&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer the table holds.
    const Button buttons[] = {{"nbFirst", "|<", "Prvi", [](View& v) { v.first(); }},
                              {"nbPrior", "<", "Prethodni", [](View& v) { v.prior(); }},
                              {"nbNext", ">", "Sledeci", [](View& v) { v.next(); }},
                              {"nbLast", ">|", "Poslednji", [](View& v) { v.last(); }}};
    for (const Button& b : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromLatin1(b.text));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setFocusPolicy(Qt::TabFocus);
        // The pointer is copied out because buttons is a local array that is gone when the
        // connected lambda later runs.
        auto move = b.move;
        connect(button, &QToolButton::clicked, this, [this, move] { go(move); });
        layout->addWidget(button);
    }
    layout->addStretch();
    // Without a grid only the buttons move the view.
    if (m_grid)
        connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
            // Grid row 0 is record 1; clicks on a closed view or outside any row are ignored.
            if (m_view->isOpen() && index.isValid())
                m_view->setRecNo(index.row() + 1);
        });
}

void StockNavigator::go(void (*move)(View&))
{
    if (!m_view->isOpen())
        return;
    move(*m_view);
    showCurrent();
}

void StockNavigator::showCurrent()
{
    // With no grid, no model on it or a closed view there is nothing to select.
    if (!m_grid || !m_grid->model() || !m_view->isOpen())
        return;
    const int row = m_view->recNo() - 1;
    // A record number below 1 selects no row.
    if (row >= 0)
        m_grid->selectRow(row);
}

} // namespace dv
