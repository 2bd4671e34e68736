#include "cli/installextras.h"

#include "shell/installfiles.h"
#include "common/settingscatalog.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"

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
