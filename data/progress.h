#pragma once

#include <QString>

#include <algorithm>

#include <functional>

namespace dv {

// How a long operation reports how far it is: a caption when it begins, the share done, and its end.
// The operation calls begin/step/end; a window or the command line sets the hooks it shows them with.
// Unset hooks are skipped, so an operation run without a watcher pays nothing.
struct Progress {
    std::function<void(const QString& caption)> show;
    std::function<void(int percent)> set;
    std::function<void()> hide;

    void begin(const QString& caption) const
    {
        if (show)
            show(caption);
        if (set)
            set(0);
    }
    void step(qint64 done, qint64 total) const
    {
        if (set && total > 0)
            set(int(std::min(done, total) * 100 / total));
    }
    void end() const
    {
        if (hide)
            hide();
    }
};

// Ends a progress however the operation leaves its scope.
class ProgressScope {
public:
    ProgressScope(const Progress& progress, const QString& caption) : m_progress(progress) { m_progress.begin(caption); }
    ~ProgressScope() { m_progress.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    const Progress& m_progress;
};

} // namespace dv
