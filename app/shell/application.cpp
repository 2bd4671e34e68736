/*
 * Builds the running program and connects its parts. start either builds its own engine, data
 * module, message boxes and settings into an AppContext, or uses a context passed to the
 * constructor. It then runs the start-up repairs, makes the main window, builds the helper objects
 * and windows, and ties them together with callbacks. Most windows sit in holders given a factory
 * and are only made when first reached; made() tells whether that has happened. wireCommands binds
 * the main window's named commands to lambdas, and wireSummary binds the summary window's actions.
 * The destructor removes windows before closing the data module.
 */
#include "shell/application.h"

#include "profiles/actualfill.h"
#include "shell/backup.h"
#include "conditions/basicsettings.h"
#include "conditions/basicsettingscontroller.h"
#include "data/datamodule.h"
#include "conditions/discountoperations.h"
#include "entry/entry.h"
#include "shell/layoutrepair.h"
#include "common/messageboxes.h"
#include "common/progresswindow.h"
#include "common/desktopspreadsheetapp.h"
#include "summary/orderexport.h"
#include "summary/orderexportnumbers.h"
#include "summary/orderexportrows.h"
#include "summary/orderexporttransfer.h"
#include "conditions/savedorders.h"
#include "common/settingsstore.h"
#include "shell/startup.h"
#include "conditions/storeentrysettings.h"
#include "summary/summarypricing.h"
#include "shell/settingsprinterchoices.h"
#include "shell/summaryrepair.h"
#include "summary/summaryreportwindows.h"
#include "summary/summaryreport.h"
#include "shell/tableentry.h"
#include "shell/tableexport.h"
#include "conditions/basicsettingsdialog.h"
#include "profiles/profileconversiondialog.h"
#include "shell/mainwindow.h"
#include "masterdata/fittingsetprintdialog.h"
#include "masterdata/partpicker.h"
#include "stock/stockkeepingwindow.h"
#include "summary/summarywindow.h"
#include "entry/entrydialog.h"
#include "conditions/manualpartsdialog.h"
#include "conditions/openorderdialog.h"
#include "conditions/saveorderdialog.h"
#include "masterdata/moduleprintdialog.h"
#include "shell/splashwindow.h"
#include "profiles/profilesheetswindow.h"
#include "conditions/discountswindow.h"
#include "stock/stockwindow.h"
#include "masterdata/partgroupquerydialog.h"
#include "conditions/customerswindow.h"
#include "masterdata/passworddialog.h"
#include "masterdata/maintenancedialog.h"
#include "profiles/profiletab.h"
#include "masterdata/masterdatahooks.h"
#include "masterdata/passwordchangedialog.h"
#include "shell/pricelistloader.h"
#include "conditions/refreshfieldsdialog.h"
#include "shell/updateservice.h"

#include <cstdio>

#include <QDesktopServices>

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

#include <QApplication>
#include <QHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace dv {

// With this constructor m_ctx stays null, so start builds the whole context itself and owns each
// part of it.
Application::Application(const Locations& locations, QObject* parent) : QObject(parent), m_locations(locations) {}

// Uses a context owned elsewhere: start then makes no engine, data module, message boxes or
// settings, but the destructor still closes this context's data module.
Application::Application(AppContext& context, QObject* parent) : QObject(parent), m_ctx(&context) {}

// Takes effect only when called before start; otherwise start makes a DesktopSpreadsheetApp of its
// own, held in m_ownSpreadsheet, and points m_spreadsheet at it.
void Application::setSpreadsheetApp(SpreadsheetApp* app)
{
    m_spreadsheet = app;
}

Application::~Application()
{
    // windows first (their views), then the data module
    m_maintenance.reset();
    // Windows hold views of the data module, so they are reset before closeAll; m_main goes last
    // because the other windows are made with it as their parent.
    m_reports.reset();
    m_stock.reset();
    m_stockKeeping.reset();
    m_basicWindow.reset();
    m_rabat.reset();
    m_manual.reset();
    m_open.reset();
    m_save.reset();
    m_customers.reset();
    m_conversion.reset();
    m_profile.reset();
    m_groupQuery.reset();
    m_picker.reset();
    m_summary.reset();
    m_entryDialog.reset();
    m_main.reset();
    // An Application that was never started from Locations may have no context, hence the check.
    if (m_ctx)
        m_ctx->dm.closeAll();
}

