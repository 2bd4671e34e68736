/*
 * Moves table files into place by rename, flushes files and folders to disk, and clears '~'
 * staging copies that killed processes left behind. A staging copy's owner holds a shared flock on
 * the folder's ".staging.lck" through StagingLock. removeLeftStagings tries that lock exclusively
 * without waiting, so it removes nothing while any builder holds it. The kill hooks count calls
 * against an environment variable and SIGKILL the process around a rename.
 */
#include "data/engine/filereplace.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv {

namespace {

QByteArray stagingLockPath(const QString& folder)
{
    return QFile::encodeName(QDir(folder).filePath(QStringLiteral(".staging.lck")));
}

// SIGKILL at the N-th call when the environment variable `name` holds N.
void killAt(const char* name, long& count)
{
    const char* v = std::getenv(name);
    // An unset or non-numeric variable gives 0, which turns the hook off; the count only advances
    // while a limit is set.
    const long limit = v ? std::strtol(v, nullptr, 10) : 0L;
    if (limit > 0 && ++count == limit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

StagingLock::StagingLock(const QString& folder)
{
    // flock is retried only when a signal interrupts it. If open fails, m_fd stays -1 and no lock
    // is held. Closing the descriptor in the destructor drops the lock.
    m_fd = ::open(stagingLockPath(folder).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
        }
}

StagingLock::~StagingLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList removeLeftStagings(const QString& folder)
{
    QDir dir(folder);
    // the '~' files, picked by hand rather than by a name filter, which the pattern library would compile
    // (the start has no other use for that library)
    auto staged = [&dir] {
        QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString& name) { return !name.startsWith(QLatin1Char('~')); });
        return names;
    };
    // This first listing means the lock file is never created when the folder holds no '~' files.
    const QStringList left = staged();
    if (left.isEmpty())
        return {};
    const int fd = ::open(stagingLockPath(folder).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    QStringList removed;
    // nobody builds a copy here now: every '~' file is a dead process's
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Journal and ".lck" side files are deleted but left out of the returned names.
        for (const QString& name : staged())
            if (QFile::remove(dir.filePath(name)) && !name.endsWith(QLatin1String("-journal"))
                && !name.endsWith(QLatin1String(".lck")))
                removed.append(name);
    }
    ::close(fd);
    return removed;
}

void killPointBeforeRename()
{
    static long count = 0;
    killAt("DV_KILL_BEFORE_RENAME", count);
}

bool replaceFile(const QString& from, const QString& to)
{
    killPointBeforeRename();
    const bool ok = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    // The after-rename hook fires only on a rename that succeeded.
    if (ok)
        killPointAfterRename();
    return ok;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void killPointAfterRename()
{
    // The limit is read once per process, whereas killAt reads its variable again on every call.
    static const long limit = [] {
        const char* v = std::getenv("DV_KILL_AFTER_RENAME");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long count = 0;
    if (limit > 0 && ++count == limit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace dv
