#pragma once

namespace dv {

class SettingsStore;
class View;

// The per-series discount percentages of the current entry, which no price reads: at start they are
// cleared unless the settings value `enged` is true.
class SeriesDiscounts
{
public:
    // Sets `ORV`, `MOVA`, `LM`, `Grupp2` and `HS` of the current-entry record to 0 and stores it, unless
    // `enged` reads true. A missing `enged` counts as false. Returns whether they were cleared.
    static bool clearAtStart(View& tarolo, const SettingsStore& store);
};

} // namespace dv
