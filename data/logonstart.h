#pragma once

#include <QString>

namespace dv {

// The start of the update at the user's next logon (the run-once value `daverev` of the old system):
// an XDG autostart entry $XDG_CONFIG_HOME/autostart/daverev-update.desktop running a command with the
// argument "/update". On Windows this would be the RunOnce registry value, on macOS a LaunchAgent.
namespace logonstart {

QString entryFile();
bool isSet();
// Writes the entry for `command`; with `keepExisting` an entry already there stays as it is.
void set(const QString& command, bool keepExisting);
void remove();

} // namespace logonstart
} // namespace dv
