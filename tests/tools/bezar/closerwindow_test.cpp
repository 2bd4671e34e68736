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
            shown << box->text() + " / " + box->informativeText();
        }
        // the title is in the message, not only in a title bar that may not be drawn
        QCOMPARE(shown, (QStringList{"Ažuriranje hardverskog programa. Aplikacija se zatvara! / Update....",
                                     "Daverev program frissítése. Az alkalmazás bezáródik! / Frissítés...."}));
        QVERIFY(!form.findChild<QMessageBox*>(QStringLiteral("Balloon3")));
    }

    // Every message shows the notification's words; a notification with neither title nor text (no main
    // program running, `verzio` 0, `nyelv` 3) shows no empty box, and the program ends at once.
    void messagesShowTheirWordsAndAnEmptyOneNone()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray shows the notifications one after another; this checks the plain messages");
        struct Case {
            dv::UpdateCloser::Balloon balloon;
            QString text, informative;
        };
        const QList<Case> cases{
            {{QString(), QStringLiteral("Update....")}, QStringLiteral("Update...."), QString()},
            {{QStringLiteral("Aktualisierung des Zaviruvuz-Programms laufend...."), QStringLiteral("Aktualisierung....")},
             QStringLiteral("Aktualisierung des Zaviruvuz-Programms laufend...."), QStringLiteral("Aktualisierung....")},
        };
        for (const Case& c : cases) {
            CloserWindow form;
            form.notify({c.balloon});
            auto* box = form.findChild<QMessageBox*>(QStringLiteral("Balloon1"));
            QVERIFY(box);
            QCOMPARE(box->text(), c.text);
            QCOMPARE(box->informativeText(), c.informative);
        }
        CloserWindow form;
        form.notify({dv::UpdateCloser::Balloon{}});
        QVERIFY(!form.findChild<QMessageBox*>());
    }
};

QTEST_MAIN(CloserWindowTest)
#include "closerwindow_test.moc"
