#pragma once

#include <QString>
#include <QUrl>

#include <functional>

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

    // The update at next logon, an XDG autostart entry running `command` with "/update".
    static QString autostartFile(); // $XDG_CONFIG_HOME/autostart/daverev-update.desktop
    static QString defaultUpdateCommand(); // "daverev-update" beside the running program
    // Written when `enabled` and missing (always when not `onlyWhenChanged`), removed otherwise.
    static void applyLogonUpdate(bool enabled, const QString& command = defaultUpdateCommand(),
                                 bool onlyWhenChanged = true);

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
