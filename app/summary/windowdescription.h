#pragma once

#include <QString>

namespace dv {

struct EntryState;
struct SpecifiedEntry;

// One line of the window log `naplo`.
struct LogLine
{
    QString tpus;
    int szel = 0;
    int mag = 0;
    int erab = 0;
    int darab = 0;
    QString anyag, pant, eckband, szin, nyitas, profil, ts, rzar;
    bool operator==(const LogLine&) const = default;

    // The text the working lock keeps for the window whose parts the partial summary holds: every
    // field, so a Zbir tells its own window's parts from another process's.
    QString workingKey() const;
};

// The entered window as the log and the report header describe it.
struct WindowDescription
{
    int type = 0;
    QString typeName;
    int material = 0;
    int direction = 0;
    int width = 0;
    int height = 0;
    int quantity = 0;
    int rab = 0;
    bool rabEnabled = false;
    QString hingeCaption;
    bool hingeEnabled = true;
    QString materialCaption;
    QString colourCaption;
    QString directionCaption;
    bool directionEnabled = true;
    bool eckbandChecked = false;
    bool eckbandEnabled = true;
    bool tsChecked = false; // also when hidden
    bool rodLock3Visible = true;
    bool rodLock3 = false;
    bool rodLock15Visible = false;
    bool rodLock15 = false;

    // `state` adds what the entry hands on only through its controls (visibility, enabled flags);
    // without it the options count as visible and enabled.
    static WindowDescription fromEntry(const SpecifiedEntry& entry, const EntryState* state = nullptr);

    // The log line; `profileName` is used when the list was converted, else "Rehau".
    LogLine logLine(bool converted, const QString& profileName) const;
};

} // namespace dv
