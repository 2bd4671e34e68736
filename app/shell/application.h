#pragma once

#include "appcontext.h"
#include "paths.h"

#include <QObject>

#include <memory>

namespace dv {

class DataModule;
class Engine;
class Entry;
class MessageBoxes;
class SettingsStore;
class StoreEntrySettings;
class TableEntryCatalog;
class TableEntryRecord;
class TFrmdaverevok;
class Tfrmkival;
class Tfrmnyito;

// The running program: creates the data module and every window behind the splash window, wires the
// main window's commands to the windows of the subsystems, and shows the main window.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(const Locations& locations, QObject* parent = nullptr);
    ~Application() override;

    // Creates everything and shows the main window; false when the installation cannot be opened.
    bool start(bool withSplash = true);

    AppContext& context() { return *m_ctx; }
    TFrmdaverevok* mainWindow() const { return m_main.get(); }
    Tfrmkival* entryDialog() const { return m_entryDialog.get(); }

private:
    void createWindows(Tfrmnyito* splash);
    void wireCommands();
    void openEntry();

    Locations m_locations;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MessageBoxes> m_messages;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<TableEntryCatalog> m_catalog;
    std::unique_ptr<TableEntryRecord> m_record;
    std::unique_ptr<StoreEntrySettings> m_entrySettings;
    std::unique_ptr<Entry> m_entry;
    std::unique_ptr<TFrmdaverevok> m_main;
    std::unique_ptr<Tfrmkival> m_entryDialog;
};

} // namespace dv
