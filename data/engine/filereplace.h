#pragma once

#include <QString>

namespace dv {

// Renames `from` over `to` in one step (rename(2)); false when the file system refuses. Every replacement
// of a table or workbook file goes through here, so the kill tests can stop the process right after any
// of them (see killPointAfterRename()).
bool replaceFile(const QString& from, const QString& to);

// Flushes a folder's entries (a rename is durable only once its folder is synced).
void syncFolder(const QString& folder);

// Flushes a file's contents to the disk; false when the disk refuses.
bool syncFile(const QString& path);

// Test hook of the kill tests: with DV_KILL_AFTER_RENAME=N in the environment, the process sends itself
// SIGKILL right after its N-th file replacement. Without the variable it does nothing.
void killPointAfterRename();

} // namespace dv
