/*
 * Drives a QProgressDialog through the three Progress hooks. show creates or reuses the dialog and
 * starts the timer, set moves the bar and reveals it after 500 ms, and hide deletes it. The hooks
 * capture this, so the object must outlive them.
 */
#include "common/progresswindow.h"

#include <QApplication>
#include <QProgressDialog>

#include <limits>

namespace dv {

namespace {
constexpr int ShowAfterMs = 500;
}

ProgressWindow::ProgressWindow(QWidget* parent) : m_parent(parent) {}

// Destroying the object also removes a dialog still open.
ProgressWindow::~ProgressWindow()
{
    hide();
}

Progress ProgressWindow::hooks()
{
    Progress p;
    p.show = [this](const QString& caption) { show(caption); };
    p.set = [this](int percent) { set(percent); };
    p.hide = [this] { hide(); };
    return p;
}

void ProgressWindow::show(const QString& caption)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("ProgressWindow"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setCancelButton(nullptr);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setRange(0, 100);
        // shown by set() once the operation has run long enough, not by the dialog's own guess
        m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    }
    m_dialog->setWindowTitle(caption);
    m_dialog->setLabelText(caption);
    m_dialog->setValue(0);
    m_percent = 0;
    m_started.start();
}

void ProgressWindow::set(int percent)
{
    // A repeated percentage returns early, so events are pumped at most once per change; after
    // hide the null dialog makes set do nothing.
    if (!m_dialog || percent == m_percent)
        return;
    m_percent = percent;
    m_dialog->setValue(percent);
    if (!m_dialog->isVisible() && m_started.isValid() && m_started.elapsed() >= ShowAfterMs) {
        m_dialog->show();
        m_shown = true;
    }
    // Pumping events without user input lets windows repaint while the operation holds the thread.
    if (m_dialog->isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::hide()
{
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog;
    }
    // -1 marks no operation running; show resets it to 0.
    m_percent = -1;
}

} // namespace dv
