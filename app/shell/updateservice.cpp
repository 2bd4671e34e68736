/*
 * Builds the update and data-sheet addresses from host settings, downloads files with a blocking
 * wait, and runs the update at logon. Each address is a host from the settings plus a fixed path.
 * updateAtLogon chains: download of the index into text/updata.txt, parseUpdateIndex, isNewer, a
 * yes/no question, download of the installer into a ".part" file, a SHA-256 check against the
 * index, and a rename to the final name. Failures before the question return silently; failures
 * after it are reported to the user. Dirsel_S is found through ProgramLayout and started detached.
 */
#include "shell/updateservice.h"

#include "data/messages.h"
#include "data/paths.h"
#include "data/programlayout.h"
#include "common/settingsstore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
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

#include <algorithm>

namespace dv {

static QString host(SettingsStore& settings, const QString& name, const QString& fallback)
{
    // A missing setting is written with the fallback, then the stored value is read back, so a
    // user's own host always wins over the default.
    if (!settings.exists(name))
        settings.writeText(name, fallback);
    QString h = settings.readText(name);
    // Trailing slashes are chopped because every fixed path starts with one; "host//" becomes
    // "host", avoiding a double slash.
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
    // An invalid URL fails before any network use and leaves the target file untouched.
    if (!url.isValid())
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed only when they are not less safe, so a redirect from https to http is
    // not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // When the timer fires, abort() finishes the reply with an error: that quits the loop and
    // makes ok false.
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that already finished would never emit finished again, so the loop is entered only
    // while it is pending.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 is accepted for replies without an HTTP status; otherwise only 2xx passes, e.g. 200
    // or 204, while 301 or 404 fail.
    const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
    reply->deleteLater();
    if (!ok)
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file; commit() replaces the target only when everything was
    // written, otherwise it returns false and the old file stays.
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

std::optional<UpdateService::UpdateIndex> UpdateService::parseUpdateIndex(const QByteArray& text)
{
    UpdateIndex index;
    // Lines are trimmed, so "\r\n" endings and blanks around the parts do no harm. Lines without
    // '=' or starting with it are skipped, keys are case-insensitive, and a repeated key
    // overwrites the earlier one.
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toLower();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "version")
            index.version = QString::fromLatin1(value);
        else if (key == "sha256")
            index.sha256 = value.toLower();
    }
    // The version must be dot-separated digit groups ("26.12.10", not "26.12." or "v26"), and the
    // checksum exactly 64 lower-case hex digits after lowering; otherwise nothing comes back.
    static const QRegularExpression version(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!version.match(index.version).hasMatch() || !hex.match(QString::fromLatin1(index.sha256)).hasMatch())
        return std::nullopt;
    return index;
}

bool UpdateService::isNewer(const QString& offered, const QString& running)
{
    // Groups are compared as numbers from the left, and a missing or non-numeric group counts as
    // 0. "26.12.10" against "26.12.9": 10 > 9, so newer; "26.12" against "26.12.0": equal, so not
    // newer.
    const QStringList a = offered.split(QLatin1Char('.')), b = running.split(QLatin1Char('.'));
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qlonglong x = a.value(i).toLongLong(), y = b.value(i).toLongLong();
        if (x != y)
            return x > y;
    }
    return false;
}

QString UpdateService::runningVersion()
{
    return QStringLiteral(DV_VERSION);
}

QString UpdateService::installerFile(SettingsStore& settings, const Paths& paths)
{
    // The file name is the last segment of the installer's address, placed under the text folder.
    return paths.file(QStringLiteral("text"), installerUrl(settings).fileName());
}

UpdateService::LogonOutcome UpdateService::updateAtLogon(SettingsStore& settings, const Paths& paths,
                                                         Messages& messages,
                                                         const std::function<void(const QString&)>& reveal,
                                                         const QString& running)
{
    // no network or no index at logon: nothing to say, the next logon tries again
    if (!download(updateIndexUrl(settings), updateIndexFile(paths)))
        return LogonOutcome::NoIndex;
    // The index is read back from the file just written, not from the reply.
    QFile indexFile(updateIndexFile(paths));
    if (!indexFile.open(QIODevice::ReadOnly))
        return LogonOutcome::NoIndex;
    const std::optional<UpdateIndex> index = parseUpdateIndex(indexFile.readAll());
    if (!index)
        return LogonOutcome::NoIndex;
    if (!isNewer(index->version, running))
        return LogonOutcome::UpToDate;
    if (!messages.askYesNo(QStringLiteral("Új programverzió érhető el: %1\nLetölti a telepítőt?").arg(index->version)))
        return LogonOutcome::Declined;

    const QString target = installerFile(settings, paths);
    const QString partial = target + QStringLiteral(".part");
    // A stale partial download is removed first; the installer gets ten minutes (600000 ms).
    QFile::remove(partial);
    bool ok = download(installerUrl(settings), partial, 600000);
    if (ok) {
        QFile f(partial);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Both sides are lower-case hex; a file that cannot be opened or read leaves ok false.
        ok = f.open(QIODevice::ReadOnly) && hash.addData(&f) && hash.result().toHex() == index->sha256;
    }
    // a download whose checksum is not the index's is never kept, let alone offered
    if (!ok || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        messages.error(QStringLiteral("A frissítés letöltése vagy ellenőrzése nem sikerült!"));
        return LogonOutcome::Refused;
    }
    // the installer is only shown: the user starts it after closing the program
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    messages.inform(QStringLiteral("A telepítő letöltve (%1):\n%2\nZárja be a programot, majd indítsa el a telepítőt.")
                        .arg(index->version, QDir::toNativeSeparators(target)));
    if (reveal)
        reveal(target);
    return LogonOutcome::Offered;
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
    // An empty path means Dirsel_S was not found; the message then names where the installation
    // would hold it.
    if (program.isEmpty()) {
        messages.error(dataPathSetupMissing(layout.installedProgram(QStringLiteral("Dirsel_S"))));
        return false;
    }
    return startDataPathSetup(programFolder, messages, program);
}

bool UpdateService::startDataPathSetup(const QString& programFolder, Messages& messages, const QString& program)
{
    // The program folder becomes the working directory; an empty path or a failed start gives the
    // same message.
    if (program.isEmpty() || !QProcess::startDetached(program, {}, programFolder)) {
        messages.error(dataPathSetupMissing(program));
        return false;
    }
    return true;
}

} // namespace dv
