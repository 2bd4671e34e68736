/*
 * Tests the update service against a loopback HTTP server that serves one fixed reply, with
 * settings, program paths and the XDG config folder all inside a temporary directory. Each test
 * points a host setting at a server, calls a static UpdateService function with scripted messages
 * and a callback that records the file it opens or reveals, then checks the messages shown, the
 * files left on disk and the request the server received. The fixture creates one QCoreApplication
 * for the whole suite. Logon-entry text, version comparison and starting the data path setup
 * program are checked alongside the downloads.
 */
#include "data/logonupdate.h"
#include "data/messages.h"
#include "data/paths.h"
#include "common/settingsstore.h"
#include "shell/updateservice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Answers every request on 127.0.0.1 with one fixed status and body.
class LocalHttpServer {
public:
    // The newConnection handler is connected before listen, so no connection arrives unhandled;
    // bytes from every connection are appended to the one m_request buffer.
    LocalHttpServer(QByteArray status, QByteArray body) : m_status(std::move(status)), m_body(std::move(body))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Takes every pending connection in a loop, since one signal can stand for several
            // queued connections.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_request += s->readAll();
                    // Replies only once the blank line that ends the headers has arrived; any
                    // request body is never waited for.
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    // Content-Length from the body size tells the client where the reply ends;
                    // with Connection: close the server then hangs up.
                    s->write("HTTP/1.1 " + m_status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                             + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    s->disconnectFromHost();
                });
                // deleteLater on disconnect frees each accepted socket once its reply is done.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // With no port given the system picks a free one, which host() reads back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Stays empty if no client ever connected, which the logon tests use to tell whether a
    // download was attempted.
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_status;
    QByteArray m_body;
    QByteArray m_request;
};

class UpdateServiceTest : public ::testing::Test {
protected:
    // argc and argv are static because QCoreApplication keeps referring to them for as long as it
    // lives; an existing instance is reused and the one created here is never deleted.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "dv_update_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    // XDG_CONFIG_HOME is set before each test so the logon entry file lands under dir/config;
    // paths.program ends with "/" so suffixes such as "text/updata.txt" can be appended.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        settings = std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"));
        paths.program = dir.filePath("program") + "/";
        paths.dataName = "adatok";
    }
    // An absent file reads as "<missing>", which never equals expected content, so a missing index
    // cannot pass as an empty one.
    QByteArray readIndex() const
    {
        QFile f(UpdateService::updateIndexFile(paths));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Declared before settings, so the settings store is destroyed before the temporary directory
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    Paths paths;
    // Records every message shown and supplies the answer set with answer() to any question.
    ScriptedMessages messages;
};

TEST_F(UpdateServiceTest, DownloadsTheUpdateIndexAndOpensIt)
{
    LocalHttpServer server("200 OK", "daverev 26.12.2\n");
    settings->writeText(UpdateService::indexHostSetting(), server.host());
    QString opened;
    EXPECT_TRUE(UpdateService::testUpdateIndex(*settings, paths, messages, [&](const QString& f) { opened = f; }));
    EXPECT_EQ(messages.shown(), QStringList{"Download succesful!"});
    EXPECT_EQ(opened, paths.program + "text/updata.txt");
    EXPECT_EQ(readIndex(), "daverev 26.12.2\n");
    // The space after the path ends the request target, so the request line carries no query
    // string.
    EXPECT_TRUE(server.request().startsWith("GET /letoltes/srb/updates.txt "));
}

// closedPort chooses between a port with no listener and a server that answers 404.
struct FailureCase {
    const char* name;
    bool closedPort;
};

