#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// Renames `from` over `to` in one step (rename(2)); false when the file system refuses. Every replacement
// of a table or workbook file goes through here, so the kill tests can stop the process right after any
// of them (see killPointAfterRename()).
bool replaceFile(const QString& from, const QString& to);

// Flushes a folder's entries (a rename is durable only once its folder is synced).
void syncFolder(const QString& folder);

// Flushes a file's contents to the disk; false when the disk refuses.
bool syncFile(const QString& path);

// A copy built in a table folder under a '~' name belongs to the process building it, which holds this
// shared lock on the folder's ".staging.lck" from before the copy is created until it is renamed into
// place or removed. A '~' file found while nobody holds the lock was left by a killed process.
class StagingLock {
public:
    explicit StagingLock(const QString& folder);
    ~StagingLock();
    StagingLock(const StagingLock&) = delete;
    StagingLock& operator=(const StagingLock&) = delete;

private:
    int m_fd = -1;
};

// Removes the '~' copies (with the engine's side files) that killed processes left in `folder` and
// returns their names; leaves them while any process builds a copy there.
QStringList removeLeftStagings(const QString& folder);

// Test hook of the kill tests: with DV_KILL_BEFORE_RENAME=N in the environment, the process sends itself
// SIGKILL right before its N-th file replacement (with its staged copy complete). Without it, nothing.
void killPointBeforeRename();

// Test hook of the kill tests: with DV_KILL_AFTER_RENAME=N in the environment, the process sends itself
// SIGKILL right after its N-th file replacement. Without the variable it does nothing.
void killPointAfterRename();

} // namespace dv
