#pragma once

#include <QString>

#include <functional>

namespace dv {

// The summary window's progress panel, as the exports drive it. Unset hooks are skipped.
struct OrderExportProgress {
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
    void step(qsizetype done, qsizetype total) const
    {
        if (set && total > 0)
            set(int(done * 100 / total));
    }
    void end() const
    {
        if (hide)
            hide();
    }
};

} // namespace dv