class DownloadFailure : public UpdateServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailure, ShowsTheAddressAndKeepsTheEarlierIndex)
{
    LocalHttpServer notFound("404 Not Found", "no such file");
    QString host = notFound.host();
    // The probe binds a free port and closes it at once, so the client's connection there should
    // be refused.
    if (GetParam().closedPort) {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        host = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close(); // nothing listens there now
    }
    settings->writeText(UpdateService::indexHostSetting(), host);
    // An earlier index is written first so the test can show that a failed download leaves it
    // unchanged, neither truncated nor removed.
    QDir().mkpath(paths.program + "text");
    {
        QFile earlier(UpdateService::updateIndexFile(paths));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    bool opened = false;
    EXPECT_FALSE(UpdateService::testUpdateIndex(*settings, paths, messages, [&](const QString&) { opened = true; }));
    EXPECT_FALSE(opened);
    // The error names the full address, the host setting plus the fixed index path.
    EXPECT_EQ(messages.shown(), QStringList{"Error while downloading " + host + "/letoltes/srb/updates.txt"});
    EXPECT_EQ(readIndex(), "earlier");
}

// The third argument names each instance after its case, e.g. ClosedPort or NotFound.
INSTANTIATE_TEST_SUITE_P(Servers, DownloadFailure,
                         ::testing::Values(FailureCase{"ClosedPort", true}, FailureCase{"NotFound", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateServiceTest, AddressesAreTheHostSettingsWithTheFixedPaths)
{
    // With no installer host stored, the default host is used and also written into the settings.
    EXPECT_EQ(UpdateService::installerUrl(*settings).toString(), UpdateService::defaultUpdateHost() + "/letoltes/szerb.exe");
    EXPECT_TRUE(settings->exists(UpdateService::installerHostSetting())) << "the default is written";
    // The trailing slash on this host still gives a single slash before "de" in the expected
    // addresses.
    settings->writeText(UpdateService::dataSheetHostSetting(), "https://sheets.example/");
    settings->writeInteger("nyelv", 2); // every language opens the German pages
    EXPECT_EQ(UpdateService::dataSheetUrl(*settings, UpdateService::DataSheet::Pvc).toString(),
              "https://sheets.example/de/service/portal#/downloads/165532/165561?filter=profile_sheet");
    EXPECT_EQ(UpdateService::dataSheetUrl(*settings, UpdateService::DataSheet::Drvo).toString(),
              "https://sheets.example/de/service/portal#/downloads/165532/165541?filter=profile_sheet");
    EXPECT_EQ(UpdateService::dataSheetUrl(*settings, UpdateService::DataSheet::UlaznaVrata).toString(),
              "https://sheets.example/de/service/portal#/downloads/165583/165603?filter=profile_sheet");
}

// Covers writing the logon entry, rewriting an older entry that passes "/update", removing the
// entry and removing it again when it is already gone.
TEST_F(UpdateServiceTest, TheLogonUpdateIsWrittenRepairedAndRemoved)
{
    const QString file = LogonUpdate::entryFile();
    // Holds only because SetUp redirected XDG_CONFIG_HOME into the temporary directory.
    EXPECT_TRUE(file.startsWith(dir.filePath("config")));
    auto read = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    LogonUpdate::apply(true, "/opt/daverev/daverev");
    EXPECT_TRUE(read().contains("\nExec=\"/opt/daverev/daverev\" --update\n")) << read().toStdString();
    // an entry of an earlier version (the old argument nobody read) is put right
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=/opt/daverev/daverev /update\n");
    }
    LogonUpdate::apply(true, "/opt/daverev/daverev");
    EXPECT_TRUE(read().contains("--update"));
    LogonUpdate::apply(false);
    EXPECT_FALSE(QFile::exists(file));
    LogonUpdate::apply(false); // nothing to remove: no error
}

// Exec of the desktop-entry format: the program in double quotes, " ` $ \\ escaped and the escape doubled
// by the string type, % doubled.
TEST(LogonUpdateEntry, ExecIsQuotedAsTheDesktopEntryFormatAsks)
{
    // Expectations are C++ literals: "\\\\\"" is two backslashes and a quote in the file, and the
    // path's single backslash becomes four.
    const std::pair<QString, QString> cases[] = {
        {"/opt/daverev/daverev", "Exec=\"/opt/daverev/daverev\" --update"},
        {"/home/a b/daverev", "Exec=\"/home/a b/daverev\" --update"},
        {"/x/a\"b$c`d/daverev", "Exec=\"/x/a\\\\\"b\\\\$c\\\\`d/daverev\" --update"},
        {"/x/back\\slash/daverev", "Exec=\"/x/back\\\\\\\\slash/daverev\" --update"},
        {"/x/100%/daverev", "Exec=\"/x/100%%/daverev\" --update"},
    };
    for (const auto& [program, exec] : cases) {
        // A whole line must match, so a partial escape inside a longer line cannot pass.
        const QStringList lines = LogonUpdate::entryText(program).split('\n');
        EXPECT_TRUE(lines.contains(exec)) << program.toStdString() << "\n" << lines.join('\n').toStdString();
    }
}

// The update at logon: the index names a version and the installer's checksum; only a newer version is
// offered, only on Yes is it downloaded, and only a download with that checksum is kept and shown.
struct LogonCase {
    const char* name;
    QByteArray index;
    QByteArray installer;
    bool answer;
    UpdateService::LogonOutcome outcome;
    // kept means the installer file stays on disk and is revealed; asked means the first message
    // shown is the offer naming 26.12.2.
    bool kept;
    bool asked;
};

class LogonUpdateRun : public UpdateServiceTest, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(LogonUpdateRun, ChecksOffersAndKeepsOnlyACheckedDownload)
{
    const LogonCase& c = GetParam();
    LocalHttpServer index("200 OK", c.index);
    LocalHttpServer installer("200 OK", c.installer);
    settings->writeText(UpdateService::indexHostSetting(), index.host());
    settings->writeText(UpdateService::installerHostSetting(), installer.host());
    messages.answer(c.answer);
    QString revealed;
    // The running version is passed in as "26.12.1", so only an index naming a later version
    // should lead to an offer.
    const auto outcome = UpdateService::updateAtLogon(*settings, paths, messages,
                                                      [&](const QString& f) { revealed = f; }, "26.12.1");
    EXPECT_EQ(outcome, c.outcome);
    const QString file = UpdateService::installerFile(*settings, paths);
    EXPECT_EQ(file, paths.program + "text/szerb.exe");
    EXPECT_EQ(QFile::exists(file), c.kept);
    // Whatever the outcome, no ".part" file is left beside the installer path.
    EXPECT_FALSE(QFile::exists(file + ".part"));
    EXPECT_EQ(revealed, c.kept ? file : QString());
    EXPECT_EQ(!messages.shown().isEmpty() && messages.shown().first().startsWith("Új programverzió érhető el: 26.12.2"),
              c.asked)
        << messages.shown().join('|').toStdString();
    if (c.kept) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.installer);
        // The kept download lacks the executable bit.
        EXPECT_FALSE(QFileInfo(file).isExecutable()) << "the download is shown, never run";
    }
    if (c.outcome == UpdateService::LogonOutcome::Refused)
        EXPECT_EQ(messages.last(), "A frissítés letöltése vagy ellenőrzése nem sikerült!");
    // The installer server is contacted only for Offered and Refused; Declined, UpToDate and
    // NoIndex never download.
    EXPECT_EQ(!installer.request().isEmpty(), c.outcome == UpdateService::LogonOutcome::Offered ||
                                                  c.outcome == UpdateService::LogonOutcome::Refused);
}

