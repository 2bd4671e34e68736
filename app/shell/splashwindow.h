#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace dv {

// The splash window shown while the program creates its windows: a picture, the version and a progress bar.
// Old form name: Tfrmnyito
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString& programFolder, QWidget* parent = nullptr);
    void advance();
    // Fills the bar at once: the steps left after the last window need no painting each.
    void finish();
    int position() const;

private:
    QLabel* m_picture;
    QProgressBar* m_progress;
};

} // namespace dv
