/*
 * Allows one running copy by holding a QLockFile named OneCopyMutex. It lives in the runtime
 * location, or in the temp folder when the platform has none, and stays held while the object's
 * QLockFile lives.
 */
#include "shell/singlecopy.h"

#include <QDir>
#include <QStandardPaths>

namespace dv {

SingleCopy::SingleCopy(const QString& folder) : m_folder(folder) {}

QString SingleCopy::defaultFolder()
{
    QString f = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (f.isEmpty())
        f = QDir::tempPath();
    return f;
}

QString SingleCopy::lockPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("OneCopyMutex"));
}

bool SingleCopy::acquire()
{
    // The folder may not exist yet, and the lock file cannot be created without it.
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale
    // A zero timeout answers at once instead of waiting for the other copy to exit.
    return m_lock->tryLock(0);
}

} // namespace dv
