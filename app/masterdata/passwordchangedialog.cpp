/*
 * Lets the user replace the access password. The constructor builds three masked fields, each
 * capped at AccessPassword's maximum length. ok() checks them in order before anything is stored:
 * the current password must match, then the new one must be non-empty and typed the same twice.
 * Only then does AccessPassword::change run, and the dialog is accepted only if that change throws
 * no SettingsError.
 */
#include "masterdata/passwordchangedialog.h"

#include "masterdata/accesspassword.h"
#include "common/appcontext.h"
#include "data/messages.h"
#include "common/settingserror.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

PasswordChangeDialog::PasswordChangeDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("PasswordChangeDlg"));
    setWindowTitle(QStringLiteral("Lozinka"));
    auto* form = new QFormLayout(this);
    // All three fields are built the same way, so the length cap and the masking stay equal for
    // the old and the new password.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(AccessPassword::maxLength());
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_old = box("OldPassword");
    m_new = box("NewPassword");
    m_repeat = box("RepeatPassword");
    form->addRow(QStringLiteral("Régi jelszó:"), m_old);
    form->addRow(QStringLiteral("Új jelszó:"), m_new);
    form->addRow(QStringLiteral("Új jelszó még egyszer:"), m_repeat);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, Ok is pressed by Enter in any of the fields.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Odustaje"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &PasswordChangeDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordChangeDialog::ok()
{
    AccessPassword password(m_ctx.settings);
    // The old password is checked first, so a wrong one is reported even when the two new entries
    // also differ.
    if (!password.matches(m_old->text())) {
        m_ctx.messages.error(QStringLiteral("A jelszó híbás!"));
        m_old->setFocus();
        return;
    }
    // An empty new password is refused with the same message as a mismatch, and focus goes back to
    // the first new field.
    if (m_new->text().isEmpty() || m_new->text() != m_repeat->text()) {
        m_ctx.messages.error(QStringLiteral("A két új jelszó nem egyezik!"));
        m_new->setFocus();
        return;
    }
    try {
        password.change(m_new->text());
    } catch (const SettingsError& e) {
        m_ctx.messages.error(e.text());
        return;
    }
    accept();
}

} // namespace dv
