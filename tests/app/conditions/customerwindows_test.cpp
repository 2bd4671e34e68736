// The customer, save, open and manual-parts windows driven by their object names.
#include "common/appcontext.h"
#include "conditions/customerlist.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "conditions/manualparts.h"
#include "conditions/savedorders.h"
#include "common/settingsstore.h"
#include "conditions/manualpartsdialog.h"
#include "conditions/openorderdialog.h"
#include "conditions/saveorderdialog.h"
#include "conditions/customerswindow.h"
#include "data/views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace dv;

// Qt Test runs init before each slot and cleanup after it, so every test works on its own
// installation and data module.
class CustomerWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary directory per test keeps rows written by one test out of the next.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(Installer::install(dir->path()));
        engine = std::make_unique<Engine>();
        const Locations locations = Locations::forProgramFolder(dir->path());
        locations.applyTo(*engine);
        messages = std::make_unique<ScriptedMessages>();
        dm = std::make_unique<DataModule>(*engine, *messages);
        dm->openAtCreation();
        for (const QString& name : views::openAtStart())
            dm->view(name).open();
        // The settings file sits inside the temporary folder, so the tests never read or write
        // settings outside it.
        settings = std::make_unique<SettingsStore>(dir->filePath("kelvar.ini"));
        // The context is built from the objects above and is torn down first in cleanup.
        ctx = std::make_unique<AppContext>(AppContext{*engine, *dm, *messages, *settings, locations.paths()});
    }
    void cleanup()
    {
        // Teardown runs from the most dependent object to the least: context, settings, data
        // module, engine, then the directory. messages is replaced by the next init.
        ctx.reset();
        settings.reset();
        dm.reset();
        engine.reset();
        dir.reset();
    }

    void customerWindowFiltersKeysAndExports()
    {
        CustomersWindow w(*ctx);
        QString opened;
        // openFile is replaced so the test records the exported path instead of running the
        // window's default handler.
        w.openFile = [&](const QString& path) { opened = path; };
        w.customers().exportFolder = dir->path();
        w.show();
        QCOMPARE(w.windowTitle(), QString("Kunden"));
        View& v = dm->view("Tblvevo");
        const int before = v.recordCount();
        // BtnUj starts a new customer record in the Tblvevo view.
        w.findChild<QPushButton*>("BtnUj")->click();
        auto* code = w.findChild<QLineEdit*>("DBEVevokod");
        code->setFocus();
        // Typing "77x7" leaves "777": the code field drops the letter.
        QTest::keyClicks(code, "77x7");
        QCOMPARE(code->text(), QString("777"));
        QTest::keyClicks(w.findChild<QLineEdit*>("DBEVevonev"), "Proba");
        // Posting through the navigator adds exactly one record to the view.
        w.findChild<QToolButton*>("NavPost")->click();
        QCOMPARE(v.recordCount(), before + 1);
        QVERIFY(v.locate("Vevokod", "777"));
        QCOMPARE(v.value("Vevonev").toString(), QString("Proba"));

        w.findChild<QPushButton*>("btnexcel")->click();
        // The export goes to the window's exportFolder under the fixed name Vevo_db_exp.csv.
        QCOMPARE(opened, dir->filePath("Vevo_db_exp.csv"));
    }

    void saveAndOpenShareTheMarker()
    {
        SavedOrders orders(*dm, *messages, ctx->paths);
        orders.exportFolder = dir->path();
        View& summary = dm->view("tblkigyujt");
        // The summary gets one position (BSNR 1801000, 4 pieces), which becomes the saved order.
        summary.append();
        summary.setValue("BSNR", "1801000");
        summary.setValue("Darab", 4);
        summary.post();

        SaveOrderDialog save(*ctx, orders);
        save.show();
        // Save-as stays disabled while no order is open.
        QVERIFY(!save.findChild<QPushButton*>("Btnsaveas")->isEnabled());
        save.findChild<QPushButton*>("BtnOk")->click();
        // Saving reports the number of the new order, which must match lastNumber.
        QCOMPARE(messages->last(), QString("Broj porudzbine: %1").arg(orders.lastNumber()));
        QVERIFY(!save.isVisible());

        OpenOrderDialog open(*ctx, orders);
        QSignalSpy opened(&open, &OpenOrderDialog::orderOpened);
        open.show();
        // The new order is selected in the list so the open button loads that order.
        QVERIFY(orders.list().locate("Rszam", orders.lastNumber()));
        open.findChild<QPushButton*>("Btnmegnyit")->click();
        QCOMPARE(opened.count(), 1);
        // Opening loads the single saved position into Tblreszossz.
        QCOMPARE(dm->view("Tblreszossz").recordCount(), 1);

        save.show();
        // Once an order is open, save-as is enabled, the order number is shown and the code field
        // is locked.
        QVERIFY(save.findChild<QPushButton*>("Btnsaveas")->isEnabled());
        QCOMPARE(save.findChild<QLabel*>("lszam")->text(), QString::number(orders.lastNumber()));
        QVERIFY(!save.findChild<QLineEdit*>("Ekod")->isEnabled());
        // Save-as closes the open order, which unlocks the code field again.
        save.findChild<QPushButton*>("Btnsaveas")->click();
        QVERIFY(!orders.orderOpen());
        QVERIFY(save.findChild<QLineEdit*>("Ekod")->isEnabled());

        // In export-only mode the open and delete buttons are disabled, and switching the mode off
        // enables delete again.
        open.setExportOnly(true);
        QVERIFY(!open.findChild<QPushButton*>("Btnmegnyit")->isEnabled());
        QVERIFY(!open.findChild<QPushButton*>("Btntorol")->isEnabled());
        open.setExportOnly(false);
        QVERIFY(open.findChild<QPushButton*>("Btntorol")->isEnabled());
    }

    void manualWindowBooksOncePerClick()
    {
        ManualPartsDialog w(*ctx);
        w.show();
        // Tblreszossz is emptied so the counts below start from zero.
        dm->view("Tblreszossz").emptyTable();
        w.findChild<QToolButton*>("NavInsert")->click();
        QTest::keyClicks(w.findChild<QLineEdit*>("DBEBSNR"), "1801000");
        w.findChild<QToolButton*>("NavPost")->click();
        QCOMPARE(w.parts().rowCount(), 1);
        // The label counts the rows of the parts grid.
        QCOMPARE(w.findChild<QLabel*>("LCount")->text(), QString("Recordok száma: 1"));

        auto* copy = w.findChild<QPushButton*>("Button1");
        copy->click();
        // The copy button disables itself after one click, so a second click cannot book the part
        // again; Tblreszossz holds one row with Darab 1.
        QVERIFY(!copy->isEnabled());
        QCOMPARE(dm->view("Tblreszossz").recordCount(), 1);
        dm->view("Tblreszossz").first();
        QCOMPARE(dm->view("Tblreszossz").value("Darab").toInt(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptedMessages> messages;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
};

QTEST_MAIN(CustomerWindowsTest)
#include "customerwindows_test.moc"
