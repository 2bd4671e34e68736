#pragma once

#include <QString>

namespace dv {

// The update at logon ("Update Rozor"): an XDG autostart entry that runs the main program with the
// update option, which checks for a newer version, offers its download and ends. This is the one place
// that writes or removes the entry; the start-up and the basic settings both call it. On Windows this
// would be the RunOnce registry value, on macOS a LaunchAgent.
class LogonUpdate {
public:
    static QString option() { return QStringLiteral("--update"); }
    static QString entryFile(); // $XDG_CONFIG_HOME/autostart/daverev-update.desktop
    static QString mainProgram(); // "daverev" of the installation (or of the build tree)

    // The entry's text: `program` quoted as the desktop-entry format asks, then the update option.
    static QString entryText(const QString& program);
    // Writes the entry when `enabled` (when missing or different), removes it otherwise. Failures are
    // silent: the update at logon is a convenience.
    static void apply(bool enabled, const QString& program = mainProgram());
};

} // namespace dv
