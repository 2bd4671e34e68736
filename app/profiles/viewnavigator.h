#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QToolButton;

namespace dv {

class View;

// The row of navigator buttons under a grid: first, prior, next, last, insert, delete, edit, post,
// cancel, each shown when asked for. Errors go to the error handler (the window's messages).
class ViewNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, Edit = 16, Post = 32, Cancel = 64 };

    ViewNavigator(View& view, int buttons, QWidget* parent = nullptr);

    // Buttons that change rows follow this (read-only windows switch them off).
    void setEditingAllowed(bool allowed);
    std::function<void(const QString&)> onError;

private:
    void run(const std::function<void()>& action);
    View& m_view;
    QHash<int, QToolButton*> m_buttons;
};

} // namespace dv
