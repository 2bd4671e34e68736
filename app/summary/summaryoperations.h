#pragma once

#include "summary/windowdescription.h"

#include <QString>

#include <functional>
#include <optional>

namespace dv {

class Engine;

// The operations of the summary window on the tables. Each change runs in one transaction over the
// tables it touches: it happens whole or not at all.
class SummaryOperations
{
public:
    using Progress = std::function<void(int percent)>;

    explicit SummaryOperations(Engine& engine) : m_engine(engine) {}

    // "&Zbir": adds every partial position with a quantity other than 0 into the order (a sum of 0
    // removes the order row; `Keszet` becomes 0), empties the partial summary, sets `KR` true and
    // `Konv` false when `KR` was false, and appends `line` to `naplo` when given. An empty partial summary
    // is refused: nothing changes, no log line is written, and the result is false.
    bool zbir(const std::optional<LogLine>& line, const Progress& progress = {});
    // The partial summary must hold the parts of the window a Zbir describes, not those of a window that
    // another program exploded meanwhile (`exploded`, as the working lock keeps it): the refusal's text,
    // empty when the parts are the window's own.
    static QString foreignWindowRefusal(const QString& exploded, const LogLine& line);

    // "Preoblikovati B0/B1": the order split into carton (`BSNR2`) and single-piece numbers, written
    // into the emptied partial summary; `KR` becomes false. The order is not changed.
    void cartonSplit(const Progress& progress = {});
    // "Dopuniti": order quantities rounded up to whole cartons where `PE` < `Kpe`.
    void roundUpToCartons();

    // "Brise" of the partial group.
    void clearPartial();
    // "Brise" of the order group: empties `osszesit` and `naplo`, sets `Konv` true.
    void clearOrder();
    // Sets `Konv` true (the order "Brise" answered No).
    void markOrderConvertible();
    // After an order row was deleted: the log is emptied with the last row.
    void orderRowDeleted();

    // Automatic profile conversion of the partial summary by the rows of `converter`.
    void convertPartialProfile();
    // Wood replacement by the rows of `holz`; only for profile 64, wood, direction right and the
    // types 28, 40, 41, 80-82. Returns whether it applied.
    bool replaceWood(int profile, int material, int direction, int type);
    // Whether the activation clears "Automatska promena" for this profile and material.
    static bool clearsAutoConversion(int profile, int material);

    // The order's log rows that name a profile take the one chosen in the profile conversion.
    void renameLogProfile(const QString& profileName);

    int count(const QString& tableFile);
    int profile();
    void setFlag(const QString& field, bool value); // `KR` or `Konv` of `tarolo`
    bool flag(const QString& field);

private:
    Engine& m_engine;
};

} // namespace dv
