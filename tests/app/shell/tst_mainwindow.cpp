/*
 * Drives the whole desktop application with Qt Test. Each slot builds a fresh installation with
 * its own XDG folders, starts an Application on it, and inspects the main window: its menus, tool
 * bar, status panels, background picture and the windows its commands open. Settings are read back
 * through SettingsStore, and startup is also run directly through Startup::firstActivation, with
 * hooks that record what it does. Two slots start the built program as a separate process through
 * DAVEREV_BIN, to check the update option and the single-copy lock. The slots share only the
 * temporary home and the program folder of the latest installation.
 */
#include "shell/application.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "data/logonupdate.h"
#include "report/reportelement.h"
#include "common/settingscatalog.h"
#include "shell/settingsprinterchoices.h"
#include "shell/singlecopy.h"
#include "entry/specifiedentry.h"
#include "shell/startup.h"
#include "summary/summaryreportwindows.h"
#include "shell/mainwindow.h"
#include "shell/picturelabel.h"
#include "summary/summarywindow.h"
#include "entry/entrydialog.h"
#include "shell/updateservice.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <csignal>

using namespace dv;

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Holds one numbered folder per installation for the whole run.
    QTemporaryDir m_home;
    QString m_programFolder;

    void freshInstallation()
    {
        // every test gets its own configuration and data folders
        static int n = 0;
        const QString base = m_home.filePath(QString::number(++n));
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(base + "/" + d);
        // The runtime folder is limited to its owner, because Qt rejects an XDG_RUNTIME_DIR with
        // wider permissions.
        QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // These variables point Qt's standard locations at the new folders, so the settings and
        // runtime files of this run stay inside them.
        qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (base + "/runtime").toUtf8());
        m_programFolder = base + "/data/daverev";
        // The callback writes the install files into the new paths as part of the installation.
        QVERIFY(Installer::install(m_programFolder, [](const Paths& p) { writeInstallFiles(p); }));
        Locations::forProgramFolder(m_programFolder).save();
        SettingsStore store;
        // Fills the fresh settings with the catalog's values.
        SettingsCatalog::install(store);
    }

