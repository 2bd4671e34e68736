#pragma once

#include <QWidget>

#include <functional>

namespace dv {

class View;

// A row of navigation buttons over a view (first, prior, next, last, insert, delete, edit, post,
// cancel: only the asked ones). Errors go to `onError`; a deletion runs `confirmDelete` first when set.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 1, Prior = 2, Next = 4, Last = 8, Insert = 16, Delete = 32, Edit = 64, Post = 128,
                  Cancel = 256 };
    DbNavigator(View& view, int buttons, QWidget* parent = nullptr);

    std::function<bool()> confirmDelete;
    std::function<void()> afterDelete;
    std::function<void(const std::function<void()>&)> guard; // runs an action, reporting its errors

private:
    void run(const std::function<void()>& action);
    View& m_view;
};

} // namespace dv
