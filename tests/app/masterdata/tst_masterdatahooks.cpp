/*
 * Qt Test checking that MasterDataHooks::install connects the MaintenanceDialog buttons to the
 * master-data operations. Each test installs a fresh data folder and builds the engine, data
 * module, scripted messages, settings and context on the stack. It then clicks buttons and checks
 * the message shown and the files or rows changed.
 */
#include "masterdata/masterdatahooks.h"

#include "common/appcontext.h"
#include "data/installer.h"
#include "masterdata/maintenancedialog.h"
#include "data/engine/view.h"
#include "data/spreadsheet/xlswriter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace dv;

class TstMasterDataHooks : public QObject {
    Q_OBJECT
private slots:
    void buttonsReachTheOperations();
    void groupCheckBoxMakesThePriceUpdateTakeTheGroups();
};

// "Á.csop frisités árral" is a check box read by "Ár frissít": ticked, the one price update also takes
// the part groups of ar.xls.
void TstMasterDataHooks::groupCheckBoxMakesThePriceUpdateTakeTheGroups()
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
    // The text folder is created before the spreadsheet is saved into it, so the save has a folder
    // to write to.
    QDir().mkpath(loc.paths().sub(QStringLiteral("text")));
    XlsWriter w;
    const int sheet = w.addSheet(QStringLiteral("import"));
    // The sheet named import holds a header row and one data row: part 1801000 with price 0.03 and
    // group 7.
    const QStringList header{"BSNR", "ar", "grupp"};
    for (int c = 0; c < 3; ++c)
        w.setText(sheet, 0, c, header[c]);
    w.setText(sheet, 1, 0, QStringLiteral("1801000"));
    w.setValue(sheet, 1, 1, 0.03);
    w.setValue(sheet, 1, 2, 7);
    w.save(loc.paths().file(QStringLiteral("text"), QStringLiteral("ar.xls")));

    MaintenanceDialog dialog(ctx);
    MasterDataHooks::install(dialog, ctx);
    View& parts = dm.view(QStringLiteral("Tblarlista"));
    parts.open();
    // There is no separate group update button; the check box below takes that role.
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("BtnCsopFrissit")));
    auto* groups = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxCsopFrissit"));
    QVERIFY(groups);
    groups->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("BtnArFrissit"))->click();
    // The message counts matched positions, updated prices and updated groups; with the box ticked
    // the group count is 1.
    QCOMPARE(messages.last(), QStringLiteral("1 pozíció találat!\n0 ár frissítve.\n1 árucsoport frissítve."));
    QVERIFY(parts.locate(QStringLiteral("BSNR"), QStringLiteral("1801000")));
    // The parts view opened before the click already shows the new group, with no refresh.
    QCOMPARE(parts.value(QStringLiteral("Grupp")).toInt(), 7);
}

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
        MaintenanceDialog dialog(ctx);
        MasterDataHooks::install(dialog, ctx);
        dm.view(QStringLiteral("Tblarlista")).open();

        dialog.findChild<QPushButton*>(QStringLiteral("BtnExportExcel"))->click();
        QCOMPARE(messages.last(), QStringLiteral("Az exportálás sikeresen befejeződött!\nExport process Complete!"));
        // The export writes arlista.xls into the text folder and leaves its button enabled
        // afterwards.
        QVERIFY(QFile::exists(loc.paths().file(QStringLiteral("text"), QStringLiteral("arlista.xls"))));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("BtnExportExcel"))->isEnabled());

        QPushButton* prices = dialog.findChild<QPushButton*>(QStringLiteral("BtnArFrissit"));
        prices->click();
        // No ar.xls exists in this test, so the price update only reports that, and it still
        // disables its button.
        QCOMPARE(messages.last(), QStringLiteral("Ar.xls file nem létezik!"));
        QVERIFY(!prices->isEnabled()); // once per run

        dialog.findChild<QPushButton*>(QStringLiteral("BtnImport_modulnev"))->click();
        QCOMPARE(messages.last(), QStringLiteral("Az importálás sikeresen befejeződött!"));
    }
}

QTEST_MAIN(TstMasterDataHooks)
#include "tst_masterdatahooks.moc"
