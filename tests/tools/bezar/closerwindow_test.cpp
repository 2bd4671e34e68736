// bezar's window shows every notification it is given, not only the last one.
#include "tform1.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QtTest>

class TForm1Test : public QObject {
    Q_OBJECT
private slots:
    void everyNotificationIsShown()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray shows the notifications one after another; this checks the plain messages");
        TForm1 form; // not shown: showing it would end the running main programs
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

QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
