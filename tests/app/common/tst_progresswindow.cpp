#include "common/progresswindow.h"

#include <QMainWindow>
#include <QProgressDialog>
#include <QTest>
#include <QThread>

using namespace dv;

// The bar of a long operation run on the window's thread: a short run shows no window at all, a long
// one shows it while running with the share reached and takes it away at the end.
class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aShortRunShowsNothing()
    {
        QMainWindow main;
        ProgressWindow shown(&main);
        const Progress p = shown.hooks();
        {
            ProgressScope run(p, QStringLiteral("Exportálás folyamatban"));
            for (int i = 1; i <= 10; ++i)
                p.step(i, 10);
        }
        QVERIFY(!shown.wasShown());
        QVERIFY(main.findChildren<QProgressDialog*>().isEmpty());
    }

    void aLongRunShowsItsShareAndEndsWithoutAWindow()
    {
        QMainWindow main;
        ProgressWindow shown(&main);
        const Progress p = shown.hooks();
        int seenWhileRunning = -1;
        {
            ProgressScope run(p, QStringLiteral("Biztonsági mentés folyamatban"));
            p.step(1, 4);
            QThread::msleep(600);
            p.step(2, 4);
            const auto dialogs = main.findChildren<QProgressDialog*>();
            QCOMPARE(dialogs.size(), 1);
            QVERIFY(dialogs.first()->isVisible());
            QCOMPARE(dialogs.first()->labelText(), QStringLiteral("Biztonsági mentés folyamatban"));
            seenWhileRunning = dialogs.first()->value();
            p.step(4, 4);
        }
        QCOMPARE(seenWhileRunning, 50);
        QVERIFY(shown.wasShown());
        QTRY_VERIFY(main.findChildren<QProgressDialog*>().isEmpty());
    }
};

QTEST_MAIN(ProgressWindowTest)
#include "tst_progresswindow.moc"
