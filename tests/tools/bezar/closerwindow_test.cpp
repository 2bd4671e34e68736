// bezar's window shows every notification it is given, not only the last one.
#include "tools/bezar/closerwindow.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QtTest>

class CloserWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyNotificationIsShown()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray shows the notifications one after another; this checks the plain messages");
        CloserWindow form; // not shown: showing it would end the running main programs
        form.notify({{QStringLiteral(" Ažuriranje hardverskog programa. Aplikacija se zatvara!"), QStringLiteral("Update....")},
                     {QStringLiteral(" Daverev program frissítése. Az alkalmazás bezáródik!"), QStringLiteral("Frissítés....")}});
        QStringList shown;
        for (int i = 1; i <= 2; ++i) {
            auto* box = form.findChild<QMessageBox*>(QStringLiteral("Balloon%1").arg(i));
            QVERIFY(box);
            QVERIFY(box->isVisible());
            shown << box->text();
        }
        QCOMPARE(shown, (QStringList{"Update....", "Frissítés...."}));
        QVERIFY(!form.findChild<QMessageBox*>(QStringLiteral("Balloon3")));
    }
};

QTEST_MAIN(CloserWindowTest)
#include "closerwindow_test.moc"
