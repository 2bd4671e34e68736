/*
 * Collects a start value and a step for renumbering the window types and passes them to
 * SortNumbers::renumber on the tbltipus view. Both fields start at 1. An event filter lets only
 * digits through and makes Enter move on to the next field. ok() parses both values and reports
 * the first that is not an integer. It accepts the dialog only if the renumber finishes. An Abort
 * leaves the dialog open with no message, while a DataError is shown and the dialog stays open.
 */
#include "masterdata/sortnumbersdialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/sortnumbers.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

SortNumbersDialog::SortNumbersDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frmrendezes"));
    setWindowTitle(QStringLiteral("Rendezés"));
    auto* form = new QFormLayout(this);
    m_start = new QLineEdit(QStringLiteral("1"), this);
    m_start->setObjectName(QStringLiteral("Edit1"));
    m_step = new QLineEdit(QStringLiteral("1"), this);
    m_step->setObjectName(QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("Kezdő é.:"), m_start);
    form->addRow(QStringLiteral("Lépés_"), m_step);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("Mégse"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    for (QLineEdit* e : {m_start, m_step})
        e->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &SortNumbersDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool SortNumbersDialog::eventFilter(QObject* watched, QEvent* event)
{
    // only digits and backspace; Enter moves on
    if (event->type() == QEvent::KeyPress && (watched == m_start || watched == m_step)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        const QString text = key->text();
        // Only printable non-digits are blocked. Keys with empty or non-printable text, such as
        // arrows and backspace, still reach the field. A minus sign is blocked too, so a negative
        // value cannot be typed.
        if (!text.isEmpty() && text[0].isPrint() && !text[0].isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SortNumbersDialog::ok()
{
    bool okStart = false;
    bool okStep = false;
    // Pasted text does not pass through the key filter, and an empty field fails toInt, so both
    // values still need this check. Example: with an empty start, okStart is false and the message
    // quotes the start field's empty text.
    const int start = m_start->text().toInt(&okStart);
    const int step = m_step->text().toInt(&okStep);
    if (!okStart || !okStep) {
        m_ctx.messages.error(QStringLiteral("'%1' is not a valid integer value")
                                 .arg(okStart ? m_step->text() : m_start->text()));
        return;
    }
    try {
        SortNumbers::renumber(m_ctx.dm.view(QStringLiteral("tbltipus")), start, step);
    } catch (const Abort&) {
        return;
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
        return;
    }
    accept();
}

} // namespace dv
