#include "updateservice.h"

#include "logonstart.h"
#include "messages.h"
#include "paths.h"
#include "programlayout.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace dv {

static QString host(SettingsStore& settings, const QString& name, const QString& fallback)
{
    if (!settings.exists(name))
        settings.writeText(name, fallback);
    QString h = settings.readText(name);
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h;
}

QUrl UpdateService::installerUrl(SettingsStore& settings)
{
    return QUrl(host(settings, installerHostSetting(), defaultUpdateHost()) + QStringLiteral("/letoltes/szerb.exe"));
}

QUrl UpdateService::updateIndexUrl(SettingsStore& settings)
{
    return QUrl(host(settings, indexHostSetting(), defaultUpdateHost()) + QStringLiteral("/letoltes/srb/updates.txt"));
}

QUrl UpdateService::dataSheetUrl(SettingsStore& settings, DataSheet sheet)
{
    QString path;
    switch (sheet) {
    case DataSheet::Pvc:
        path = QStringLiteral("/de/service/portal#/downloads/165532/165561?filter=profile_sheet");
        break;
    case DataSheet::Drvo:
        path = QStringLiteral("/de/service/portal#/downloads/165532/165541?filter=profile_sheet");
        break;
    case DataSheet::UlaznaVrata:
        path = QStringLiteral("/de/service/portal#/downloads/165583/165603?filter=profile_sheet");
        break;
    }
    return QUrl(host(settings, dataSheetHostSetting(), defaultDataSheetHost()) + path);
}

bool UpdateService::download(const QUrl& url, const QString& file, int timeoutMs)
{
    if (!url.isValid())
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
    reply->deleteLater();
    if (!ok)
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(body);
    return out.commit();
}

QString UpdateService::updateIndexFile(const Paths& paths)
{
    return paths.file(QStringLiteral("text"), QStringLiteral("updata.txt"));
}

bool UpdateService::testUpdateIndex(SettingsStore& settings, const Paths& paths, Messages& messages,
                                    const std::function<void(const QString&)>& open)
{
    const QUrl url = updateIndexUrl(settings);
    const QString file = updateIndexFile(paths);
    if (!download(url, file)) {
        messages.inform(QStringLiteral("Error while downloading ") + url.toString());
        return false;
    }
    messages.inform(QStringLiteral("Download succesful!"));
    if (open)
        open(file);
    return true;
}

QString UpdateService::autostartFile()
{
    return logonstart::entryFile();
}

QString UpdateService::defaultUpdateCommand()
{
    return programBeside(QStringLiteral("daverev-update"));
}

void UpdateService::applyLogonUpdate(bool enabled, const QString& command, bool onlyWhenChanged)
{
    if (enabled)
        logonstart::set(command, onlyWhenChanged);
    else
        logonstart::remove();
}

QString UpdateService::programBeside(const QString& name)
{
    return ProgramLayout::current().installedProgram(name);
}

QString UpdateService::dataPathSetupMissing(const QString& program)
{
    return QStringLiteral("Program Dirsel_S se ne može pokrenuti:\n%1").arg(program);
}

bool UpdateService::startDataPathSetup(const QString& programFolder, Messages& messages)
{
    const ProgramLayout layout = ProgramLayout::current();
    const QString program = layout.program(QStringLiteral("Dirsel_S"));
    if (program.isEmpty()) {
        messages.error(dataPathSetupMissing(layout.installedProgram(QStringLiteral("Dirsel_S"))));
        return false;
    }
    return startDataPathSetup(programFolder, messages, program);
}

bool UpdateService::startDataPathSetup(const QString& programFolder, Messages& messages, const QString& program)
{
    if (program.isEmpty() || !QProcess::startDetached(program, {}, programFolder)) {
        messages.error(dataPathSetupMissing(program));
        return false;
    }
    return true;
}

} // namespace dv
