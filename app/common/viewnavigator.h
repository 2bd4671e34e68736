#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QTableView;
class QToolButton;

namespace dv {

class View;

// The row of navigator buttons under a grid: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh, each shown when asked for (object names "Nav" + the button: NavFirst, NavPost, ...),
// with a hint each. The buttons are enabled by the view's state: the moves away from the row the cursor
// stands on, edit and delete on a filled view, post and cancel while a row is edited. A failed operation
// goes to `onError`; one that the view's own rules ended silently shows nothing.
class ViewNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        First = 1,
        Prior = 2,
        Next = 4,
        Last = 8,
        Insert = 16,
        Delete = 32,
        Edit = 64,
        Post = 128,
        Cancel = 256,
        Refresh = 512
    };

    ViewNavigator(View& view, int buttons, QWidget* parent = nullptr);

    // Keeps the grid's selected row on the view's cursor, and a click in the grid moves the cursor.
    void setGrid(QTableView* grid);
    // Selects the grid row of the view's current record.
    void showCurrent();
    // Insert, delete, edit, post and cancel follow this as well (read-only windows switch them off).
    void setEditingAllowed(bool allowed);
    QToolButton* button(Button which) const { return m_buttons.value(which); }

    std::function<void(const QString&)> onError;
    // Asked before a deletion; false keeps the row.
    std::function<bool()> confirmDelete;

signals:
    void deleted(); // a row was deleted by the navigator
    void acted();   // after every button, whether the operation went through or not

private:
    void run(Button which);
    void updateStates();

    View& m_view;
    QTableView* m_grid = nullptr;
    bool m_editingAllowed = true;
    QHash<int, QToolButton*> m_buttons;
};

} // namespace dv
