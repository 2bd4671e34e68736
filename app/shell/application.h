#pragma once

#include "common/appcontext.h"
#include "data/paths.h"

#include <QObject>

#include <functional>
#include <memory>

namespace dv {

class BasicSettings;
class BasicSettingsController;
class DiscountOperations;
class Entry;
class MessageBoxes;
class SavedOrders;
class SpreadsheetApp;
class TableEntryCatalog;
class TableEntryRecord;
class StoreEntrySettings;
class BasicSettingsDialog;
class MainWindow;
class PartPicker;
class SummaryWindow;
class ManualPartsDialog;
class OpenOrderDialog;
class ProfileSheetsWindow;
class DiscountsWindow;
class StockWindow;
class PartGroupQueryDialog;
class CustomersWindow;
class MaintenanceDialog;
class ProfileConversionDialog;
class StockKeepingWindow;
class EntryDialog;
class SaveOrderDialog;
class SplashWindow;
class SummaryReportWindows;
class SettingsPrinterChoices;

// A window made on its first use. Most windows are not opened in a given run; making every one of them
// before the main window shows would only delay it.
template <typename T>
class LazyWindow {
public:
    void setFactory(std::function<std::unique_ptr<T>()> make) { m_make = std::move(make); }
    T* get()
    {
        if (!m_window && m_make)
            m_window = m_make();
        return m_window.get();
    }
    T* operator->() { return get(); }
    T& operator*() { return *get(); }
    bool made() const { return m_window != nullptr; }
    // The window closed for good: it is not made again.
    void reset()
    {
        m_make = nullptr;
        m_window.reset();
    }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_window;
};

// The running program: creates the data module and the windows the start needs behind the splash
// window (the others on first use), wires the main window's commands and the windows' hooks to each
// other, and shows the main window.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(const Locations& locations, QObject* parent = nullptr);
    // Runs on services the caller owns (tests: scripted messages, private settings); `context` must
    // outlive the application.
    explicit Application(AppContext& context, QObject* parent = nullptr);
    ~Application() override;

    // Creates everything and shows the main window; false when the installation cannot be opened.
    bool start(bool withSplash = true);

    // The programs the spreadsheet exports hand their files to; the desktop's unless set before start().
    void setSpreadsheetApp(SpreadsheetApp* app);

    AppContext& context() { return *m_ctx; }
    MainWindow* mainWindow() const { return m_main.get(); }
    // The entry dialog, made at its first use (or this first call) and kept for the whole run.
    EntryDialog* entryDialog();
    SummaryWindow* summaryWindow() const { return m_summary.get(); }
    SummaryReportWindows* reports() const { return m_reports.get(); }
    // The maintenance dialog, made at its first use and kept for the whole run.
    MaintenanceDialog* maintenanceDialog();

private:
    void createWindows(SplashWindow* splash);
    void wireCommands();
    void wireSummary();
    void openMaintenance(int tag);
    void backup();
    void setEntryLanguage(int language); // the entry dialog's type list
    void applyBasicSettings();           // "Primena" of the basic settings with the stored values

    Locations m_locations;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MessageBoxes> m_messages;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<AppContext> m_ownContext;
    AppContext* m_ctx = nullptr;
    std::unique_ptr<SpreadsheetApp> m_ownSpreadsheet;
    SpreadsheetApp* m_spreadsheet = nullptr;
    std::unique_ptr<BasicSettings> m_basic;
    std::unique_ptr<BasicSettingsController> m_basicController;
    std::unique_ptr<DiscountOperations> m_discounts;
    std::unique_ptr<SavedOrders> m_orders;
    std::unique_ptr<TableEntryCatalog> m_catalog;
    std::unique_ptr<TableEntryRecord> m_record;
    std::unique_ptr<StoreEntrySettings> m_entrySettings;
    std::unique_ptr<Entry> m_entry;
    std::unique_ptr<MainWindow> m_main;
    // windows owned by the main window (children), kept for the whole run
    LazyWindow<EntryDialog> m_entryDialog;
    std::unique_ptr<SummaryWindow> m_summary;
    LazyWindow<PartPicker> m_picker;
    LazyWindow<PartGroupQueryDialog> m_groupQuery;
    LazyWindow<ProfileSheetsWindow> m_profile;
    LazyWindow<ProfileConversionDialog> m_conversion;
    LazyWindow<CustomersWindow> m_customers;
    LazyWindow<SaveOrderDialog> m_save;
    LazyWindow<OpenOrderDialog> m_open;
    LazyWindow<ManualPartsDialog> m_manual;
    LazyWindow<DiscountsWindow> m_rabat;
    LazyWindow<BasicSettingsDialog> m_basicWindow;
    LazyWindow<StockKeepingWindow> m_stockKeeping;
    LazyWindow<StockWindow> m_stock;
    std::unique_ptr<SettingsPrinterChoices> m_printers;
    std::unique_ptr<SummaryReportWindows> m_reports;
    std::unique_ptr<MaintenanceDialog> m_maintenance;
    QString m_localCurrencyFormat; // for the part picker, once it is made
    bool m_localCurrencySet = false;
};

} // namespace dv
