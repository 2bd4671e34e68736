#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace dv {

struct AppContext;
class DataModule;

// The settings that the first activation reads, in the order it reads them. A value is set only when
// the block got that far: the first value that cannot be read ends the block.
struct StartupSettings {
    std::optional<QString> rabnev;
    std::optional<bool> updateS;
    std::optional<int> penz;
    std::optional<bool> vevo, naplo, hebel, rb1, rb2;
    std::optional<int> fokus;
    std::optional<bool> brel;
    std::optional<int> nyelv;
    std::optional<QString> separator;
    std::optional<int> sep;
    std::optional<int> profil;
    std::optional<bool> enged, pauto;
    std::optional<int> exp, pant, szin, anyag, nyitas;
    std::optional<bool> eckband, ts;
    std::optional<int> suly;
    std::optional<bool> arlat, kalk;
    QString stoppedAt; // the value that could not be read; empty when the block read through
};

// What the first activation asks of the windows and of the other subsystems. Every hook may be empty.
struct FirstActivationHooks {
    std::function<void()> repairSummaries;          // rebuild the summary tables and the log from their templates
    std::function<bool()> saveMissingGridLayouts;   // true when a layout file was missing (a layout reset)
    std::function<bool()> loadGridLayouts;          // false shows "Hiba"
    std::function<void(const QDate&)> installDate;  // the summary report's installation-date caption
    std::function<void(const StartupSettings&)> settingsRead; // hand the values to the windows (rabnev, basic settings, entry choices)
    std::function<void(int language)> applyLanguage; // the windows' name columns
    std::function<void()> actualFill;               // the current profile's part numbers
    std::function<void(int fokus)> searchDefaults;  // the part search window's default field
    std::function<void()> applyBasicSettings;       // as the basic settings' apply button
    std::function<void(const QString&)> footerText; // the summary report's footnote from labj.txt
};

// The activation steps of the main window that need no widgets.
class Startup {
public:
    explicit Startup(AppContext& ctx) : m_ctx(ctx) {}

    // Every activation: the per-user backup folder, then the start-up file repairs.
    void activation();
    // The first activation; returns what it read. Errors of the settings block end it silently.
    StartupSettings firstActivation(const FirstActivationHooks& hooks);

    // The logon update entry (an XDG autostart file) written or removed.
    static void setLogonUpdate(bool on);
    static QString logonUpdatePath();
    static QString backupFolder();

private:
    void openViews(const FirstActivationHooks& hooks);
    void readSettings(StartupSettings& s, bool layoutReset, const FirstActivationHooks& hooks);

    AppContext& m_ctx;
};

// The result fields of the name lookups by the language index (0 Hungarian, 1 and 2 German, 3 Serbian).
QString partNameField(int language);   // "BEZEICHN", "Nemet" or "Szerb"
QString positionNameField(int language); // "Megnevezes", "Nemet" or "Szerb"
// Points the name lookups of the profile data sheet, the stock and the order lines at the language's
// columns; a view that was open is closed for it and opened again.
void setNameLookups(DataModule& dm, int language);

} // namespace dv
