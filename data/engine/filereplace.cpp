#include "data/engine/filereplace.h"

#include <QFile>

#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace dv {

bool replaceFile(const QString& from, const QString& to)
{
    const bool ok = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
    static const long limit = [] {
        const char* v = std::getenv("DV_KILL_AFTER_RENAME");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long count = 0;
    if (limit > 0 && ++count == limit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace dv
