#pragma once

#include <QList>
#include <QStringList>

namespace dv {

class DataModule;
class View;

// Closes every open view of the data module (a window's own views included) whose table is one of the
// given files, so that the files can be copied or replaced; reopens them when it goes out of scope.
class BackupViewGuard {
public:
    BackupViewGuard(DataModule& dm, const QStringList& filePaths);
    ~BackupViewGuard();
    BackupViewGuard(const BackupViewGuard&) = delete;
    BackupViewGuard& operator=(const BackupViewGuard&) = delete;

    // Reopens the views now; errors of the opening go to the caller.
    void reopen();

private:
    QList<View*> m_closed;
};

} // namespace dv
