#pragma once

#include "data/progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace dv {

// The window of a long operation that runs on the window's own thread: a bar with the operation's
// caption, shown once the operation has run for half a second (a short one shows nothing), repainted at
// every whole percent. Meanwhile the other windows take no input (the window is modal) but keep
// painting. The operation cannot be cancelled half way: the bar has no cancel button.
class ProgressWindow {
public:
    explicit ProgressWindow(QWidget* parent);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // The hooks to hand the operation; valid while this object lives.
    Progress hooks();

    // Whether the window was shown at some time (for tests: a long run shows it, a short one does not).
    bool wasShown() const { return m_shown; }

private:
    void show(const QString& caption);
    void set(int percent);
    void hide();

    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    int m_percent = -1;
    bool m_shown = false;
};

} // namespace dv
