#pragma once

#include <QString>

#include <chrono>

namespace dv {

// The working tables of one window on its way through the program (the entry record, the partial summary,
// the order summary and the log) belong to one process from the explosion to the Zbir: an advisory lock
// on a hidden file in the folder of the summaries. Another process waits for it a bounded time, then
// fails with a message naming the partial summary, the table it would have changed.
//
// The lock also keeps the description of the window whose parts the partial summary holds, so a Zbir of
// another process that exploded its own window meanwhile notices that the parts are not its own.
class WorkingLock {
public:
    // Throws EngineError (table busy) when another process keeps the lock longer than `wait`.
    WorkingLock(const QString& folder, std::chrono::milliseconds wait = std::chrono::seconds(10));
    ~WorkingLock();
    WorkingLock(const WorkingLock&) = delete;
    WorkingLock& operator=(const WorkingLock&) = delete;

    // The description stored by the last explosion; empty when none (or after a Zbir).
    QString explodedWindow() const;
    // Stores (or, with an empty text, clears) the description of the window now exploded.
    void setExplodedWindow(const QString& description);

private:
    QString m_folder;
    int m_fd = -1;
};

} // namespace dv
