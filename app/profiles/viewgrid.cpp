/*
 * Keeps the table's current row and the View's cursor in step in both directions, where grid row r
 * is record r+1. m_syncing is set while either side moves the other, so the signal that this move
 * causes returns at once instead of bouncing back.
 */
#include "profiles/viewgrid.h"

#include "data/engine/view.h"

#include <QHeaderView>

namespace dv {

ViewGrid::ViewGrid(View& view, const QStringList& fields, QWidget* parent)
    : QTableView(parent), m_view(view), m_model(new ViewModel(&view, fields, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Row height is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid() || !m_view.isOpen())
            return;
        m_syncing = true;
        try {
            // The view is moved only when its record differs, and checkBrowseMode comes first. A
            // DataError or Abort is swallowed, and the grid then keeps its new row while the view
            // stays put.
            if (m_view.recNo() != current.row() + 1) {
                m_view.checkBrowseMode();
                m_view.setRecNo(current.row() + 1);
            }
        } catch (const DataError&) {
        } catch (const Abort&) {
        }
        m_syncing = false;
    });
    connect(&m_view, &View::currentChanged, this, &ViewGrid::followCursor);
    // A model reset, such as after a refresh, loses the current index, so the cursor row is
    // selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ViewGrid::followCursor);
}

void ViewGrid::followCursor()
{
    if (m_syncing || !m_view.isOpen())
        return;
    m_syncing = true;
    const int row = m_view.recNo() - 1;
    // If recNo is 0 or past the model's rows, the selection is left as it is. The current column
    // is kept, or 0 when there is no current index, whose column is -1.
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
    m_syncing = false;
}

} // namespace dv
