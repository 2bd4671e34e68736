#pragma once

#include <QWidget>

class QProgressBar;

namespace dv {

class PictureLabel;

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
    PictureLabel* m_picture;
    QProgressBar* m_progress;
};

} // namespace dv
