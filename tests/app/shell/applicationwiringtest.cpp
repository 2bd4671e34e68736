// The hooks that the windows expose, as the application wires them: what the user sees happen when the
// real program starts, applies the basic settings or uses the summary window's menu.
#include "tests/app/shell/applicationdriving.h"
#include "common/appcontext.h"
#include "shell/application.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "entry/entrydialog.h"
#include "data/engine/view.h"
#include "data/engine/tablefile.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "data/messages.h"
#include "data/paths.h"
#include "common/settingscatalog.h"
#include "common/settingsstore.h"
#include "common/spreadsheetapp.h"
#include "shell/mainwindow.h"
#include "summary/summarywindow.h"
#include "masterdata/maintenancedialog.h"
#include "data/engine/viewmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace dv;
using dv::apptest::RecordingSpreadsheetApp;
using dv::apptest::menuItem;

namespace {

// The fields of a summary grid's shown columns, in the grid's order.
QStringList shownFields(QWidget* window, const char* grid)
{
    auto* view = window->findChild<QTableView*>(QLatin1String(grid));
    auto* model = view ? qobject_cast<ViewModel*>(view->model()) : nullptr;
    if (!model) return {QStringLiteral("no grid")};
    QStringList out;
    const QStringList fields = model->fields();
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(logical)) out << fields.value(logical);
    }
    return out;
}

const QStringList kLayoutFiles{"Sracsr.txt", "Sracso.txt", "Sdracsr.txt", "Sdracso.txt"};

} // namespace

class ApplicationWiringTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_program;
    Locations m_locations;
    RecordingSpreadsheetApp m_spreadsheet;

    // One run of the program on the test installation; the members live as long as the run.
    struct Run {
        Engine engine;
        ScriptedMessages messages{false};
        std::unique_ptr<DataModule> dm;
        SettingsStore settings;
        std::unique_ptr<AppContext> ctx;
        std::unique_ptr<Application> app;
    };

    std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>();
        m_locations.applyTo(run->engine);
        run->dm = std::make_unique<DataModule>(run->engine, run->messages);
        run->ctx = std::make_unique<AppContext>(
            AppContext{run->engine, *run->dm, run->messages, run->settings, m_locations.paths()});
        run->app = std::make_unique<Application>(*run->ctx);
        run->app->setSpreadsheetApp(&m_spreadsheet);
        if (!run->app->start(false)) return nullptr;
        MainWindow* main = run->app->mainWindow();
        QApplication::setActiveWindow(main);
        if (!QTest::qWaitFor([main] { return main->firstActivationDone(); }, 10000)) return nullptr;
        return run;
    }

    static void stop(std::unique_ptr<Run>& run)
    {
        run->app->mainWindow()->closeWithoutBackup();
        run.reset();
    }

    QString layoutFile(const QString& name) const { return QDir(m_program).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QApplication::setQuitOnLastWindowClosed(false);
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(m_home.filePath(QLatin1String(d)));
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath("runtime").toUtf8());
        m_program = m_home.filePath("data/daverev");
        QVERIFY(Installer::install(m_program, [](const Paths& p) { writeInstallFiles(p); }));
        m_locations = Locations::forProgramFolder(m_program);
        m_locations.save();
        SettingsStore store;
        SettingsCatalog::install(store);
    }

    // A fresh installation starts on a profile that exists: the basic settings show its name and the
    // first start leaves the demo's `tarolo.Profil` 1 as it is.
    void freshInstallationStartsOnTheDemosProfile()
    {
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->settings.readInteger("profil"), 1);
        QCOMPARE(run->dm->view("Tbltarol").value("Profil").toInt(), 1);
        QString shown = "not opened";
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            if (auto* box = d->findChild<QComboBox*>("DBLookupComboBox2")) shown = box->currentText();
            d->reject();
        });
        run->app->mainWindow()->action("Osnovna")->trigger();
        QCOMPARE(shown, QString("Rehau 730"));
        stop(run);
    }

    // "Primena" reports a profile sheet out of step with the reference table in its own words.
    void applyReportsASheetMismatchInItsOwnWords()
    {
        auto run = start();
        QVERIFY(run);
        auto sheetRow = [&](const char* sql) {
            Transaction tx(run->engine, {{"diploma", "Profil.db"}});
            tx.exec(QString::fromLatin1(sql).arg(tx.name("diploma", "Profil.db")));
            tx.commit();
        };
        sheetRow("INSERT INTO %1 (Ind, Sorsz, Bsnr) VALUES (1, 99999, 'X')");
        run->messages.clear();
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->findChild<QPushButton*>("btnconverta")->click();
        });
        run->app->mainWindow()->action("Osnovna")->trigger();
        sheetRow("DELETE FROM %1 WHERE Sorsz = 99999");
        QVERIFY2(run->messages.shown().contains("Az profil adatlap betöltés sorszám\negyenlőségi hiba lépett fel!!"),
                 qPrintable(run->messages.shown().join('|')));
        QVERIFY(!run->messages.shown().contains("Hiba az adatlapon!!"));
        stop(run);
    }

    // The maintenance dialog is made once and kept for the run: the tab last shown stays shown, the
    // price update stays spent after it has run, and "Á.csop frisités árral" is a check box.
    void maintenanceDialogLivesForTheRun()
    {
        auto run = start();
        QVERIFY(run);
        MaintenanceDialog* dialog = run->app->maintenanceDialog();
        QCOMPARE(run->app->maintenanceDialog(), dialog);
        auto* tabs = dialog->findChild<QTabWidget*>("PageControl1");
        auto* prices = dialog->findChild<QPushButton*>("BtnArFrissit");
        auto* groups = dialog->findChild<QCheckBox*>("CheckBoxCsopFrissit");
        QVERIFY(tabs && prices && groups);
        QCOMPARE(groups->text(), QString("Á.csop frisités árral"));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            QVERIFY(b->text() != QString("Á.csop frisités árral"));
        QTimer::singleShot(0, [&] {
            tabs->setCurrentIndex(3);
            prices->click();
            dialog->reject();
        });
        dialog->exec();
        QCOMPARE(run->messages.shown().value(0), QString("Ar.xls file nem létezik!"));
        int tabShown = -1;
        bool pricesEnabled = true;
        QTimer::singleShot(0, [&] {
            tabShown = tabs->currentIndex();
            pricesEnabled = prices->isEnabled();
            dialog->reject();
        });
        dialog->exec();
        QCOMPARE(tabShown, 3);
        QVERIFY(!pricesEnabled);
        stop(run);
    }

    // With the discount groups of the data folder missing the program still reaches its main window:
    // the start-up repairs restore them before the data module opens them.
    void missingDiscountGroupsAreRestoredBeforeTheViewsOpen()
    {
        const QString data = m_locations.paths().data();
        QVERIFY(QFile::remove(Engine::findFile(data, "rabat.db")));
        auto run = start();
        QVERIFY(run);
        QVERIFY(run->app->mainWindow()->isVisible());
        QVERIFY(!Engine::findFile(data, "rabat.db").isEmpty());
        QVERIFY(run->dm->view("Tblrabat").isOpen());
        stop(run);
    }

    // The first start writes the four layout files; a later start with all of them keeps the language,
    // and a start with one missing is a layout reset (language 3, order number `BSNR`).
    void startWritesMissingLayoutsAndAMissingOneResetsTheLanguage()
    {
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->messages.shown(), QStringList());
        for (const QString& f : kLayoutFiles)
            QVERIFY2(QFile::exists(layoutFile(f)), qPrintable(f));
        stop(run);

        {
            SettingsStore store;
            store.writeInteger("nyelv", 1);
            store.writeInteger("penz", 1);
        }
        run = start();
        QVERIFY(run);
        QCOMPARE(run->settings.readInteger("nyelv"), 1);
        QCOMPARE(run->settings.readInteger("penz"), 1);
        stop(run);

        QVERIFY(QFile::remove(layoutFile("Sdracso.txt")));
        run = start();
        QVERIFY(run);
        QVERIFY(QFile::exists(layoutFile("Sdracso.txt")));
        QCOMPARE(run->settings.readInteger("nyelv"), 3);
        QCOMPARE(run->settings.readInteger("penz"), 0);
        stop(run);
    }

    // A layout file that cannot be read shows "Hiba" at start, and the start goes on.
    void unreadableLayoutShowsHiba()
    {
        QFile f(layoutFile("Sracso.txt"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray good = f.readAll();
        f.resize(0);
        f.write("no layout\n");
        f.close();
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->messages.shown(), QStringList{"Hiba"});
        stop(run);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good);
        f.close();
    }

    // The start applies the basic settings as "Primena" does: the name lookups follow the stored
    // language, the summary window's profile field names the profile, and the footnote file keeps its text.
    void startAppliesTheBasicSettings()
    {
        {
            SettingsStore store;
            store.writeInteger("nyelv", 0);
            store.writeInteger("profil", 2);
        }
        QFile note(m_locations.paths().data() + "/labj.txt");
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("Napomena kupcu");
        note.close();
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->messages.shown(), QStringList());
        QCOMPARE(run->dm->view("Tblkeszlet").definition().lookups.value(1).resultField, QString("BEZEICHN"));
        QVERIFY(note.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(note.readAll()), QString("Napomena kupcu"));
        note.close();
        auto* profile = run->app->summaryWindow()->findChild<QLineEdit*>("Eprofil");
        QVERIFY(profile);
        QCOMPARE(profile->text(), QString("Veka Softline 70"));
        stop(run);
    }

    // "Vracanje table" of the summary window switches the name lookups to Serbian.
    void restoringTheLayoutsShowsSerbianNames()
    {
        {
            SettingsStore store;
            store.writeInteger("nyelv", 0);
        }
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->dm->view("Tblkeszlet").definition().lookups.value(1).resultField, QString("BEZEICHN"));
        QAction* restore = menuItem(run->app->summaryWindow(), {"Podesavanja", "Vracanje table"});
        QVERIFY(restore);
        restore->trigger();
        QCOMPARE(run->dm->view("Tblkeszlet").definition().lookups.value(1).resultField, QString("Szerb"));
        QCOMPARE(run->dm->view("Tblrendel").definition().lookups.value(0).resultField, QString("Szerb"));
        stop(run);
    }

    // The stored "BSNR kod/ar" and language shape both summary grids at start: the carton number
    // `BSNR2` instead of `BSNR`, the German names; "Vracanje table" goes back to `BSNR` and Serbian names,
    // and a later start keeps the carton form even when the saved layout had hidden it.
    void startShowsTheStoredOrderNumberFormAndLanguage()
    {
        {
            SettingsStore store;
            store.writeInteger("nyelv", 1);
            store.writeInteger("penz", 1);
        }
        auto run = start();
        QVERIFY(run);
        QCOMPARE(run->messages.shown(), QStringList());
        for (const char* grid : {"DBGridr", "DBGrido"})
            QCOMPARE(shownFields(run->app->summaryWindow(), grid),
                     (QStringList{"nemet", "BSNR2", "pe", "Darab", "ar"}));
        QAction* restore = menuItem(run->app->summaryWindow(), {"Podesavanja", "Vracanje table"});
        QVERIFY(restore);
        restore->trigger();
        for (const char* grid : {"DBGridr", "DBGrido"})
            QCOMPARE(shownFields(run->app->summaryWindow(), grid),
                     (QStringList{"szerb", "BSNR", "pe", "Darab", "ar"}));
        stop(run);

        {
            SettingsStore store;
            store.writeInteger("nyelv", 0);
            store.writeInteger("penz", 1);
        }
        run = start();
        QVERIFY(run);
        for (const char* grid : {"DBGridr", "DBGrido"})
            QCOMPARE(shownFields(run->app->summaryWindow(), grid),
                     (QStringList{"Megnevezes", "BSNR2", "pe", "Darab", "ar"}));
        stop(run);
    }

    // The spreadsheet export ticks "Ar lathato" for good.
    void spreadsheetExportTicksPricesVisible()
    {
        {
            SettingsStore store;
            store.writeFlag("arlat", false);
        }
        auto run = start();
        QVERIFY(run);
        run->app->summaryWindow()->exportExcel(1);
        QVERIFY(run->settings.readFlag("arlat"));
        stop(run);
    }

    // The settings' decimal separator is the one of the grids, the totals and the prints; "Primena" (run
    // at start) gives the grids' local price the exchange rate's format: none below 1 Din at a rate of 260.
    void gridsShowTheSettingsSeparatorAndTheLocalCurrencyFormat()
    {
        {
            SettingsStore store;
            store.writeText("separator", ".");
            store.writeFlag("kalk", true);
            store.writeFlag("arlat", true);
        }
        auto run = start();
        QVERIFY(run);
        {
            Transaction tx(run->engine, {{"diploma", "reszosszesit.db"}});
            tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES ('3201238', 3)")
                        .arg(tx.name("diploma", "reszosszesit.db")));
            tx.commit();
        }
        SummaryWindow* summary = run->app->summaryWindow();
        QString ar, ar2, total;
        QTimer::singleShot(0, summary, [&] {
            auto* grid = summary->findChild<QTableView*>("DBGridr");
            auto* model = qobject_cast<ViewModel*>(grid->model());
            // the local price as a column of the grid, as a stored layout may name it
            const QStringList fields = model->fields() << "ar2";
            model->setFields(fields);
            ar = model->data(model->index(0, fields.indexOf("ar"))).toString();
            ar2 = model->data(model->index(0, fields.indexOf("ar2"))).toString();
            total = summary->findChild<QLabel*>("Panel2")->text();
            summary->reject();
        });
        summary->showForParts();
        QVERIFY2(ar.contains(QRegularExpression("^[0-9 ]+\\.[0-9]{2}$")), qPrintable(ar));
        QVERIFY2(ar2.contains(QRegularExpression("^[0-9 ]+$")), qPrintable(ar2));
        QVERIFY2(!total.contains(','), qPrintable(total));
        {
            SettingsStore store;
            store.writeText("separator", ",");
        }
        stop(run);
        setDecimalSeparator(u',');
    }

    // "Primena" ends with the entry on the first window type.
    void applyingTheBasicSettingsGoesToTheFirstWindowType()
    {
        {
            Engine engine;
            m_locations.applyTo(engine);
            Transaction tx(engine, {{"diploma", "tarolo.DB"}});
            tx.exec(QStringLiteral("UPDATE %1 SET Kod = 40").arg(tx.name("diploma", "tarolo.DB")));
            tx.commit();
        }
        auto run = start();
        QVERIFY(run);
        auto* types = run->app->entryDialog()->findChild<QComboBox*>("DBLCtipus");
        QVERIFY(types && types->count() > 1);
        QCOMPARE(types->currentIndex(), 0);
        View& tarolo = run->dm->view("Tbltarol");
        tarolo.refresh();
        tarolo.first();
        QCOMPARE(tarolo.field("Kod").asInteger(), types->itemData(0).toInt());
        stop(run);
    }

    // The refresh-fields window keeps the user's ticks for the run.
    void refreshFieldsKeepTheirChoicesForTheRun()
    {
        auto run = start();
        QVERIFY(run);
        QList<bool> seen;
        for (int round = 0; round < 2; ++round) {
            QTimer::singleShot(0, [&] {
                QWidget* w = QApplication::activeModalWidget();
                auto* hungarian = w ? w->findChild<QCheckBox*>("Cbm") : nullptr;
                seen << (hungarian && hungarian->isChecked());
                if (hungarian) hungarian->setChecked(true);
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            });
            run->app->mainWindow()->runCommand("UcitavanjeCenovnika");
        }
        QCOMPARE(seen, (QList<bool>{false, true}));
        stop(run);
    }
};

QTEST_MAIN(ApplicationWiringTest)
#include "applicationwiringtest.moc"
