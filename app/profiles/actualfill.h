#pragma once

#include <QString>

namespace dv {

class DataModule;
class Engine;
class Messages;
struct AppContext;

// The ACTUAL fill: copies one profile's part numbers into `ACTUAL` of `converter`, so that the conversion
// knows, for every reference part `REHAU`, the number to use instead.
//
// The sheet and the reference table are compared row by row in position order: every sheet row that does
// not stand beside the reference row of its own position (a sheet with a gap or an extra row) counts as a
// mismatch and is reported, and the fill goes on. The numbers themselves are matched by position, never
// by place, so a gap cannot shift a neighbour's number into the wrong position; a reference position
// missing from the sheet gets its own `REHAU` (nothing to exchange). The fill is one transaction.
class ActualFill {
public:
    struct Result {
        int mismatches = 0; // sheet rows out of step with the reference table
        bool failed = false;
        QString error;      // the reason when failed
    };

    static QString sheetErrorText() { return QStringLiteral("Hiba az adatlapon!!"); }
    static QString loadErrorText() { return QStringLiteral("Hiba a profil betöltésnél!!"); }

    // What a refresh shows for a mismatch and for a failure: the profile window's texts, or those of the
    // basic settings' "Primena".
    struct Texts {
        QString mismatch;
        QString failure;
    };
    static Texts profileWindowTexts() { return {sheetErrorText(), loadErrorText()}; }
    static Texts basicSettingsTexts()
    {
        return {QStringLiteral("Az profil adatlap betöltés sorszám\negyenlőségi hiba lépett fel!!"),
                QStringLiteral("Hiba az adatlap betőltésnél!!")};
    }

    // Fills `ACTUAL` from the sheet of `profile`. Throws DataError when the tables cannot be read or written.
    static Result fill(Engine& engine, int profile);
    // As fill, for the current profile (`Profil` of `tarolo`); never throws: a failure is in the result.
    static Result fillCurrent(DataModule& dm);

    // The messages of a result: one "Hiba az adatlapon!!" per mismatch, then the load error on failure.
    static void report(const Result& result, Messages& messages);
    static void report(const Result& result, Messages& messages, const Texts& texts);

    // The current-profile refresh: the stored profile (setting "profil") becomes the current profile,
    // the fill runs, and the views of the sheets, the reference table and the profile names are reopened.
    // Reports its messages through ctx.messages.
    static Result refreshCurrentProfile(AppContext& ctx);
    static Result refreshCurrentProfile(AppContext& ctx, const Texts& texts);
};

} // namespace dv