// Returns true on every path: a failed start-up repair is swallowed. The order matters: context,
// spreadsheet program, working folder, repairs, main window, splash, windows, then wiring.
bool Application::start(bool withSplash)
{
    if (!m_ctx) {
        m_engine = std::make_unique<Engine>();
        // The lines applyTo returns go to stderr, one per line, because no message window exists
        // yet at this point.
        for (const QString& line : m_locations.applyTo(*m_engine))
            std::fprintf(stderr, "%s\n", qPrintable(line));
        m_messages = std::make_unique<MessageBoxes>();
        m_settings = std::make_unique<SettingsStore>();
        // The data module keeps references to the engine and the message boxes, so both are made
        // before it; the AppContext then refers to all four, and m_ownContext keeps it alive.
        m_dm = std::make_unique<DataModule>(*m_engine, *m_messages);
        m_ownContext = std::make_unique<AppContext>(
            AppContext{*m_engine, *m_dm, *m_messages, *m_settings, m_locations.paths()});
        m_ctx = m_ownContext.get();
    }
    if (!m_spreadsheet) {
        m_ownSpreadsheet = std::make_unique<DesktopSpreadsheetApp>();
        m_spreadsheet = m_ownSpreadsheet.get();
    }
    // Copied by value, so later changes to the context's paths do not reach this function.
    const Paths paths = m_ctx->paths;
    QDir::setCurrent(paths.program); // relative paths of the program are relative to its folder
    // the start-up file repairs come before any view opens: the data module opens `rabat.db` at creation
    try {
        Startup(*m_ctx).activation();
    } catch (...) {
        // each repair is silent; the first use of a table still missing reports it
    }

    // The main window comes before createWindows because the factories and SummaryWindow use
    // m_main as the parent of their windows.
    m_main = std::make_unique<MainWindow>(*m_ctx);
    std::unique_ptr<SplashWindow> splash;
    if (withSplash) {
        splash = std::make_unique<SplashWindow>(paths.program);
        splash->show();
        // repaint and processEvents let the splash draw itself before the long window creation
        // blocks the event loop.
        splash->repaint();
        QApplication::processEvents();
    }
    // createWindows must precede the wiring: wireSummary calls m_reports->attach and reads
    // m_summary straight away.
    createWindows(splash.get());
    wireCommands();
    wireSummary();
    // The splash is destroyed before the main window is shown, so it never covers the main window.
    splash.reset();
    if (m_main->startMaximized())
        m_main->showMaximized();
    else
        m_main->show();
    m_main->activateWindow();
    return true;
}

