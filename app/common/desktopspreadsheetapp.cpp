/*
 * Hands finished files to desktop programs. open passes the file's absolute URL to
 * QDesktopServices. mail and startCalc look the program up on the search path and start it
 * detached, with the absolute path as its own argument.
 */
#include "common/desktopspreadsheetapp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace dv {

namespace {

// The file goes to the program as one argument, never through a shell.
bool startDetached(const QString& program, const QStringList& arguments)
{
    // An empty result means the program is not on the search path, so false comes back without
    // trying to start anything.
    const QString found = QStandardPaths::findExecutable(program);
    return !found.isEmpty() && QProcess::startDetached(found, arguments);
}

} // namespace

bool DesktopSpreadsheetApp::open(const QString& file)
{
    // A file that does not exist returns false before the desktop is asked.
    return QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

bool DesktopSpreadsheetApp::mail(const QString& file, const QString& subject)
{
    return startDetached(QStringLiteral("xdg-email"),
                         {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), QFileInfo(file).absoluteFilePath()});
}

bool DesktopSpreadsheetApp::startCalc(const QString& file)
{
    return startDetached(QStringLiteral("soffice"), {QStringLiteral("--calc"), QFileInfo(file).absoluteFilePath()});
}

} // namespace dv
