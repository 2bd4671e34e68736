#pragma once

#include "updatecloser.h"

#include <QDialog>

class QSystemTrayIcon;

// "Bezár": at its first activation ends the running main programs, shows the update notification and
// closes, which ends the program.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void notify(const dv::UpdateCloser::Balloon& balloon);
    void finish();

    QSystemTrayIcon* m_tray = nullptr;
    bool m_ran = false;
};