void Application::createWindows(SplashWindow* splash)
{
    // Advances the splash between phases; when no splash was asked for, step does nothing. There
    // are seven steps, then finish.
    auto step = [&] {
        if (splash)
            splash->advance();
    };
    AppContext& ctx = *m_ctx;
    step();
    ctx.dm.openAtCreation();
    installPositionPricing(ctx.dm);
    step();
    // m_basic exists before its controller and before StoreEntrySettings, both of which take it by
    // reference.
    m_basic = std::make_unique<BasicSettings>();
    m_basicController =
        std::make_unique<BasicSettingsController>(*m_basic, ctx.settings, ctx.dm, ctx.messages, ctx.paths);
    m_discounts = std::make_unique<DiscountOperations>(ctx.dm, ctx.messages, ctx.settings, ctx.paths);
    m_orders = std::make_unique<SavedOrders>(ctx.dm, ctx.messages, ctx.paths);
    step();
    m_catalog = std::make_unique<TableEntryCatalog>(ctx.dm);
    m_record = std::make_unique<TableEntryRecord>(ctx.dm);
    m_entrySettings = std::make_unique<StoreEntrySettings>(ctx.settings, *m_basic);
    // Entry takes the catalog and the record by reference, so those two are made first.
    m_entry = std::make_unique<Entry>(*m_catalog, *m_record);
    // the entry knows its pictures' folder from the start; its dialog is made when first opened
    m_entry->setIconFolder(ctx.paths.sub(QStringLiteral("icon")));
    // The factory reads m_entry and m_entrySettings when the dialog is first made, not now. A
    // specified entry is shown in the summary window together with the entry's current state.
    m_entryDialog.setFactory([this] {
        auto w = std::make_unique<EntryDialog>(*m_entry, m_entrySettings.get(), m_main.get());
        w->setIconFolder(m_ctx->paths.sub(QStringLiteral("icon")));
        w->setInform([this](const QString& t) { m_ctx->messages.inform(t); });
        connect(w.get(), &EntryDialog::specified, this,
                [this](const SpecifiedEntry& e) { m_summary->showForEntry(e, &m_entry->state()); });
        connect(w.get(), &EntryDialog::explosionStopped, this, [this] { m_summary->explosionStopped(); });
        return w;
    });
    step();
    // The summary window is made at once, not on demand, because entry-dialog signals, controller
    // hooks and wireSummary call it directly.
    m_summary = std::make_unique<SummaryWindow>(ctx, m_main.get());
    // The windows below are made when they are first opened (or a hook first reaches them).
    AppContext* c = &ctx;
    m_picker.setFactory([this, c] {
        auto w = std::make_unique<PartPicker>(*c, m_main.get());
        // A currency format that arrived before the picker existed is replayed here; when no
        // format has arrived yet, the picker keeps whatever it starts with.
        if (m_localCurrencySet)
            w->setLocalCurrencyFormat(m_localCurrencyFormat);
        return w;
    });
    m_groupQuery.setFactory([this, c] {
        auto w = std::make_unique<PartGroupQueryDialog>(*c, m_main.get());
        // m_reports is read when the button fires, not now; it is made further down in this
        // function, before any dialog can be opened.
        w->printPartialSummary = [this](bool preview) { m_reports->printing().fromGroupQuery(preview); };
        return w;
    });
    step();
    m_profile.setFactory([this, c] { return std::make_unique<ProfileSheetsWindow>(*c, m_main.get()); });
    m_conversion.setFactory([this, c] {
        auto w = std::make_unique<ProfileConversionDialog>(*c, m_main.get());
        // the wood replacement follows a conversion of the partial summary
        w->woodExchange = [this] { m_summary->exchangeWood(); };
        return w;
    });
    m_customers.setFactory([this, c] { return std::make_unique<CustomersWindow>(*c, m_main.get()); });
    m_save.setFactory([this, c] { return std::make_unique<SaveOrderDialog>(*c, *m_orders, m_main.get()); });
    m_open.setFactory([this, c] { return std::make_unique<OpenOrderDialog>(*c, *m_orders, m_main.get()); });
    m_manual.setFactory([this, c] { return std::make_unique<ManualPartsDialog>(*c, m_main.get()); });
    step();
    m_rabat.setFactory([this, c] {
        auto w = std::make_unique<DiscountsWindow>(*c, *m_discounts, *m_basic, m_main.get());
        // a spreadsheet program that cannot be started shows nothing
        w->openWorkbook = [this](const QString& path, bool openOffice) {
            if (openOffice)
                m_spreadsheet->startCalc(path);
            else
                m_spreadsheet->open(path);
        };
        return w;
    });
    m_basicWindow.setFactory([this, c] { return std::make_unique<BasicSettingsDialog>(*c, *m_basicController, m_main.get()); });
    // m_printers must exist before the stock factories run and before SummaryReportWindows, which
    // all receive this pointer.
    m_printers = std::make_unique<SettingsPrinterChoices>(ctx.settings);
    m_stockKeeping.setFactory([this, c] {
        auto w = std::make_unique<StockKeepingWindow>(*c, m_main.get());
        w->setPrinterChoices(m_printers.get());
        return w;
    });
    m_stock.setFactory([this, c] {
        auto w = std::make_unique<StockWindow>(*c, m_main.get());
        w->setPrinterChoices(m_printers.get());
        return w;
    });
    m_reports = std::make_unique<SummaryReportWindows>(ctx, *m_basic, m_printers.get(), m_main.get());
    step();

    // "Primena" reports the refresh in its own words
    m_basicController->hooks.refreshCurrentProfile = [this] {
        ActualFill::refreshCurrentProfile(*m_ctx, ActualFill::basicSettingsTexts());
    };
    m_basicController->hooks.language = [this](int language) {
        // A DataError in the lookups only shows the error message; the entry and the summary still
        // switch to the new language.
        try {
            setNameLookups(m_ctx->dm, language);
        } catch (const DataError&) {
            m_ctx->messages.error(QStringLiteral("A modosítás nem lett végrehajtva!\nIsmeretlen hiba."));
        }
        setEntryLanguage(language);
        m_summary->setLanguage(language);
    };
    m_basicController->hooks.localCurrency = [this](const QString& format) {
        // The format is also stored in m_localCurrencyFormat/m_localCurrencySet so that a picker
        // made later is given it by its factory.
        m_reports->printing().report().setLocalCurrencyFormat(format);
        m_localCurrencyFormat = format;
        m_localCurrencySet = true;
        if (m_picker.made())
            m_picker->setLocalCurrencyFormat(format);
        m_summary->setLocalCurrencyFormat(format);
    };
    // "Primena" ends with the entry on the first window type
    m_basicController->hooks.firstWindowType = [this] {
        // An empty type list leaves the entry as it is. For example, with offered types A and B
        // and current type B, the entry clicks A; with current type A, nothing happens.
        const QList<TypeChoice> types = m_entry->offeredTypes();
        if (!types.isEmpty() && m_entry->state().type != types.first().code) {
            m_entry->clickType(types.first().code);
            if (m_entryDialog.made()) // a dialog made later shows the entry as it is then
                m_entryDialog->refresh();
        }
    };
    m_basicController->hooks.orderNumberForm = [this](bool carton) { m_summary->setOrderNumberForm(carton); };
    m_basicController->hooks.profileName = [this](const QString& name) { m_summary->setProfileName(name); };
    m_basicController->hooks.saveGridLayouts = [this] { m_summary->saveLayouts(); };
    m_basicController->hooks.summariesChanged = [this] { m_summary->recomputeTotals(); };

    // These hooks are handed to the main window, which calls them; several reach m_summary,
    // m_reports and m_entry, so they are set only after all of those exist.
    FirstActivationHooks hooks;
    hooks.saveMissingGridLayouts = [this] { return m_summary->saveMissingLayouts(); };
    hooks.loadGridLayouts = [this] { return m_summary->loadLayouts(); };
    hooks.applyLanguage = [this](int language) { setEntryLanguage(language); };
    hooks.applyBasicSettings = [this] { applyBasicSettings(); };
    hooks.repairSummaries = [this] { SummaryRepair(m_ctx->engine, m_ctx->dm, m_ctx->paths).run(); };
    hooks.installDate = [this](const QDate& d) { m_reports->printing().report().setInstallDate(d); };
    hooks.footerText = [this](const QString& t) { m_reports->printing().report().setFootnote(t); };
    // The footnote reaches the report both at first activation and from the controller, so both
    // paths set it the same way.
    m_basicController->hooks.footnote = [this](const QString& t) { m_reports->printing().report().setFootnote(t); };
    hooks.actualFill = [this] { ActualFill::report(ActualFill::fillCurrent(m_ctx->dm), m_ctx->messages); };
    // Missing start-up values fall back to 0 or false; the discount text is replaced only when
    // rabnev is present.
    hooks.settingsRead = [this](const StartupSettings& s) {
        m_basic->load(m_ctx->settings);
        EntryChoices c;
        c.hinge = s.pant.value_or(0);
        c.colour = s.szin.value_or(0);
        c.material = s.anyag.value_or(0);
        c.direction = s.nyitas.value_or(0);
        c.eckband = s.eckband.value_or(false);
        c.ts = s.ts.value_or(false);
        m_entry->restoreChoices(c);
        m_entry->setBasicSettings(m_entrySettings->basicSettings());
        if (s.rabnev)
            m_summary->setDiscountText(*s.rabnev);
    };
    m_main->setFirstActivationHooks(hooks);
    m_main->setBackup([this] { backup(); });
    // The entry's captions are set again from the context on each activation of the main window.
    connect(m_main.get(), &MainWindow::activated, this, [this] { m_entry->setSerbianCaptions(m_ctx->serbianCaptions); });
    if (splash)
        splash->finish();
}

