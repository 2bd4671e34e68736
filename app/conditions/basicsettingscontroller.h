#pragma once

#include "conditions/basicsettings.h"
#include "data/paths.h"

#include <QString>

#include <functional>
#include <optional>

namespace dv {

class DataModule;
class Messages;
class SettingsStore;

// What the basic settings window does on activation, "Primena", "Odustaje" and leaving "Update Rozor".
// The choices live in a BasicSettings object that other windows read; what "Primena" re-binds in
// windows of other subsystems reaches them through the hooks, which the main window wires.
class BasicSettingsController
{
public:
    struct Hooks
    {
        std::function<void(bool carton)> orderNumberForm;         // grids and print: `BSNR2` or `BSNR`
        std::function<void(const QString& format)> localCurrency; // `ar` of the price list, `ar2`, `ear2`
        std::function<void(int language)> language;               // name columns and lookups
        std::function<void()> refreshCurrentProfile;              // the ACTUAL fill of the converter
        std::function<void(const QString& text)> footnote;        // the summary print's footnote
        std::function<void(const QString& name)> profileName;     // the summary window's profile field
        std::function<void()> saveGridLayouts;                    // "Sracsr.txt", "Sracso.txt"
        std::function<void()> firstWindowType;                    // the entry goes to the first type
        std::function<void(bool visible)> pricesVisible;          // part search and summary print
        std::function<void()> summariesChanged;                   // totals recomputed at closing
    };

    BasicSettingsController(BasicSettings& settings, SettingsStore& store, DataModule& dm, Messages& messages,
                            const Paths& paths);

    BasicSettings& settings() { return m_settings; }
    Hooks hooks;

    // Activation: the footnote from "labj.txt" of the data folder (nothing and "Hiba" when it cannot
    // be read); remembers the profile and "Automatska promena" for "Odustaje".
    std::optional<QString> activate();

    // The exchange rate and profile of the current entry.
    double rate() const;
    int currentProfile() const;

    // "Primena": stores the current entry with `rate`, every value in order, then re-binds the other
    // windows. A failure while storing (an empty rate among them: the field is required) shows
    // "A modosítás nem lett végrehajtva!\nIsmeretlen hiba." and the remaining steps still run with the
    // rate the table keeps.
    void apply(std::optional<double> rate, const QString& footnote);
    // The exchange rate as typed ("," or "." before the decimals). Throws DataError with the table
    // layer's conversion message for text that is no finite number; an empty text gives nothing.
    static std::optional<double> rateFromText(const QString& text);
    // "Odustaje": the profile and "Automatska promena" as they were at activation, and the values that
    // cancelling reads back from the store.
    void cancel();
    // Closing by either button.
    void closed();

    // Leaving "Update Rozor": ticked adds the update's start at the next logon, unticked removes it.
    static void setUpdateAtLogon(bool on);
    static QString autostartFile(); // $XDG_CONFIG_HOME/autostart/daverev-update.desktop

private:
    QString footnotePath() const;

    BasicSettings& m_settings;
    SettingsStore& m_store;
    DataModule& m_dm;
    Messages& m_messages;
    Paths m_paths;
    int m_rememberedProfile = 0;
    bool m_rememberedAuto = false;
};

} // namespace dv
