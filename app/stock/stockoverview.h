#pragma once

#include "stock/stockrules.h"

#include <QString>

namespace dv {

class DataModule;
class SettingsStore;
class View;

// The stock window's logic over the stock view (Tblkeszlet): search, narrowing, and the two deletions.
class StockOverview {
public:
    StockOverview(DataModule& dm, SettingsStore& settings);

    View& view() const;

    // Activation: the stock view is unlinked and narrowed by the current choice.
    void activate();

    // "Delovi" with the texts of its two edits; re-reads the view.
    void setNarrowing(StockNarrowing narrowing, const QString& aboveText, const QString& belowText);
    StockNarrowing narrowing() const { return m_narrowing; }

    // Moves to the nearest order number at or after the text.
    void search(const QString& bsnr);

    // "Nula stanje": deletes the rows holding 0 that the current narrowing shows. Returns how many.
    int deleteZeroRows();

    // "Kompl. stanje": deletes every stock row when the password matches; false changes nothing.
    bool deleteAll(const QString& password);

private:
    DataModule& m_dm;
    SettingsStore& m_settings;
    StockNarrowing m_narrowing = StockNarrowing::All;
    int m_above = 0;
    int m_below = 0;
};

} // namespace dv