void Application::setEntryLanguage(int language)
{
    // Starts from the current basic settings and changes only the language, so every other entry
    // setting is kept.
    EntryBasicSettings b = m_entrySettings->basicSettings();
    b.language = language;
    m_entry->setBasicSettings(b);
}

void Application::applyBasicSettings()
{
    // as "Primena" with the stored values; the footnote is the one in the file, so that the file keeps it
    QString footnote;
    // Three cases: a readable file supplies the footnote; a missing file gives an empty footnote;
    // a file that exists but cannot be opened stops the apply altogether.
    QFile file(m_ctx->paths.data() + QStringLiteral("/labj.txt"));
    if (file.open(QIODevice::ReadOnly))
        footnote = QString::fromUtf8(file.readAll());
    else if (file.exists())
        return; // an unreadable footnote is never overwritten
    file.close();
    // Applies with the controller's current rate, so only the footnote and the fields the caller
    // set on m_basic change.
    m_basicController->apply(m_basicController->rate(), footnote);
}

void Application::backup()
{
    // Only DataError is caught and shown; the progress window closes when the try block ends, on
    // both success and error.
    try {
        Backup b(m_ctx->engine, m_ctx->dm, m_ctx->paths);
        ProgressWindow shown(m_main.get());
        b.setProgress(shown.hooks());
        b.run(Backup::Direction::Out);
    } catch (const DataError& e) {
        m_ctx->messages.error(e.text());
    }
}

