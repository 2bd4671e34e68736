#pragma once

#include "profiles/actualfill.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dv {

class DataModule;
class Engine;
class Messages;
class SettingsStore;
class Transaction;
struct AppContext;

// How a summary conversion runs (ProfileConversion::convertSummary).
struct ConversionOptions {
    // Runs after the partial summary was converted, inside the same transaction: the wood-profile
    // exchange of the summary window. Whatever it changes must lie in reszosszesit or holz.
    std::function<void()> afterPartial;
    // Fill `ACTUAL` for the chosen profile first (the numbers left by an earlier fill may belong to
    // another profile).
    bool fillFirst = true;
};

// The conversion of an order summary to another profile: every reference part (`REHAU` of `converter`)
// that has another number in the chosen profile (`ACTUAL`) is put under that number, and a row that
// already held the profile's number is merged into it (quantities added).
class ProfileConversion {
public:
    enum class Summary { Partial = 1, Total = 2 };

    using Options = ConversionOptions;

    struct Result {
        ActualFill::Result fill; // mismatches of the chosen profile's sheet
        bool exchanged = false;  // false for profile 0: only the flag was cleared
        // The summary's reference parts that the profile leaves unfilled ("*"), when there were
        // several: the conversion merged them into one "*" row.
        QStringList unfilled;
    };

    // "Alkatrész - nincs megfelelője a profilban!" with the parts and quantities that went into the one
    // "*" row, one a line ("3201238  ->  2").
    static QString unfilledWarning(const QStringList& parts);

    static constexpr int FirstWoodProfile = 62;
    static constexpr int LastWoodProfile = 66;
    static constexpr int WoodMaterial = 1; // material index "Fa" of the entry
    static bool isWoodProfile(int profile) { return profile >= FirstWoodProfile && profile <= LastWoodProfile; }
    // The material rule: wood windows take only the wood profiles, every other material only the others.
    static bool offered(int profile, int material) { return isWoodProfile(profile) == (material == WoodMaterial); }

    static QString summaryFile(Summary which);
    static QString flagField(Summary which); // `KR` for the partial summary, `Konv` for the total one

    // Exchanges the parts of one summary table inside a transaction that covers it and `converter`.
    // Reference rows with an empty `REHAU` or `ACTUAL` are skipped: they name no part to exchange.
    static void exchange(Engine& engine, Transaction& tx, const QString& summaryFile);

    // "&Váltás" without the window, as one transaction: `Profil` of `tarolo` becomes `profile` and the
    // summary's flag is cleared; `ACTUAL` is filled for the profile; unless the profile is 0 the summary
    // is converted. After the commit the setting "profil" is written (when a store is given) and the
    // fill's messages are reported (when a message sink is given), and so are the reference parts merged
    // into one unfilled "*" row when there were several. Throws DataError on a table error,
    // leaving every table as it was.
    static Result convertSummary(DataModule& dm, Summary which, int profile, const Options& options = {},
                                 SettingsStore* settings = nullptr, Messages* messages = nullptr);
    static Result convertSummary(AppContext& ctx, Summary which, int profile, const Options& options = {});
};

} // namespace dv
