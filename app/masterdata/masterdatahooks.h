#pragma once

namespace dv {

struct AppContext;
class MaintenanceDialog;

// Connects the spreadsheet and import buttons of the maintenance dialog to MasterDataImport and its
// "&Idegen alk." button to the foreign-parts window, for the main window to call once per dialog.
class MasterDataHooks {
public:
    static void install(MaintenanceDialog& dialog, AppContext& ctx);
};

} // namespace dv