EntryDialog* Application::entryDialog()
{
    return m_entryDialog.get();
}

MaintenanceDialog* Application::maintenanceDialog()
{
    // made at its first opening and kept for the run: the tab last shown stays, and the price and weight
    // updates stay spent once they have run
    if (m_maintenance)
        return m_maintenance.get();
    // The dialog is parented to the main window but owned by m_maintenance, which the destructor
    // resets first.
    m_maintenance = std::make_unique<MaintenanceDialog>(*m_ctx, m_main.get());
    MaintenanceDialog& maintenance = *m_maintenance;
    auto* tab = new ProfileTab(*m_ctx);
    maintenance.setProfilePage(tab);
    MasterDataHooks::install(maintenance, *m_ctx);
    // The profile tab's close request rejects the whole maintenance dialog.
    QObject::connect(tab, &ProfileTab::closeRequested, &maintenance, &QDialog::reject);
    // closing: the current-profile refresh, then "Primena" with "BSNR kod/ar" on its first item
    // and "Ar lathato" as the dialog leaves it
    maintenance.refreshProfile = [this] { ActualFill::refreshCurrentProfile(*m_ctx); }; // reports itself
    maintenance.applySettings = [this] {
        m_basic->orderNumberForm = 0;
        // Reads the price visibility from the dialog as it is when this hook runs.
        m_basic->pricesVisible = m_maintenance->pricesVisible();
        applyBasicSettings();
    };
    return m_maintenance.get();
}

void Application::openMaintenance(int tag)
{
    // Unlinks the sets view from its master and moves it to the first record when it is open; the
    // modules view is open only while the password dialog and the chosen window run.
    View& sets = m_ctx->dm.view(QStringLiteral("Tblgarnitur"));
    sets.dropMasterLink();
    if (sets.isOpen())
        sets.first();
    View& modules = m_ctx->dm.view(QStringLiteral("Tblmodulkarb"));
    modules.open();
    PasswordDialog password(*m_ctx, tag, m_main.get());
    if (password.exec() == QDialog::Accepted) {
        // Tag 1 opens the maintenance dialog; any other accepted tag opens the profile window in
        // edit mode and refreshes the current profile afterwards.
        if (tag == 1) {
            maintenanceDialog()->exec();
        } else {
            m_profile->setEditMode(true);
            m_profile->exec();
            ActualFill::refreshCurrentProfile(*m_ctx);
        }
    }
    // The password is cleared and the modules view closed whether the dialog was accepted or not.
    password.clearPassword();
    modules.close();
}

