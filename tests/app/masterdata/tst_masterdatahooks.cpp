#include "masterdatahooks.h"

#include "appcontext.h"
#include "installer.h"
#include "tpdlkarbantart.h"
#include "view.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace dv;

class TstMasterDataHooks : public QObject {
    Q_OBJECT
private slots:
    void buttonsReachTheOperations();
};

void TstMasterDataHooks::buttonsReachTheOperations()
{
    QTemporaryDir dir;
    QVERIFY(Installer::install(dir.path()));
    const Locations loc = Locations::forProgramFolder(dir.path());
    Engine engine;
    loc.applyTo(engine);
    ScriptedMessages messages;
    DataModule dm(engine, messages);
    dm.openAtCreation();
    SettingsStore settings(dir.filePath(QStringLiteral("kelvar.ini")));
    AppContext ctx{engine, dm, messages, settings, loc.paths()};
    {
        TPDlkarbantart dialog(ctx);
        MasterDataHooks::install(dialog, ctx);
        dm.view(QStringLiteral("Tblarlista")).open();

        dialog.findChild<QPushButton*>(QStringLiteral("BtnExportExcel"))->click();
        QCOMPARE(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
        QVERIFY(QFile::exists(loc.paths().file(QStringLiteral("text"), QStringLiteral("arlista.xls"))));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("BtnExportExcel"))->isEnabled());

        QPushButton* prices = dialog.findChild<QPushButton*>(QStringLiteral("BtnArFrissit"));
        prices->click();
        QCOMPARE(messages.last(), QStringLiteral("Ar.xls file nem létezik!"));
        QVERIFY(!prices->isEnabled()); // once per run

        dialog.findChild<QPushButton*>(QStringLiteral("BtnImport_modulnev"))->click();
        QCOMPARE(messages.last(), QStringLiteral("Az importálás sikeresen befejeződött!"));
    }
}

QTEST_MAIN(TstMasterDataHooks)
#include "tst_masterdatahooks.moc"
