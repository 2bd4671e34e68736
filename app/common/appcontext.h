#pragma once

#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/paths.h"
#include "common/settingsstore.h"

#include <QString>

namespace dv {

// What every window of the program reaches: the tables through the data module, the one way to talk to
// the user, the settings store and the folders of the installation, and the few choices that the main
// window keeps for the whole run. The main window owns it; windows receive it by reference.
struct AppContext {
    Engine& engine;
    DataModule& dm;
    Messages& messages;
    SettingsStore& settings;
    Paths paths;

    bool serbianCaptions = false;   // the entry dialog and the window description use the Serbian captions
    int rememberedHingeIndex = 0;   // written by the entry dialog at each rule pass
    bool mainWindowActivated = false;
    QString versionText = QStringLiteral("Verzió: 26.12.1");
};

} // namespace dv