void Application::wireCommands()
{
    MainWindow* w = m_main.get();
    AppContext& ctx = *m_ctx;
    w->setCommand(QStringLiteral("Garnitura"), [this] {
        // hide() comes first because exec() makes a shown window modal again.
        m_entryDialog->hide(); // left open beside the summary by "Delovi": now modal
        m_entryDialog->exec();
    });
    w->setCommand(QStringLiteral("Delovi"), [this] {
        try {
            // the entry dialog stays beside the summary window, which returns to it when it closes
            m_entryDialog->show();
            // The entry dialog opens first and stays shown beside the summary; any exception from
            // either call is dropped.
            m_summary->showForParts();
        } catch (...) {
            // the parts command swallows its errors
        }
    });
    w->setCommand(QStringLiteral("Stampati"), [this] { m_reports->printFromMainWindow(1); });
    w->setCommand(QStringLiteral("Pogledati"), [this] { m_reports->printFromMainWindow(2); });
    w->setCommand(QStringLiteral("Stampac"), [this] { m_reports->printing().setupSummaryPrinter(); });
    w->setCommand(QStringLiteral("PojediniDelovi"), [this] {
        // The mode is set on each open, because the same picker is kept for the whole run.
        m_picker->setMode(PartPicker::PriceList);
        m_picker->exec();
    });
    w->setCommand(QStringLiteral("GrupaDelova"), [this] { m_groupQuery->exec(); });
    w->setCommand(QStringLiteral("PodaciOProfilu"), [this] {
        m_profile->setEditMode(false);
        m_profile->exec();
    });
    w->setCommand(QStringLiteral("Rozor"), [this] { openMaintenance(1); });
    w->setCommand(QStringLiteral("PodaciOProfilu2"), [this] { openMaintenance(2); });
    w->setCommand(QStringLiteral("Kupac"), [this] { m_customers->exec(); });
    w->setCommand(QStringLiteral("StampatiModul"), [this] {
        ModulePrintDialog d(*m_ctx, m_printers.get(), m_main.get());
        d.exec();
    });
    w->setCommand(QStringLiteral("StampatiGarnitura"), [this] {
        FittingSetPrintDialog d(*m_ctx, m_printers.get(), m_main.get());
        d.exec();
    });
    w->setCommand(QStringLiteral("Porudzbina"), [this] {
        // Export-only mode is reset after exec, so the summary's openSavedOrder opens the dialog
        // normally.
        m_open->setExportOnly(true);
        m_open->exec();
        m_open->setExportOnly(false);
    });
    w->setCommand(QStringLiteral("Osnovna"), [this] {
        // From the main window automatic change is enabled; the summary window opens the same
        // dialog with it disabled.
        m_basicWindow->setAutoChangeEnabled(true);
        m_basicWindow->exec();
    });
    w->setCommand(QStringLiteral("Rabat"), [this] { m_rabat->exec(); });
    w->setCommand(QStringLiteral("Lozinka"), [this] {
        PasswordChangeDialog d(*m_ctx, m_main.get());
        d.exec();
    });
    w->setCommand(QStringLiteral("SigurnMemorisanje"), [this] {
        Backup b(m_ctx->engine, m_ctx->dm, m_ctx->paths);
        ProgressWindow shown(m_main.get());
        b.setProgress(shown.hooks());
        // Unlike backup(), these two commands ask first; Out and Back choose the direction of the
        // copy.
        b.confirmAndRun(Backup::Direction::Out, m_ctx->messages);
    });
    w->setCommand(QStringLiteral("MagacinPorudzbina"), [this] {
        Backup b(m_ctx->engine, m_ctx->dm, m_ctx->paths);
        ProgressWindow shown(m_main.get());
        b.setProgress(shown.hooks());
        b.confirmAndRun(Backup::Direction::Back, m_ctx->messages);
    });
    w->setCommand(QStringLiteral("ZbirneTabele"), [this] {
        SummaryRepair(m_ctx->engine, m_ctx->dm, m_ctx->paths).confirmAndRun(m_ctx->messages);
    });
    w->setCommand(QStringLiteral("VracanjeTable"), [this] {
        // After restoring layouts the program closes, skipping the backup a normal close would
        // make.
        LayoutRepair::run(m_ctx->paths.program);
        m_main->closeWithoutBackup();
    });
    // the refresh-fields window keeps the user's choices for the run: one window, made at first use
    auto refreshFields = std::make_shared<QPointer<RefreshFieldsDialog>>();
    w->setCommand(QStringLiteral("UcitavanjeCenovnika"), [this, refreshFields] {
        if (!*refreshFields)
            *refreshFields = new RefreshFieldsDialog(m_main.get());
        RefreshFieldsDialog& choices = **refreshFields;
        if (choices.exec() != QDialog::Accepted)
            return;
        PriceListLoader loader(m_ctx->engine);
        QProgressBar* bar = m_main->progressBar();
        loader.setLoadingLook([this, bar](bool loading) {
            // a red status bar and the progress bar while the price list loads
            m_main->statusBar()->setStyleSheet(loading ? QStringLiteral("QStatusBar { background: #c0392b; }") : QString());
            bar->setVisible(loading);
            bar->setRange(0, 100);
        });
        loader.setProgress([this, bar](int percent, const QString& text) {
            bar->setValue(percent);
            m_main->statusPanel(3)->setText(text);
            // Processes paint events but not user input, so the progress shows while clicks wait
            // until the load ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        loader.run(choices.choices(), m_ctx->settings, m_ctx->messages);
        // Only an open price-list view is refreshed; a closed one reads the new prices when
        // opened.
        if (View& parts = m_ctx->dm.view(QStringLiteral("Tblarlista")); parts.isOpen())
            parts.refresh();
    });
    w->setCommand(QStringLiteral("Update"),
                  [this] { QDesktopServices::openUrl(UpdateService::installerUrl(m_ctx->settings)); });
    w->setCommand(QStringLiteral("PVC"), [this] {
        QDesktopServices::openUrl(UpdateService::dataSheetUrl(m_ctx->settings, UpdateService::DataSheet::Pvc));
    });
    w->setCommand(QStringLiteral("Drvo"), [this] {
        QDesktopServices::openUrl(UpdateService::dataSheetUrl(m_ctx->settings, UpdateService::DataSheet::Drvo));
    });
    w->setCommand(QStringLiteral("UlaznaVrata"), [this] {
        QDesktopServices::openUrl(UpdateService::dataSheetUrl(m_ctx->settings, UpdateService::DataSheet::UlaznaVrata));
    });
    w->setCommand(QStringLiteral("InternetTeszt"), [this] {
        UpdateService::testUpdateIndex(m_ctx->settings, m_ctx->paths, m_ctx->messages,
                                       [](const QString& f) { QDesktopServices::openUrl(QUrl::fromLocalFile(f)); });
    });
    w->setCommand(QStringLiteral("Alias"), [this] {
        // the data-path setup program starts the main program again when it is done; when it cannot be
        // started the user has been told so and the program stays open
        if (UpdateService::startDataPathSetup(m_ctx->paths.program, m_ctx->messages))
            m_main->closeWithoutBackup();
    });
    w->setCommand(QStringLiteral("TableExport"),
                  [this] {
                      TableExport e(m_ctx->dm, m_ctx->paths, m_ctx->messages);
                      ProgressWindow shown(m_main.get());
                      e.setProgress(shown.hooks());
                      e.run();
                  });
    // The dialog is local: its layout and browser are parented to it, so they are deleted when
    // exec returns and the lambda ends.
    w->setCommand(QStringLiteral("Sadrzina"), [this, &ctx] {
        const QString help = ctx.paths.file(QStringLiteral("help"), QStringLiteral("daverev.html"));
        QDialog d(m_main.get());
        d.setObjectName(QStringLiteral("HelpWindow"));
        d.setWindowTitle(QStringLiteral("Sadrzina"));
        d.resize(640, 520);
        auto* l = new QVBoxLayout(&d);
        auto* b = new QTextBrowser(&d);
        b->setSource(QUrl::fromLocalFile(help));
        l->addWidget(b);
        d.exec();
    });
    w->setCommand(QStringLiteral("Paraf"), [this] {
        QDialog d(m_main.get());
        d.setObjectName(QStringLiteral("AboutBox"));
        d.setWindowTitle(QStringLiteral("Paraf"));
        auto* l = new QVBoxLayout(&d);
        // The title font is the label's default made four points larger and bold.
        auto* title = new QLabel(QStringLiteral("Program za komisioniranje"), &d);
        QFont f = title->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        title->setFont(f);
        l->addWidget(title);
        l->addWidget(new QLabel(m_ctx->versionText, &d));
        l->addWidget(new QLabel(QStringLiteral("Torvenna"), &d));
        d.exec();
    });
}

void Application::wireSummary()
{
    SummaryWindow* s = m_summary.get();
    // attach must come before the hooks below, which reuse the same m_reports object.
    m_reports->attach(*s); // printing, the log preview and the printer setup of the summary window
    // the report that describes the entered window shows its type picture and the chosen profile
    m_reports->typePicture = [this] {
        // An entry without a picture gives a null QImage; otherwise the file is looked up in the
        // icon folder.
        const QString picture = m_entry->state().picture;
        if (picture.isEmpty())
            return QImage();
        return QImage(QDir(m_ctx->paths.sub(QStringLiteral("icon"))).filePath(picture));
    };
    m_reports->convertedProfile = [this] { return m_summary->convertedProfile(); };
    s->closeEntry = [this] { m_entryDialog->reject(); };
    // "Vracanje table": the order number `BSNR` and the Serbian names in the type list and the lookups
    s->restoreNames = [this] {
        // Language 3 is applied to both the lookups and the entry, and the order number form is
        // reset to 0.
        m_basic->orderNumberForm = 0;
        setNameLookups(m_ctx->dm, 3);
        setEntryLanguage(3);
    };
    s->openSavedOrder = [this] { m_open->exec(); };
    s->saveOrder = [this] { m_save->exec(); };
    s->discounts = [this] { m_rabat->exec(); };
    s->basicSettings = [this] {
        m_basicWindow->setAutoChangeEnabled(false);
        m_basicWindow->exec();
    };
    s->manualParts = [this] { m_manual->exec(); };
    // Tag 0 books a withdrawal; any other tag books a receipt.
    s->stockChange = [this](int tag) {
        m_stockKeeping->setMode(tag == 0 ? BookingMode::Withdrawal : BookingMode::Receipt);
        m_stockKeeping->exec();
    };
    s->stockList = [this] { m_stock->exec(); };
    s->exportTxt = [this] { OrderExportNumbers(m_ctx->engine, m_ctx->paths, m_ctx->messages).run(); };
    // the floppy copy and read go through the transfer folder that stands in for the floppy drive
    auto transfer = [this](OrderExportTransfer::Direction direction) {
        // The chosen folder is passed in; when it comes back empty, for example after the folder
        // dialog is cancelled, nothing is transferred.
        const QString folder = OrderExportTransfer::transferFolder(m_ctx->settings, [this](const QString& start) {
            return QFileDialog::getExistingDirectory(m_summary.get(), QString(), start);
        });
        if (folder.isEmpty())
            return;
        OrderExportTransfer transfer(m_ctx->dm, m_ctx->paths, m_ctx->messages);
        transfer.clearDescriptionMark = [this] { m_summary->clearDescriptionMark(); };
        transfer.progress = m_summary->progressPanel(true);
        transfer.run(direction, folder);
    };
    // Each action holds its own copy of the transfer lambda, which needs only this.
    s->floppyCopy = [transfer] { transfer(OrderExportTransfer::Direction::ToTransfer); };
    s->floppyRead = [transfer] { transfer(OrderExportTransfer::Direction::FromTransfer); };
    // the spreadsheet export of the upper (1) or lower (2) list, mailed when asked
    auto exportList = [this](int which, bool mail) {
        // which 1 exports the partial (upper) list; any other value exports the lower one, and the
        // progress panel is chosen to match.
        const bool partial = which == 1;
        const QList<OrderExportRow> rows =
            OrderExportRows::readPriced(m_ctx->engine, partial, partNameField(m_basic->language));
        OrderExportOptions o;
        // Only the first character of each separator is used; an empty setting, or any failure
        // reading "separator", keeps the option's default.
        if (!m_basic->listSeparator.isEmpty())
            o.listSeparator = m_basic->listSeparator.at(0);
        try {
            const QString sep = m_ctx->settings.readText(QStringLiteral("separator"));
            if (!sep.isEmpty())
                o.decimalSeparator = sep.at(0);
        } catch (...) {
        }
        o.cartonCodes = m_basic->exportCartonCode;
        // The exchange rate is read from the current record of the Tbltarol view when the export
        // starts.
        o.exchangeRate = m_ctx->dm.view(QStringLiteral("Tbltarol")).field(QStringLiteral("Arfolyam")).asFloat();
        o.versionText = m_ctx->versionText;
        // exportWay 1 selects the OpenOffice path; any other value uses the default spreadsheet
        // program.
        o.openOffice = m_basic->exportWay == 1;
        OrderExport exporter(m_ctx->paths, m_ctx->messages, *m_spreadsheet);
        exporter.progress = m_summary->progressPanel(!partial);
        // If writing the flag fails, pricesVisible has already been set, so prices still show for
        // the rest of the run.
        exporter.showPrices = [this] {
            // the flag "Ar lathato" stays ticked: later prints and the maintenance dialog show prices
            m_basic->pricesVisible = true;
            try {
                m_ctx->settings.writeFlag(QStringLiteral("arlat"), true);
            } catch (...) {
                // the flag still holds for this run
            }
        };
        exporter.run(rows, o, mail);
    };
    s->exportExcel = [exportList](int which) { exportList(which, false); };
    s->mailExcel = [exportList](int which) { exportList(which, true); };
    s->convertProfile = [this](int tag, int material) -> std::optional<QString> {
        // Tag 1 converts the partial summary; any other tag converts the total. A rejected dialog
        // returns no name.
        const auto which = tag == 1 ? ProfileConversion::Summary::Partial : ProfileConversion::Summary::Total;
        if (m_conversion->open(which, material) != QDialog::Accepted)
            return std::nullopt;
        return m_conversion->chosenProfileName();
    };
    // the loaded customer's name in the condition label, whoever loads or resets the conditions
    m_discounts->conditionLabelChanged = [this](const QString& name) { m_summary->setDiscountText(name); };
    // the summary tables are priced anew when the conditions change
    m_discounts->summariesChanged = [this] { m_summary->recomputeTotals(); };
    // saved orders opened for a customer: that customer's conditions, then the summary refreshed
    m_orders->loadConditions = [this](const QString& code, const QString& name) {
        // The sheet way is derived from the current exportWay each time, so a changed setting
        // applies to the next load.
        m_discounts->loadConditions(code, name, DiscountOperations::sheetWayOf(m_basic->exportWay));
    };
    m_orders->clearFreshWindowMarks = [this] { m_summary->clearFreshWindowMarks(); };
    // the customer and number of the order saved or opened last head the next print
    m_orders->setPrintHead = [this](const QString& customerName, const QString& orderNumber) {
        m_reports->notes().setCustomer(customerName);
        m_reports->notes().setOrderNumber(orderNumber);
    };
}

} // namespace dv
