/*
 * Shows the Messages calls as Qt message boxes, all with one title, each parented to the window in
 * front so it stays modal over it.
 */
#include "common/messageboxes.h"

#include <QApplication>
#include <QMessageBox>

namespace dv {

static const QString kTitle = QStringLiteral("Tv-rozor");

QWidget* MessageBoxes::parentWindow()
{
    // A modal dialog open at the time takes precedence over the active window; with neither, the
    // parent is null.
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

void MessageBoxes::inform(const QString& text)
{
    QMessageBox::information(parentWindow(), kTitle, text);
}

bool MessageBoxes::askYesNo(const QString& text)
{
    // No is the default button, so Enter alone does not confirm; askOkCancel instead defaults to
    // Ok.
    return QMessageBox::question(parentWindow(), kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxes::askOkCancel(const QString& text)
{
    return QMessageBox::question(parentWindow(), kTitle, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void MessageBoxes::error(const QString& text)
{
    QMessageBox::warning(parentWindow(), kTitle, text);
}

} // namespace dv