private slots:
    void mainWindowHasEveryCommandAndTheSettings()
    {
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        MainWindow* w = app.mainWindow();
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        // First activation happens only once the window is active, so the test waits until it is
        // done.
        QTRY_VERIFY(w->firstActivationDone());
        QCOMPARE(w->windowTitle(), QString("Tv-rozor"));

        QStringList captions;
        // The recursive walk collects every caption at any depth, including the items of nested
        // submenus.
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    walk(a->menu());
                captions.append(a->text());
            }
        };
        // Top-level captions are added too; order does not matter, since only contains is checked.
        for (QAction* a : w->menuBar()->actions()) {
            captions.append(a->text());
            if (a->menu())
                walk(a->menu());
        }
        for (const char* c : {"Nalog", "Sastav", "Garnitura", "Delovi", "Stampati", "Pogledati", "Cenovnik",
                              "Pojedini delovi", "Grupa delova", "Podaci o profilu", "Osnovni podaci", "Rozor...",
                              "Kupac...", "Modul", "Export excel", "porudzbina.db", "Podesavanja", "Osnovna...",
                              "Rabat...", "Stampac..", "Sistem", "Sigurn. Memorisanje", "Vracanje",
                              "Magacin/Porudzbina", "Zbirne tabele", "Vracanje table", "Table export (Excel)",
                              "Update (Internet)", "Ucitavanje cenovnika", "Alias", "Tehnicki list profila ", "PVC",
                              "\nDrvo \n", "Ulazna vrata", "         ", "Pomoc", "Sadrzina", "Paraf",
                              "Internet control teszt", "Zatvoriti"})
            QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
        QCOMPARE(w->action("Garnitura")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(w->action("Delovi")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(w->action("Zatvoriti")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));

        auto* tb = w->findChild<QToolBar*>("ToolBar1");
        QVERIFY(tb);
        QStringList buttons;
        for (QAction* a : tb->actions())
            buttons.append(a->isSeparator() ? QString("|") : a->text());
        QCOMPARE(buttons, (QStringList{"Garnitura", "Delovi", "Stampati", "Pogledati", "Pojedini delovi", "Grupa delova",
                                       "|", "Rozor...", "Kupac...", "porudzbina.db", "|", "Osnovna...", "Rabat...",
                                       "Profil datenblatt...", "Update(Internet)"}));
        // at the window's 1024 pixels every button of the toolbar is shown, none pushed into an overflow menu
        QCOMPARE(w->width(), 1024);
        QApplication::processEvents();
        // A button pushed into the overflow menu has no visible widget; the message reports the
        // width the tool bar asks for against the width it has.
        for (QAction* a : tb->actions())
            if (!a->isSeparator())
                QVERIFY2(tb->widgetForAction(a) && tb->widgetForAction(a)->isVisible(), qPrintable(a->text() + QString(": the toolbar needs %1 of %2 pixels").arg(tb->sizeHint().width()).arg(tb->width())));
        // Qt's extension button appears only when buttons overflow, so it must stay hidden.
        if (auto* more = tb->findChild<QToolButton*>("qt_toolbar_ext_button"))
            QVERIFY(!more->isVisible());
        QCOMPARE(w->statusPanel(0)->text(), QString("   Programa za komisioniranje"));
        QCOMPARE(w->statusPanel(1)->text(), QString("Verzió: 26.12.1"));
        QVERIFY(!w->statusPanel(2)->text().isEmpty());
        QVERIFY(w->backgroundShown());

        // the settings file holds every value of the catalog, and the installation date
        SettingsStore store;
        // inst and verzio are left out of the loop; inst is checked on its own below and must hold
        // today's date.
        for (const auto& e : SettingsCatalog::entries())
            if (e.name != "inst" && e.name != "verzio")
                QVERIFY2(store.exists(e.name), qPrintable(e.name));
        QVERIFY(store.exists("inst"));
        QCOMPARE(store.readDate("inst"), QDate::currentDate());

        // a command switches to the working background; the next activation clears the mark
        w->setCommand("Paraf", [] {});
        w->action("Paraf")->trigger();
        QVERIFY(w->workingBackgroundShown());
    }

    // The background picture is painted from its file over the whole label; its decoded pixels are not
    // held once the window has stopped painting, and a file that is no picture shows nothing.
    void toolBarButtonsAreSizedAndPaintedAsTheirStyleSheetDid()
    {
        // the narrow tool bar buttons once came from a style sheet: a tool bar that still has it, with the
        // same buttons, is the reference for their size, font and pixels
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        auto* tb = app.mainWindow()->findChild<QToolBar*>("ToolBar1");
        QVERIFY(tb);
        // A plain main window whose tool bar carries the style sheet, with a text button for each
        // of ours and separators in the same places.
        QMainWindow reference;
        QToolBar* sheet = reference.addToolBar(QStringLiteral("sheet"));
        sheet->setMovable(false);
        sheet->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The font size is 85 percent of the tool bar's own point size, written with one decimal,
        // e.g. 10pt gives 8.5pt.
        sheet->setStyleSheet(QStringLiteral("QToolButton { padding: 2px 3px; margin: 0px; font-size: %1pt; }")
                                 .arg(sheet->font().pointSizeF() * 0.85, 0, 'f', 1));
        sheet->layout()->setSpacing(0);
        for (QAction* a : tb->actions()) {
            if (a->isSeparator())
                sheet->addSeparator();
            else
                sheet->addAction(a->text());
        }
        // Giving it the main window's size gives both tool bars the same width to lay out in.
        reference.resize(app.mainWindow()->size());
        QCursor::setPos(4000, 4000); // no button under the mouse: both are painted at rest
        reference.show();
        QApplication::processEvents();
        const QList<QAction*> ours = tb->actions();
        const QList<QAction*> theirs = sheet->actions();
        QCOMPARE(ours.size(), theirs.size());
        for (int i = 0; i < ours.size(); ++i) {
            if (ours[i]->isSeparator())
                continue;
            QWidget* b = tb->widgetForAction(ours[i]);
            QWidget* r = sheet->widgetForAction(theirs[i]);
            QVERIFY2(b && r, qPrintable(ours[i]->text()));
            QCOMPARE(b->geometry(), r->geometry());
            QCOMPARE(b->font().pointSizeF(), r->font().pointSizeF());
            // Geometry, font size and grabbed pixels must all match, button by button at the same
            // index.
            QCOMPARE(b->grab().toImage(), r->grab().toImage());
        }
    }

    void backgroundPictureIsPaintedAndItsPixelsLetGo()
    {
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        auto* label = app.mainWindow()->findChild<PictureLabel*>("Image1");
        QVERIFY(label && label->hasPicture());
        // it takes the room a label showing the picture as a pixmap takes
        QLabel asPixmap;
        asPixmap.setScaledContents(true);
        asPixmap.setPixmap(QPixmap(m_programFolder + "/icon/hatter.jpg"));
        QCOMPARE(label->sizeHint(), asPixmap.sizeHint());
        QCOMPARE(label->minimumSizeHint(), asPixmap.minimumSizeHint());
        const QImage painted = label->grab().toImage();
        // Right after painting, the decoded image is still held; letting it go comes later and is
        // waited for below, for up to ten seconds.
        QVERIFY(label->decodedHeld());
        // The file is scaled smoothly to the painted size, ignoring aspect ratio, so pixels at the
        // same point can be compared.
        const QImage file = QImage(m_programFolder + "/icon/hatter.jpg")
                                .scaled(painted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(!file.isNull());
        for (const QPoint p : {QPoint(painted.width() / 4, painted.height() / 4),
                               QPoint(painted.width() / 2, painted.height() / 2),
                               QPoint(painted.width() * 3 / 4, painted.height() * 3 / 4)}) {
            const QColor a = painted.pixelColor(p), b = file.pixelColor(p);
            // At each of the three sample points, the summed red, green and blue differences must
            // stay under 24, so small scaling differences still pass.
            QVERIFY2(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24,
                     qPrintable(QString("%1,%2: %3 painted, %4 in the file").arg(p.x()).arg(p.y()).arg(a.name(), b.name())));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!label->decodedHeld(), 10000);
        QVERIFY(app.mainWindow()->backgroundShown());

        QFile notAPicture(m_programFolder + "/icon/hatter.jpg");
        QVERIFY(notAPicture.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 36000 bytes of 'x' written over the picture file make it unreadable as an image, so
        // setPictureFile fails and the background is no longer shown.
        notAPicture.write(QByteArray(36000, 'x'));
        notAPicture.close();
        QVERIFY(!label->setPictureFile(notAPicture.fileName()));
        QVERIFY(!label->hasPicture());
        QVERIFY(!app.mainWindow()->backgroundShown());
    }

    // The object name of the modal window a command opens; that window is closed again.
    static QString modalOpenedBy(QAction* command)
    {
        QString seen;
        // A zero-time single shot runs once the dialog's own modal event loop is running, so it
        // sees the dialog that trigger opened and rejects it, which lets trigger return.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = d->objectName();
                d->reject();
            }
        });
        command->trigger();
        // Stays empty if no modal dialog was active when the timer fired.
        return seen;
    }

    void passwordChangeIsASettingsItem()
    {
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        MainWindow* w = app.mainWindow();
        QAction* item = w->action("Lozinka");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Lozinka..."));
        auto* settings = w->findChild<QMenu*>("Podesavanja1");
        QVERIFY(settings);
        QVERIFY(settings->actions().contains(item));
        // The password dialog is recognised by its object name.
        QCOMPARE(modalOpenedBy(item), QString("PasswordChangeDlg"));
    }

    void partsCommandShowsTheEntryDialogBesideTheSummary()
    {
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        QApplication::setActiveWindow(app.mainWindow());
        QTRY_VERIFY(app.mainWindow()->firstActivationDone());
        bool entryShown = false;
        // Queued before the timer in modalOpenedBy, so it runs inside the summary's modal loop and
        // records whether the entry dialog was visible meanwhile.
        QTimer::singleShot(0, [&] { entryShown = app.entryDialog()->isVisible(); });
        QCOMPARE(modalOpenedBy(app.mainWindow()->action("Delovi")), app.summaryWindow()->objectName());
        QVERIFY(entryShown);
        // closing the summary returns to the entry dialog
        QVERIFY(app.entryDialog()->isVisible());
        QVERIFY(!app.summaryWindow()->descriptionAvailable());
        app.entryDialog()->reject();
    }

    void summaryReportGetsTheEntrysTypePicture()
    {
        freshInstallation();
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        QApplication::setActiveWindow(app.mainWindow());
        QTRY_VERIFY(app.mainWindow()->firstActivationDone());
        app.entryDialog()->show(); // the entry as "&Specifikacija" leaves it
        // The picture the entry dialog shows for its type is the reference for the report's
        // picture.
        const QImage shown = app.entryDialog()->findChild<QLabel*>("Image1")->pixmap().toImage();
        QVERIFY(!shown.isNull()); // the installation has a picture for every type

        SummaryPrinting& printing = app.reports()->printing();
        int previews = 0;
        // The preview hooks are replaced, so printing only counts previews and opens no window.
        printing.preview = [&](const ReportDefinition&, const RowSource&) { ++previews; };
        printing.previewDiscounts = [] {};
        SpecifiedEntry e;
        e.type = 1;
        e.typeName = "1";
        e.width = 800;
        e.height = 1200;
        app.summaryWindow()->prepareForEntry(e);
        app.summaryWindow()->printSummary(2);
        QCOMPARE(previews, 1);
        const ReportElement* picture = printing.report().definition().element("QRImage2");
        QVERIFY(picture->visible);
        // QRImage2 in the summary report must be visible and hold the same image the entry dialog
        // shows.
        QCOMPARE(picture->picture, shown);
        app.entryDialog()->reject();
    }

    void titleBarCloseRunsTheBackupAndStoresTheWindowState()
    {
        freshInstallation();
        int backups = 0;
        {
            Application app(Locations::forProgramFolder(m_programFolder));
            QVERIFY(app.start(false));
            // The backup is replaced by a counter, so closing from the title bar must run it
            // exactly once.
            app.mainWindow()->setBackup([&] { ++backups; });
            app.mainWindow()->close();
            QCOMPARE(backups, 1);
        }
        SettingsStore store;
        QCOMPARE(store.readText("form1"), QString("wsNormal"));
    }

    void windowStateNeedsTheExactText_data()
    {
        QTest::addColumn<QString>("form1");
        QTest::addColumn<bool>("maximized");
        // Only the exact text wsmaximized starts maximized; wsMaximized, differing only in case,
        // does not.
        QTest::newRow("exact") << "wsmaximized" << true;
        QTest::newRow("other case") << "wsMaximized" << false;
        QTest::newRow("normal") << "wsNormal" << false;
    }
    void windowStateNeedsTheExactText()
    {
        QFETCH(QString, form1);
        QFETCH(bool, maximized);
        freshInstallation();
        {
            SettingsStore store;
            store.writeText("form1", form1);
        }
        Application app(Locations::forProgramFolder(m_programFolder));
        QVERIFY(app.start(false));
        QCOMPARE(app.mainWindow()->startMaximized(), maximized);
    }

    void settingsBlockStopsAtTheFirstMissingValue()
    {
        freshInstallation();
        Engine engine;
        const Locations loc = Locations::forProgramFolder(m_programFolder);
        loc.applyTo(engine);
        ScriptedMessages messages;
        DataModule dm(engine, messages);
        dm.openAtCreation();
        SettingsStore store;
        store.writeInteger("nyelv", 1);
        // With vevo removed, the settings step stops there: penz, read earlier, has a value, while
        // naplo, read later, does not.
        store.remove("vevo");
        AppContext ctx{engine, dm, messages, store, loc.paths()};
        // -1 shows that applyLanguage was never called.
        int language = -1;
        FirstActivationHooks hooks;
        hooks.applyLanguage = [&](int l) { language = l; };
        const StartupSettings s = Startup(ctx).firstActivation(hooks);
        QCOMPARE(s.stoppedAt, QString("vevo"));
        QVERIFY(s.penz.has_value());
        QVERIFY(!s.naplo.has_value());
        QCOMPARE(language, -1);                        // the language step is skipped
        QVERIFY(!dm.view("Tblkeszlet").isOpen());      // and so are the stock and order views
    }

    void layoutResetWritesLanguageAndPriceChoice()
    {
        freshInstallation();
        Engine engine;
        const Locations loc = Locations::forProgramFolder(m_programFolder);
        loc.applyTo(engine);
        ScriptedMessages messages;
        DataModule dm(engine, messages);
        dm.openAtCreation();
        SettingsStore store;
        store.writeInteger("nyelv", 1);
        store.writeInteger("penz", 2);
        AppContext ctx{engine, dm, messages, store, loc.paths()};
        FirstActivationHooks hooks;
        // The hook that saves missing grid layouts reports success here.
        hooks.saveMissingGridLayouts = [] { return true; };
        int language = -1;
        hooks.applyLanguage = [&](int l) { language = l; };
        const StartupSettings s = Startup(ctx).firstActivation(hooks);
        QCOMPARE(s.stoppedAt, QString());
        // After the reset nyelv is 3 and penz is 0, replacing the 1 and 2 written before.
        QCOMPARE(store.readInteger("nyelv"), 3);
        QCOMPARE(store.readInteger("penz"), 0);
        QCOMPARE(language, 3);
        // the names of the stock list follow the language
        QCOMPARE(dm.view("Tblkeszlet").definition().lookups.value(1).resultField, QString("Szerb"));
    }

    void printerChoicesAreRememberedPerReport()
    {
        freshInstallation();
        SettingsStore store;
        // Printer names are kept per report name; a report with no choice yet gives an empty name.
        SettingsPrinterChoices printers(store);
        QCOMPARE(printers.printerName("Daverev összesítő"), QString());
        printers.setPrinterName("Daverev összesítő", "Laser 1");
        printers.setPrinterName("Napló", "Laser 2");
        // A second store reads the names back, showing they were written to the settings and not
        // just kept in memory.
        SettingsStore again;
        QCOMPARE(SettingsPrinterChoices(again).printerName("Daverev összesítő"), QString("Laser 1"));
        QCOMPARE(SettingsPrinterChoices(again).printerName("Napló"), QString("Laser 2"));
    }

    // The logon entry's update option: the program checks for an update and ends; it neither starts the
    // main window nor takes the single-copy lock, so it does not stand in the way of the program.
    void updateOptionChecksAndEnds()
    {
        freshInstallation();
        {
            SettingsStore store;
            store.writeText(UpdateService::indexHostSetting(), "http://127.0.0.1:9"); // nothing answers there
        }
        SingleCopy running(SingleCopy::defaultFolder());
        // Holding the lock in this test process shows the update option runs even while another
        // copy holds it.
        QVERIFY(running.acquire()); // even while the program runs
        QProcess update;
        // DAVEREV_BIN is the path of the built program, started here with only the option
        // LogonUpdate defines.
        update.start(DAVEREV_BIN, {LogonUpdate::option()});
        QVERIFY(update.waitForFinished(20000));
        // With the index host unreachable the update check fails, yet the process must still end
        // normally with exit code 0.
        QCOMPARE(update.exitStatus(), QProcess::NormalExit);
        QCOMPARE(update.exitCode(), 0);
        SettingsStore store;
        QVERIFY(!store.exists("inst")); // the program's first activation never ran
    }

    void secondCopyEndsAtOnce()
    {
        QTemporaryDir runtime;
        SingleCopy first(runtime.path());
        QVERIFY(first.acquire());
        // A second SingleCopy on the same folder cannot acquire the lock while the first holds it.
        SingleCopy second(runtime.path());
        QVERIFY(!second.acquire());

        // the program itself: a second start ends at once without a window
        freshInstallation();
        QProcess running;
        running.start(DAVEREV_BIN, {});
        // The lock file appearing in the default folder means the first program has started and
        // holds the lock.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(SingleCopy(SingleCopy::defaultFolder()).lockPath()), 20000);
        QProcess again;
        QElapsedTimer t;
        t.start();
        again.start(DAVEREV_BIN, {});
        QVERIFY(again.waitForFinished(10000));
        QCOMPARE(again.exitCode(), 0);
        // The first copy must still be running after the second one has ended.
        QVERIFY(running.state() == QProcess::Running);
        // Killing the program gives it no chance to release its lock, which sets up the check
        // below.
        running.kill();
        running.waitForFinished();
        // a lock left by a killed copy does not block the next start
        SingleCopy next(SingleCopy::defaultFolder());
        QVERIFY(next.acquire());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