const QByteArray kInstaller = "installer bytes";
// Hex SHA-256 of the installer body, 64 characters; WrongChecksum uses 64 'a' characters, the same
// length but not matching.
const QByteArray kSum = QCryptographicHash::hash(kInstaller, QCryptographicHash::Sha256).toHex();
using O = UpdateService::LogonOutcome;

// NoChecksum shows that a version without a sha256 line counts as no index; NotAnIndex serves the
// plain reply used by the download test, which updateAtLogon does not accept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogonUpdateRun,
    ::testing::Values(LogonCase{"Offered", "version=26.12.2\nsha256=" + kSum + "\n", kInstaller, true, O::Offered, true, true},
                      LogonCase{"WrongChecksum", "version=26.12.2\nsha256=" + QByteArray(64, 'a') + "\n", kInstaller,
                                true, O::Refused, false, true},
                      LogonCase{"Declined", "version=26.12.2\nsha256=" + kSum + "\n", kInstaller, false, O::Declined,
                                false, true},
                      LogonCase{"SameVersion", "version=26.12.1\nsha256=" + kSum + "\n", kInstaller, true, O::UpToDate,
                                false, false},
                      LogonCase{"NoChecksum", "version=26.12.2\n", kInstaller, true, O::NoIndex, false, false},
                      LogonCase{"NotAnIndex", "daverev 26.12.2\n", kInstaller, true, O::NoIndex, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts compare as numbers: 10 beats 9 although "10" sorts before "9" as text, "27" beats a longer
// version, and "26.12" is not newer than "26.12.1".
TEST(UpdateVersions, LaterNumbersAreNewer)
{
    EXPECT_TRUE(UpdateService::isNewer("26.12.10", "26.12.9"));
    EXPECT_TRUE(UpdateService::isNewer("27", "26.12.1"));
    EXPECT_FALSE(UpdateService::isNewer("26.12.1", "26.12.1"));
    EXPECT_FALSE(UpdateService::isNewer("26.12", "26.12.1"));
    // The running version matches the value that the logon tests pass in.
    EXPECT_EQ(UpdateService::runningVersion(), "26.12.1");
}

} // namespace

// "Alias": a missing or broken Dirsel_S is reported and the caller keeps the main program open; a
// working one is started detached in the program folder.
TEST_F(UpdateServiceTest, AliasStartsTheDataPathSetupInTheProgramFolderOrSaysWhyNot)
{
    // The bin folder does not exist; the one message shown is dataPathSetupMissing(missing), which
    // contains the path.
    const QString missing = dir.filePath("bin/Dirsel_S");
    EXPECT_FALSE(UpdateService::startDataPathSetup(paths.program, messages, missing));
    EXPECT_EQ(messages.shown(), QStringList{UpdateService::dataPathSetupMissing(missing)});
    EXPECT_TRUE(messages.last().contains(missing));
    messages.clear();
    // An empty program path also fails with exactly one message.
    EXPECT_FALSE(UpdateService::startDataPathSetup(paths.program, messages, QString()));
    EXPECT_EQ(messages.shown().size(), 1);
    messages.clear();

    // a stand-in that notes the folder it was started in
    QDir().mkpath(paths.program);
    // The script writes its working directory to a .tmp file and moves it into place, so the
    // polling loop never reads a half-written note.
    const QString program = dir.filePath("Dirsel_S");
    const QString note = dir.filePath("started-in");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\npwd > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(note).toUtf8());
        f.close();
        // The owner execute bit is needed for the script to start.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    EXPECT_TRUE(UpdateService::startDataPathSetup(paths.program, messages, program));
    EXPECT_TRUE(messages.shown().isEmpty());
    // The program is started detached, so the test polls up to 500 times 20 ms, ten seconds, for
    // the note.
    for (int i = 0; i < 500 && !QFile::exists(note); ++i)
        QThread::msleep(20);
    QFile started(note);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // Both sides are canonicalised because pwd may report a resolved path and paths.program ends
    // with "/".
    EXPECT_EQ(QDir(QString::fromUtf8(started.readAll().trimmed())).canonicalPath(), QDir(paths.program).canonicalPath());
}
