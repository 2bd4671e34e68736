#include "tools/bezar/closerwindow.h"

#include "common/settingserror.h"
#include "common/settingsstore.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

// How long the notification stays visible; the program ends after it.
static constexpr int kBalloonMs = 12000;

// A notification without title and text (no main program running, `verzio` 0 and a language without
// texts) says nothing: like a tray balloon without text it is not shown, rather than as an empty box.
static bool isEmpty(const dv::UpdateCloser::Balloon& b)
{
    return b.title.trimmed().isEmpty() && b.text.trimmed().isEmpty();
}

CloserWindow::CloserWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Bezár"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    auto* button = new QPushButton(QStringLiteral("Button1"), this);
    button->setObjectName(QStringLiteral("Button1"));
    connect(button, &QPushButton::clicked, this, &CloserWindow::Button1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button);
    setFixedSize(200, 80);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

CloserWindow::~CloserWindow()
{
    if (m_tray)
        m_tray->hide();
}

void CloserWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_ran) {
        m_ran = true;
        QTimer::singleShot(0, this, &CloserWindow::Button1Click);
    }
}

void CloserWindow::Button1Click()
{
    try {
        dv::SettingsStore settings(dv::SettingsStore::defaultPath(), dv::SettingsStore::OpenMode::Existing);
        const auto outcome = dv::UpdateCloser::run(settings, dv::ProcessTable::snapshot(),
                                                   [](const QString& name) { dv::ProcessTable::terminate(name); });
        notify(outcome.balloons);
    } catch (const dv::SettingsError& e) {
        QMessageBox::critical(this, QStringLiteral("Bezár"), e.text());
        finish();
    }
}

void CloserWindow::notify(const QList<dv::UpdateCloser::Balloon>& balloons)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation), this);
            m_tray->show();
            if (!m_tray->isVisible())
                QMessageBox::warning(this, QStringLiteral("Bezár"), QStringLiteral("add fail"));
        }
        // a balloon replaces the one before it: each is shown for its full time, one after another
        int shown = 0;
        for (const dv::UpdateCloser::Balloon& b : balloons) {
            if (isEmpty(b))
                continue;
            QTimer::singleShot(shown++ * kBalloonMs, this, [this, b] {
                m_tray->showMessage(b.title, b.text, QSystemTrayIcon::Information, kBalloonMs);
            });
        }
        QTimer::singleShot(shown * kBalloonMs, this, &CloserWindow::finish);
        return;
    }
    // No tray: one plain message per notification, all shown; they close with the program. The title is
    // part of the message itself, since a window's title bar is not always drawn (nor read).
    int open = 0;
    for (const dv::UpdateCloser::Balloon& b : balloons) {
        if (isEmpty(b))
            continue;
        const QString title = b.title.trimmed();
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Bezár"), title.isEmpty() ? b.text : title,
                                    QMessageBox::Ok, this);
        if (!title.isEmpty())
            box->setInformativeText(b.text);
        box->setObjectName(QStringLiteral("Balloon%1").arg(++open));
        box->setModal(false);
        connect(box, &QMessageBox::finished, this, [this] {
            if (--m_openBoxes == 0)
                finish();
        });
        box->show();
    }
    m_openBoxes = open;
    QTimer::singleShot(open > 0 ? kBalloonMs : 0, this, &CloserWindow::finish);
}

void CloserWindow::finish()
{
    if (m_tray)
        m_tray->hide();
    qApp->quit();
}
