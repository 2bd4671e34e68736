#pragma once

#include <QDialog>

class QLineEdit;

namespace dv {

struct AppContext;

// Changes the access password: the current one, then the new one twice. Stores only its salted hash.
class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordChangeDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void ok();

    AppContext& m_ctx;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
};

} // namespace dv
