#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace dv {

// The single-copy rule: a lock file "OneCopyMutex" in the runtime folder, held while the program runs.
// A lock left by a copy that crashed is stale (its process is gone) and does not block the next start.
class SingleCopy {
public:
    explicit SingleCopy(const QString& folder = defaultFolder());
    // True when this process now holds the lock; false when another running copy holds it.
    bool acquire();
    static QString defaultFolder();
    QString lockPath() const;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace dv
