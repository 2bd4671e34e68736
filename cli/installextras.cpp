#include "installextras.h"

#include "installfiles.h"
#include "settingscatalog.h"
#include "settingserror.h"
#include "settingsstore.h"

namespace dv::cli {
Installer::ExtraFiles installExtras()
{
    return [](const Paths& p) {
        writeInstallFiles(p);
        try {
            SettingsStore store;
            SettingsCatalog::install(store);
        } catch (const SettingsError&) {
            // the settings can be written by the program's first start as well
        }
    };
}
} // namespace dv::cli
