#pragma once

#include "conditions/refreshchoices.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace dv {

class Engine;
class Messages;
class SettingsStore;
class TableFile;

// Merges the maker's delivery (`Arlista.db` of location "preis", a table of ours or a Paradox table
// converted on first use) into the working price list `arlista` of location "diploma", then adds the
// delivery's new discount groups to the working `rabat.db`.
//
// The load runs as one transaction over both tables, so a failure leaves the working price list as it
// was before. The work is set-based but cut into slices of 100 rows, so the progress moves throughout.
class PriceListLoader {
public:
    struct Result {
        int delivered = 0; // rows of the delivery
        int matched = 0;   // delivery rows that found their part
        int added = 0;     // new parts
        int marked = 0;    // parts missing from the delivery whose group was raised by 100
    };
    // percent: 0..100, on every slice; text: the line painted beside the progress bar, given every 100 rows
    // (empty otherwise).
    using Progress = std::function<void(int percent, const QString& text)>;

    static constexpr int FixedPriceGroup = 100;
    static constexpr int KeptGroup = 44;

    explicit PriceListLoader(Engine& engine);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Called with true before the load (red status bar, progress bar instead of the picture) and with
    // false afterwards, whether the load succeeded or not.
    void setLoadingLook(std::function<void(bool loading)> look) { m_look = std::move(look); }

    // Steps 1 to 6: both passes in one transaction. Throws DataError (nothing changed) on failure.
    Result load(const RefreshChoices& choices);
    // Step 7: delivered discount groups whose `PG` the working table lacks are added; existing groups
    // stay untouched. Returns the number added; throws DataError (nothing changed) on failure.
    int mergeDiscountGroups();

    // The menu command once the refresh-fields window ended with OK: clears the setting `frissit`, loads,
    // and merges the discount groups, reporting failures through `messages`. False when the load failed.
    bool run(const RefreshChoices& choices, SettingsStore& settings, Messages& messages, Result* result = nullptr);

    // Whether a missing part in this group is marked by pass 2 (0-43, 45-99, 101-200).
    static bool shiftsGroup(int group);

    static QString passOneText(int percent);
    static QString passTwoText(int percent);
    static QString mergeFailedText();

private:
    // The two passes' progress: the choices, the results so far, the rows of both passes and the counter.
    struct Passes {
        const RefreshChoices& choices;
        Result& result;
        qint64 total = 0;
        qint64 counter = 0;
    };
    void report(qint64 counter, qint64 total, bool passTwo);
    Result loadOnServer(const RefreshChoices& choices, const std::shared_ptr<TableFile>& delivery,
                        const std::shared_ptr<TableFile>& target);
    // Pass 1 in statements over ranges of delivery rows: `insert` adds the range's new parts (returning how
    // many), `update` refreshes its matched ones; the progress is told at the end of every slice.
    void passOne(Passes& p, const std::function<int(qint64, qint64)>& insert, const std::function<void(qint64, qint64)>& update);
    // Pass 2 in statements over ranges of the working list's row ids; `mark` returns the parts it marked.
    void passTwo(Passes& p, const std::vector<qint64>& rowids, const std::function<int(qint64, qint64)>& mark);

    Engine& m_engine;
    Progress m_progress;
    std::function<void(bool)> m_look;
};

} // namespace dv
