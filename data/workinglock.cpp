/*
 * Holds an exclusive advisory flock on a hidden file in a folder for as long as the object lives,
 * polling every 20 ms until a timeout. A second hidden file beside it holds the description of the
 * exploded window. The constructor takes the lock or throws, the destructor releases it by closing
 * the descriptor, and the window accessors read, atomically replace or remove the description.
 */
#include "data/workinglock.h"

#include "data/engine/errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv {

namespace {

QString lockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".working.lck"));
}

QString windowPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".exploded"));
}

} // namespace

WorkingLock::WorkingLock(const QString& folder, std::chrono::milliseconds wait) : m_folder(folder)
{
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of child processes.
    m_fd = ::open(QFile::encodeName(lockPath(folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) // a read-only folder: nobody can change the summaries there anyway
        return;
    QElapsedTimer timer;
    timer.start();
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        // The descriptor is closed before throwing because a throwing constructor runs no
        // destructor.
        if (timer.elapsed() >= wait.count()) {
            ::close(m_fd);
            m_fd = -1;
            throw EngineError(EngineError::TableBusy,
                              QStringLiteral("reszosszesit.db: the table is in use by another program (a window "
                                             "between its explosion and its Zbir); try again later."));
        }
        QThread::msleep(20);
    }
}

WorkingLock::~WorkingLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString WorkingLock::explodedWindow() const
{
    QFile f(windowPath(m_folder));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void WorkingLock::setExplodedWindow(const QString& description)
{
    if (description.isEmpty()) {
        QFile::remove(windowPath(m_folder));
        return;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written description.
    QSaveFile f(windowPath(m_folder));
    if (!f.open(QIODevice::WriteOnly) || f.write(description.toUtf8()) < 0 || !f.commit())
        throw DataError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(windowPath(m_folder)), f.errorString()));
}

} // namespace dv
