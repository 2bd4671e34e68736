/*
 * Turns one entered window into a parts list by walking the rows of its fitting set. run drops
 * rows that admitsSetRow or skipsModule reject, lets drivingSize update a running size that later
 * rows inherit, computes the colour and opening codes, and keeps only the module rows that matches
 * accepts. Part numbers are trimmed, upper-cased and summed in the order they first appear. All
 * functions are static and keep no state; module rows come from the caller's callback.
 */
#include "entry/explosion.h"

#include "entry/specifiedentry.h"

#include <QHash>

#include <cfenv>
#include <cmath>

namespace dv {

namespace {

bool oneOf(const QString& module, std::initializer_list<const char*> codes)
{
    for (const char* c : codes)
        if (module == QLatin1String(c)) return true;
    return false;
}

bool within(int v, int lo, int hi)
{
    return lo <= v && v <= hi;
}

} // namespace

ExplosionInput ExplosionInput::fromEntry(const SpecifiedEntry& e, bool handles, bool hoppeHandles)
{
    ExplosionInput in;
    in.type = e.type;
    in.hinge = e.hinge;
    in.material = e.material;
    in.colour = e.colour;
    in.direction = e.direction;
    in.width = e.width;
    in.height = e.height;
    in.rab = e.rab;
    in.quantity = e.quantity;
    in.eckband = e.eckband;
    in.ts = e.ts;
    in.rodLock3 = e.rodLock3;
    in.gearFlags = e.gearFlags;
    in.handles = handles;
    in.hoppeHandles = hoppeHandles;
    return in;
}

// Gear 1 admits every row; otherwise every bit of flags must be set in gear. With flags 5, gear 13
// gives 13 & 5 = 5 and passes, while gear 6 gives 4 and fails.
bool Explosion::admitsGear(int gear, int flags)
{
    return gear == 1 || (gear & flags) == flags;
}

bool Explosion::admitsSetRow(const ExplosionInput& in, const SetRow& row)
{
    if (!admitsGear(row.gear, in.gearFlags)) return false;
    // These two modules need a minimum height, 470 with rod lock 3 and 560 without, so a height of
    // 500 keeps them only with rod lock 3.
    if (oneOf(row.module, {"8800020", "8800018"})) return in.height >= (in.rodLock3 ? 470 : 560);
    return true;
}

bool Explosion::skipsModule(const ExplosionInput& in, const QString& m)
{
    // Without handles all four handle modules are dropped. With handles only one pair is dropped:
    // 4000007 and 4100007 for the Hoppe choice, 4200007 and 4300007 otherwise.
    if (!in.handles) {
        if (oneOf(m, {"4000007", "4100007", "4200007", "4300007"})) return true;
    } else if (in.hoppeHandles ? oneOf(m, {"4000007", "4100007"}) : oneOf(m, {"4200007", "4300007"})) {
        return true;
    }
    if (in.type == 70) {
        if (!(in.height >= 431 && in.width >= 401) &&
            oneOf(m, {"6299999", "6299998", "6299995", "6299996", "0000002"}))
            return true;
        // RAB 800 or less drops 6299999 and RAB above 800 drops 0000002, so at most one of the two
        // remains.
        if (in.rab < 801 && m == QLatin1String("6299999")) return true;
        if (in.rab > 800 && m == QLatin1String("0000002")) return true;
    }
    return false;
}

int Explosion::roundHalfEven(double value)
{
    // The caller's rounding mode is saved and restored. Round-to-nearest sends halves to even, so
    // 2.5 gives 2 and 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(saved);
    return int(r);
}

std::optional<int> Explosion::drivingSize(const ExplosionInput& in, int kind, QString* message)
{
    const int W = in.width;
    const int H = in.height;
    const int RAB = in.rab;
    // Records the ratio message and returns empty, so the size left by an earlier row stays.
    auto ratio = [&]() -> std::optional<int> {
        if (message) *message = QString::fromUtf8(ratioMessage);
        return std::nullopt;
    };
    switch (kind) {
    case 1:
        return W;
    case 2:
        return in.type == 51 ? H - 40 : H;
    case 3:
        return RAB;
    case 4:
        if (in.type == 23) return 2 * W;
        // Length of the diagonal: with W = 300 and RAB − H = 400, sqrt(90000 + 160000) = 500.
        return roundHalfEven(std::sqrt(double(RAB - H) * double(RAB - H) + double(W) * double(W)));
    case 5:
        return roundHalfEven(double(RAB) - W);
    case 6:
        return roundHalfEven(double(RAB) - 2.0 * W);
    case 7:
        return ((within(W, 230, 330) && H >= 410) || (within(W, 331, 850) && within(H, 310, 410))) ? 230
                                                                                                   : 600;
    case 8: {
        int v = 100;
        if (W >= 381 && H > 600)
            v = 800;
        else if (W >= 381 && H <= 600)
            v = 600;
        else if (within(W, 360, 380) && H > 600)
            v = 200;
        return v;
    }
    case 9:
        if (W > 850) return H > 800 ? 800 : 600;
        return H <= 800 ? 200 : 300;
    case 10:
        return roundHalfEven((double(RAB) - 2.0 * W) / 2.0);
    case 11:
        if ((within(W, 290, 410) && within(H, 431, 3000)) || (within(W, 411, 800) && within(H, 320, 430)))
            return 230;
        if (within(W, 411, 1650) && within(H, 431, 3000)) return 800;
        return 2000;
    case 12:
        if (W <= 900) return H;
        // Above 900 wide the size drops by 70 and that number is also passed out as the message,
        // so H = 1000 shows 930.
        if (message) *message = QString::number(H - 70);
        return H - 70;
    case 13:
        return (within(W, 331, 850) && within(H, 260, 460)) ? 230 : 800;
    case 14:
        if ((within(W, 230, 330) && within(H, 461, 3000)) || (within(W, 331, 850) && within(H, 260, 460)))
            return 300;
        if (within(W, 331, 1650) && within(H, 461, 3000)) return 800;
        return ratio();
    case 15:
        if (within(W, 331, 850) && within(H, 260, 460)) return 300;
        if (within(W, 230, 1650) && within(H, 461, 3000)) return 800;
        return std::nullopt;
    case 16:
    case 17:
        if (within(W, 371, 850) && within(H, 310, 410)) return 300;
        if (within(W, kind == 16 ? 230 : 305, 370) && within(H, 411, 3000)) return 700;
        if (within(W, 371, 1650) && within(H, 411, 3000)) return 800;
        return ratio();
    case 18:
        if ((within(W, 230, 330) && within(H, 411, 3000)) || (within(W, 331, 850) && within(H, 260, 410)))
            return 300;
        if (within(W, 331, 1650) && within(H, 411, 3000)) return 800;
        return ratio();
    default: // 0 and unknown kinds keep the previous size
        return std::nullopt;
    }
}

int Explosion::openingCode(const ExplosionInput& in, const QString& m)
{
    // With Eckband these modules take opening code 3. Without it, three of them take 1. Every
    // other module gets the direction index plus one.
    if (in.eckband && oneOf(m, {"0000008", "8000000", "8800000", "5120009", "7990012", "7990013", "7000012",
                                "7000021", "1000108", "8000005", "8800001", "0200003", "7000005"}))
        return 3;
    if (!in.eckband && oneOf(m, {"1000108", "8000005", "8800001"})) return 1;
    return in.direction + 1;
}

bool Explosion::matches(const ModuleRow& row, int size, int colourCode, int openingCode)
{
    // A zero in min, colour or opening matches anything. The size range is inclusive, so min 300
    // and max 800 accept 800.
    const bool sizeOk = row.min == 0 || (row.min <= size && size <= row.max);
    const bool colourOk = row.colour == 0 || row.colour == colourCode;
    const bool openingOk = row.opening == 0 || row.opening == openingCode;
    return sizeOk && colourOk && openingOk;
}

ExplosionResult Explosion::run(const ExplosionInput& in, const QList<SetRow>& set,
                               const std::function<QList<ModuleRow>(const QString&)>& rowsOf,
                               int previousSize)
{
    ExplosionResult r;
    r.setCode = in.setCode();
    // The size carries over from before the walk and from row to row; only a kind that yields a
    // value replaces it.
    r.size = previousSize;
    QHash<QString, int> index; // part -> position in r.parts
    for (const SetRow& row : set) {
        if (!admitsSetRow(in, row) || skipsModule(in, row.module)) continue;
        QString message;
        if (const std::optional<int> size = drivingSize(in, row.sizeKind, &message)) r.size = *size;
        if (!message.isEmpty()) r.messages.append(message);
        // Colour and opening codes are rewritten for each admitted row, so the result keeps those
        // of the last admitted row.
        r.colourCode = in.colour + 1;
        r.openingCode = openingCode(in, row.module);
        for (const ModuleRow& m : rowsOf(row.module)) {
            if (!matches(m, r.size, r.colourCode, r.openingCode)) continue;
            const QString part = (in.ts ? m.tsPart : m.part).trimmed().toUpper();
            // "-" marks a row without a part; a blank number cannot be a key either.
            if (part.isEmpty() || part == QLatin1String("-")) continue;
            auto it = index.constFind(part);
            if (it == index.constEnd())
                it = index.insert(part, int(r.parts.size())), r.parts.append({part, 0});
            // The product is taken in 64 bits: module quantity 2, set count 3 and 4 windows add
            // 24.
            r.parts[*it].quantity += qint64(m.quantity) * row.count * in.quantity;
        }
    }
    return r;
}

} // namespace dv
