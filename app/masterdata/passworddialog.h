#pragma once

#include <QDialog>

class QLineEdit;

namespace dv {

struct AppContext;

// "Lozinka": asks the access password before the maintenance dialog (tag 1) or the edit mode of the
// profile data sheets (tag 2). Accepted only on a case-sensitive match of the whole text; the opener
// then shows the window its tag names.
// Old form name: TPasswordDlg
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(AppContext& ctx, int tag, QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void clearPassword();

private:
    void ok();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_ctx;
    int m_tag;
    QLineEdit* m_password;
    QWidget* m_ok;
};

} // namespace dv
