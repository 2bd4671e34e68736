/*
 * Asks for the access password in one masked field and accepts the dialog only when AccessPassword
 * matches its text. The tag given at construction is kept for the opener to read back after
 * acceptance. An event filter on the field turns Enter into a move to Ok, so a second Enter
 * presses it. A wrong password shows an error and leaves the dialog open with focus back on the
 * field. clearPassword lets the opener empty the field before showing the dialog again.
 */
#include "masterdata/passworddialog.h"

#include "masterdata/accesspassword.h"
#include "common/appcontext.h"
#include "data/messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

PasswordDialog::PasswordDialog(AppContext& ctx, int tag, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_tag(tag)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Lozinka"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Lozinka enter:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setMaxLength(AccessPassword::maxLength());
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    label->setBuddy(m_password);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Odustaje"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Kept so the event filter can move focus to Ok without looking the button up.
    m_ok = ok;
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_password, 1, 0, 1, 2);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    // The filter is installed only on the password field; keys in every other widget go through
    // normally.
    m_password->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordDialog::clearPassword()
{
    m_password->clear();
}

bool PasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the password box moves on to "&Ok"; it does not press it
    if (watched == m_password && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ok->setFocus();
            // Returning true consumes the key, so the dialog's default-button handling does not
            // also press Ok on the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PasswordDialog::ok()
{
    // Only a match accepts. On failure the field keeps its text, so the user can correct it rather
    // than retype it.
    if (AccessPassword(m_ctx.settings).matches(m_password->text())) {
        accept();
        return;
    }
    m_ctx.messages.error(QStringLiteral("A jelszó híbás!"));
    m_password->setFocus();
}

} // namespace dv
