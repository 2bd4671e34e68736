#pragma once

#include <QWidget>

namespace dv {

class Messages;
class View;

// A row of navigator buttons over a view (first, prior, next, last, insert, delete, edit, post,
// cancel; each window picks its own). A failed operation reaches the user through Messages; one that
// the view's own rules ended silently shows nothing.
class RowNavigator : public QWidget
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
        Cancel = 256
    };

    RowNavigator(View& view, Messages& messages, int buttons, QWidget* parent = nullptr);

signals:
    void acted(); // after every button, whether the operation went through or not

private:
    void run(int button);

    View& m_view;
    Messages& m_messages;
};

} // namespace dv
