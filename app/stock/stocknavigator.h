#pragma once

#include <QWidget>

class QTableView;
class QToolButton;

namespace dv {

class View;

// First, prior, next and last over a view, kept in step with the grid that shows the view.
class StockNavigator : public QWidget {
    Q_OBJECT
public:
    StockNavigator(View* view, QTableView* grid, QWidget* parent = nullptr);

    // Selects the grid row of the view's current record.
    void showCurrent();

private:
    void go(void (*move)(View&));

    View* m_view;
    QTableView* m_grid;
};

} // namespace dv
