#pragma once

#include "data/engine/viewmodel.h"

#include <QTableView>

namespace dv {

class View;

// A grid over a view whose selected row and the view's cursor follow each other.
class ViewGrid : public QTableView {
    Q_OBJECT
public:
    ViewGrid(View& view, const QStringList& fields, QWidget* parent = nullptr);
    ViewModel& model() const { return *m_model; }
    View& view() const { return m_view; }
    // Shows the view's current row as selected.
    void followCursor();

private:
    View& m_view;
    ViewModel* m_model;
    bool m_syncing = false;
};

} // namespace dv
