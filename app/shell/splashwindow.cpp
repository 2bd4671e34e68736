/*
 * Builds the frameless, always-on-top splash widget: a picture above a row with two text labels,
 * then a progress bar ranging 0 to 35 with no text, centred on the primary screen. Callers step
 * the bar with advance, fill it with finish and read the current step with position.
 */
#include "shell/splashwindow.h"

#include "shell/picturelabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace dv {

SplashWindow::SplashWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Tfrmnyito"));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // the picture is painted once; the window's buffer keeps it, so its pixels are let go at once
    m_picture = new PictureLabel(0, this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPictureFile(programFolder + QStringLiteral("icon/nyitokeps.jpg"));
    m_picture->setMinimumSize(560, 300);
    layout->addWidget(m_picture, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 4, 12, 4);
    auto* version = new QLabel(QStringLiteral("Verzió 26.12.1"), this);
    version->setObjectName(QStringLiteral("Label1"));
    auto* euro = new QLabel(QStringLiteral("Euro "), this);
    euro->setObjectName(QStringLiteral("Label2"));
    row->addWidget(version);
    row->addStretch();
    row->addWidget(euro);
    layout->addLayout(row);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 35);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    // The window's own centre is moved onto the centre of the screen's available area; with no
    // primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Clamped to the maximum, so a call at 35 leaves 35 and extra calls after the last step change
// nothing.
void SplashWindow::advance()
{
    // QProgressBar::setValue repaints the bar at once whenever the change shows; the picture stays as painted
    m_progress->setValue(std::min(m_progress->maximum(), m_progress->value() + 1));
}

void SplashWindow::finish()
{
    m_progress->setValue(m_progress->maximum());
}

int SplashWindow::position() const
{
    return m_progress->value();
}

} // namespace dv
