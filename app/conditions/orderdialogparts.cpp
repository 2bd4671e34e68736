/*
 * Builds the shared bottom widgets of the order dialogs: a progress bar from 0 to 100 and a status
 * bar showing focus hints.
 */
#include "conditions/orderdialogparts.h"

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>

namespace dv {

QProgressBar* orderProgressBar(QWidget* dialog)
{
    auto* progress = new QProgressBar(dialog);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setRange(0, 100);
    return progress;
}

QStatusBar* focusHintBar(QWidget* dialog)
{
    auto* status = new QStatusBar(dialog);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Listens to application-wide focus changes, but only focus landing inside this dialog shows
    // its tooltip; focus elsewhere leaves the last hint. The connection ends with the status bar.
    QObject::connect(qApp, &QApplication::focusChanged, status, [dialog, status](QWidget*, QWidget* now) {
        if (now && dialog->isAncestorOf(now))
            status->showMessage(now->toolTip());
    });
    return status;
}

} // namespace dv
