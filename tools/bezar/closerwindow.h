#pragma once

#include "tools/bezar/updatecloser.h"

#include <QDialog>

class QSystemTrayIcon;

// "Bezár": at its first activation ends the running main programs, shows the update notification and
// closes, which ends the program.
// Old form name: TForm1
class CloserWindow : public QDialog {
    Q_OBJECT
public:
    explicit CloserWindow(QWidget* parent = nullptr);
    ~CloserWindow() override;

    void Button1Click();
    // Shows every notification: in the tray one after another, each for its full time, else as plain
    // messages side by side; the program ends after the last.
    void notify(const QList<dv::UpdateCloser::Balloon>& balloons);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish();

    QSystemTrayIcon* m_tray = nullptr;
    bool m_ran = false;
    int m_openBoxes = 0;
};
