#pragma once

#include <QString>
#include <QUrl>

#include <QByteArray>

#include <functional>
#include <optional>

namespace dv {

class Messages;
class SettingsStore;
struct Paths;

// The online update and the manufacturer's data-sheet pages: addresses, the update-index test and the
// update at next logon. The hosts are settings (written with their defaults when missing); the paths
// are fixed. Opening an address or a file is the caller's (the desktop's browser or text program).
class UpdateService {
public:
    enum class DataSheet { Pvc, Drvo, UlaznaVrata };

    // Setting names and default hosts.
    static QString installerHostSetting() { return QStringLiteral("updateInstallerHost"); }
    static QString indexHostSetting() { return QStringLiteral("updateIndexHost"); }
    static QString dataSheetHostSetting() { return QStringLiteral("dataSheetHost"); }
    static QString defaultUpdateHost() { return QStringLiteral("https://www.daverev.hu"); }
    static QString defaultDataSheetHost() { return QStringLiteral("https://www.torvenna.com"); }

    // "Update (Internet)": the installer's address.
    static QUrl installerUrl(SettingsStore& settings);
    // "Internet control teszt": the update index's address.
    static QUrl updateIndexUrl(SettingsStore& settings);
    // "PVC", "Drvo", "Ulazna vrata": the German data-sheet pages, for every language.
    static QUrl dataSheetUrl(SettingsStore& settings, DataSheet sheet);

    // Downloads `url` into `file`, replacing it only when the download succeeds. Runs a local event
    // loop (needs a QCoreApplication). Returns false on any network error or non-success status.
    static bool download(const QUrl& url, const QString& file, int timeoutMs = 30000);

    // "Internet control teszt": the index into text/updata.txt of the program folder, then
    // "Download succesful!" and `open` of the file, or "Error while downloading " and the address.
    static bool testUpdateIndex(SettingsStore& settings, const Paths& paths, Messages& messages,
                                const std::function<void(const QString& file)>& open);
    static QString updateIndexFile(const Paths& paths);

    // The update run at logon (the main program started with LogonUpdate::option()). The update index
    // is a text of "key=value" lines; it must name the offered `version` and the installer's `sha256`.
    struct UpdateIndex {
        QString version;
        QByteArray sha256; // lower-case hex
    };
    static std::optional<UpdateIndex> parseUpdateIndex(const QByteArray& text);
    // Whether the dotted version `offered` is later than `running` ("26.12.10" after "26.12.9").
    static bool isNewer(const QString& offered, const QString& running);
    static QString runningVersion(); // the version of this build
    static QString installerFile(SettingsStore& settings, const Paths& paths); // text/<installer name>

    enum class LogonOutcome { NoIndex, UpToDate, Declined, Refused, Offered };
    // Downloads the index; when it offers a newer version, asks whether to download it; downloads the
    // installer and keeps it only when its SHA-256 is the one the index names; then shows where it lies
    // and hands it to `reveal` (the desktop's file manager). The installer is never run from here.
    static LogonOutcome updateAtLogon(SettingsStore& settings, const Paths& paths, Messages& messages,
                                      const std::function<void(const QString& file)>& reveal,
                                      const QString& running = runningVersion());

    // Where a program of the installation ("daverev-update" ...) lies beside the running program.
    static QString programBeside(const QString& name);
    // "Alias": starts Dirsel_S (of the installation, or of the build tree the program runs from) in the
    // program folder. When it is missing or cannot be started the user is told so and false comes back:
    // the main program then stays open. `program` empty: Dirsel_S was found nowhere.
    static bool startDataPathSetup(const QString& programFolder, Messages& messages);
    static bool startDataPathSetup(const QString& programFolder, Messages& messages, const QString& program);
    static QString dataPathSetupMissing(const QString& program);
};

} // namespace dv
