#pragma once

#include <QString>

namespace dv {

class SettingsStore;

// The basic settings the summary window and the explosion read.
struct SummarySettings
{
    bool autoConversion = false; // "Automatska promena" (pauto)
    bool customerPrice = false;  // "Cena kupca" (kalk)
    bool pricesVisible = true;   // "Ár látható" (arlat)
    bool handles = true;         // "Rucka" (hebel)
    bool hoppeHandles = true;    // "Rucka Hoppe Tokyo" (rb2) rather than "Rucka Tv-Line" (rb1)
    int profile = 0;             // the basic settings' profile (profil)

    bool totalsShown() const { return customerPrice && pricesVisible; }

    // A value that is missing or of another kind keeps its default here.
    static SummarySettings read(const SettingsStore& store);
    // Clears "Automatska promena" in the store.
    static void clearAutoConversion(SettingsStore& store);
};

} // namespace dv
