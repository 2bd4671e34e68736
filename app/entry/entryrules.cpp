/*
 * Decides, from the window type code and the chosen hinge, material and options, which choices the
 * entry keeps, which controls are enabled or shown, and the size and RAB limits. Type sets are
 * lists of codes and closed ranges tested by isOneOf. Rules that change a radio or check choice
 * call EntryActions and then read the choice back from the state. The limit functions are pure,
 * and their Rule wrappers copy the results and captions into the state, where entryCheck uses them
 * to enable "&Specifikacija".
 */
#include "entry/entryrules.h"

#include "entry/entryactions.h"
#include "entry/entrycaptions.h"

#include <cmath>
#include <numbers>

namespace dv::entryrules {

// Ranges are inclusive at both ends, and an empty set gives false. Example: 25 tested against {3,
// {23, 27}} misses the first range and matches 23–27.
bool isOneOf(int type, std::initializer_list<TypeRange> set)
{
    for (const TypeRange& range : set) {
        if (type >= range.from && type <= range.to)
            return true;
    }
    return false;
}

bool isRabInputType(int type)
{
    return isOneOf(type, {3, {23, 27}, 48, 49, {52, 54}, {60, 70}, {75, 77}});
}

bool isSchemeType(int type)
{
    return isOneOf(type, {3, {23, 27}, 48, 49, {60, 69}, {75, 77}});
}

bool isLargeRabType(int type)
{
    return isOneOf(type, {3, {23, 27}, 48, 49, {75, 77}});
}

// Rules re-read the choices after every click-like change, because that change may have run a
// nested rule pass that changed other choices too.
namespace {
int hingeOf(const EntryState& s) { return s.rgptip.index; }
int materialOf(const EntryState& s) { return s.rgpanyag.index; }
} // namespace

void colourRule(EntryState& s, EntryActions& act)
{
    const int t = s.type;
    // Plastic with a hinge other than index 1, on a type outside the list, cannot keep colour
    // index 2, so it falls back to colour 0.
    if (materialOf(s) == Plastic && hingeOf(s) != 1
        && !isOneOf(t, {3, {13, 21}, {23, 27}, 35, 37, {40, 49}, {60, 69}, {71, 73}, {75, 77}, 80, 81})) {
        if (s.rgpszin.index == 2)
            act.chooseColour(0);
    }

    s.rgpszin.enabled = !(hingeOf(s) == 2
                          && !isOneOf(t, {1, 2, 3, 8, 23, 42, 44, {46, 49}, 60, {70, 73}, 76, 77, {79, 81}}));

    const bool blackBarred = isOneOf(t, {3, {23, 27}, {48, 53}, 60, {75, 77}})
        || (t == 73 && materialOf(s) == Aluminium && (hingeOf(s) == 0 || hingeOf(s) == 1));
    // Black (colour index 3) on a barred type is switched to colour 0 and the user is told why.
    // For example, type 73 in aluminium is barred with hinge 0 but not with hinge 2.
    if (s.rgpszin.index == 3 && blackBarred) {
        act.chooseColour(0);
        act.inform(entrycaptions::blackNotAvailableMessage());
    }
}

void eckbandRule(EntryState& s, EntryActions& act)
{
    const int t = s.type;
    // Eckband needs plastic, and then either hinge 0 or 1 on a type other than 4, 5 and 89, or one
    // of the listed types with any hinge. Example: type 10 in plastic with hinge 1 allows it,
    // while the same in wood does not. Whenever it is not allowed, the option is also unchecked.
    const bool allowed = materialOf(s) == Plastic
        && (((hingeOf(s) == 0 || hingeOf(s) == 1) && !isOneOf(t, {4, 5, 89}))
            || isOneOf(t, {{80, 83}, {86, 88}, {90, 92}, 99}));
    s.Checkeckband.enabled = allowed;
    if (!allowed)
        act.setEckband(false);
}

void hingeKindRule(EntryState& s, EntryActions& act)
{
    const int t = s.type;
    const bool inA = isOneOf(t, {13, 14, {24, 27}, {35, 37}, 43, 45, {61, 69}, 74, 75});
    const bool inB = isOneOf(t, {13, 14, {35, 37}, 43, 45, 74, 80, 81});
    const bool inC = isOneOf(t, {{24, 27}, 49, 60, 71, 72, 75, 77});
    const bool inD = isOneOf(t, {{28, 34}, {61, 70}, 74, 83, {86, 88}, {90, 92}, 99});
    const bool inE = isOneOf(t, {{15, 27}, 42, 44, {46, 49}, 60, {71, 73}, {75, 77}});
    const bool inF = isOneOf(t, {{1, 3}, {6, 8}, 40, 41, {80, 83}, {86, 88}, {90, 92}, 99});

    // 1. Fixed hinge kinds.
    const bool fixed = (inA || (materialOf(s) == Aluminium && !isOneOf(t, {1, 2, 8}))) && t != 3 && t != 23;
    if (fixed) {
        // Fixed types in set B, and aluminium types outside set C, are forced to hinge 0. Every
        // fixed type loses Eckband, and only types 71 and 72 in aluminium keep the hinge group
        // enabled.
        if (inB)
            act.chooseHinge(0);
        else if (materialOf(s) == Aluminium && !inC)
            act.chooseHinge(0);
        act.setEckband(false);
        s.rgptip.enabled = (t == 71 || t == 72) && materialOf(s) == Aluminium;
    } else {
        s.rgptip.enabled = true;
    }

    // 2. Adjustments.
    const int material = materialOf(s);
    const bool adjust = (inD && (material == Plastic || material == Wood))
        || (s.Cbts.checked && material != Aluminium && s.rgptip.enabled && !inE);
    if (adjust) {
        // 3.
        if (hingeOf(s) == 0 && (!inF || (isOneOf(t, {1, 2, 6, 7, 8}) && materialOf(s) != Aluminium)))
            act.chooseHinge(1);
        // 4.
        if (hingeOf(s) == 2 && t == 70)
            act.chooseHinge(1);
        // 5.
        if (hingeOf(s) == 2 && isOneOf(t, {{80, 82}, {86, 92}}))
            act.chooseHinge(1);
        else if (hingeOf(s) == 0 && isOneOf(t, {{86, 92}}) && materialOf(s) == Plastic)
            act.chooseHinge(1);
        // 6.
        if ((t == 83 || t == 99) && hingeOf(s) == 2)
            act.chooseHinge(s.rememberedHinge);
    }
    // 7.
    if (isOneOf(t, {{80, 82}, {90, 92}}) && (hingeOf(s) == 0 || hingeOf(s) == 2))
        act.chooseHinge(1);
}

void directionRule(EntryState& s, EntryActions& act)
{
    const int t = s.type;
    // 1.
    const bool fixedRight = (isOneOf(t, {{4, 10}}) && hingeOf(s) != 2)
        || isOneOf(t, {11, 12, 16, 17, {19, 21}, {24, 27}, 75, 83, 89})
        || (materialOf(s) != Wood && isOneOf(t, {{30, 32}, 34, 35, 37, 41, 81}));
    if (fixedRight) {
        s.rgpnyitas.enabled = false;
        act.chooseDirection(0);
    } else {
        s.rgpnyitas.enabled = true;
    }
    // 2. The extra schemes of type 23 open to the left.
    if (t == 23 && materialOf(s) > 2) {
        act.chooseDirection(1);
        s.rgpnyitas.enabled = false;
    }
    // 3.
    if ((t == 3 || t == 23) && (hingeOf(s) == 0 || hingeOf(s) == 1)) {
        s.Cbts.visible = true;
        s.Cbts.caption = entrycaptions::tsRunningRailCaption();
    }
    // 4.
    if ((t == 3 || t == 23) && hingeOf(s) == 2 && materialOf(s) < 3) {
        act.chooseDirection(0);
        s.rgpnyitas.enabled = false;
    }
    // 5.
    if (isOneOf(t, {42, 44, 45, 47, {71, 73}})) {
        s.Cbts.visible = true;
        s.Cbts.caption = entrycaptions::tsCoverCapCaption();
    }
    // 6.
    if (!isOneOf(t, {3, 23, 42, 44, 45, 47, {71, 73}})) {
        act.setTs(true);
        s.Cbts.visible = false;
    }
}

SizeLimits sizeLimits(const SizeLimits& base, const SizeLimitInput& in)
{
    // Starts from the type's own limits and applies the numbered cases in order, so a later case
    // overrides an earlier one on the same limit. Example: type 2 with the 15 mm rod lock gets
    // minimum height 480 from case 3, then 470 from case 5, because type 2 is not in case 5's
    // list.
    SizeLimits r = base;
    const int t = in.type;
    const int h = in.hinge;
    const int m = in.material;
    const bool cb = in.rodLock3;
    const bool cbr = in.rodLock15;
    const int w = in.width;

    if (isOneOf(t, {1, 2, {6, 9}}) && h == 2) { // 1
        r.minWidth = 350;
        r.maxWidth = 1400;
        if (isOneOf(t, {1, 2, 6}))
            r.minHeight = 480;
    }
    if (t == 4 && cbr) // 2
        r.minWidth = 480;
    if (t == 2 && cbr) // 3
        r.minHeight = 480;
    if (isOneOf(t, {6, 28, 29, 70, {92, 95}}) && cb) // 4
        r.minHeight = 480;
    if (cbr && !isOneOf(t, {1, {6, 9}, {15, 22}, 40, 41})) // 5
        r.minHeight = 470;
    else if (isOneOf(t, {{86, 88}, 91, 92}) && cb) // 6
        r.minHeight = 470;
    if (t == 9 && m == Aluminium) // 7
        r.maxWidth = 1000;
    if (isOneOf(t, {1, 2, 8, 9, {93, 95}}) && m == Aluminium) // 8
        r.minWidth = 355;
    if (t == 4 && m == Aluminium) // 9
        r.minWidth = 400;
    if (isOneOf(t, {{71, 73}}) && h == 0 && m == Aluminium) // 10
        r.maxWidth = 1600;
    if (isOneOf(t, {{71, 73}}) && (h == 0 || h == 2) && (m == Plastic || m == Wood)) // 11
        r.maxWidth = 2000;
    if (isOneOf(t, {{71, 73}}) && h == 1 && m == Aluminium) // 12
        r.maxWidth = 2000;
    if (t == 2 && cb && !cbr) // 13
        r.minHeight = 290;
    if (t == 40 && w > 330 && cbr) // 14
        r.minHeight = 310;
    if (t == 40 && h == 2) { // 15
        r.minHeight = 460;
        r.minWidth = 380;
        r.maxWidth = 1650;
        r.maxHeight = 3000;
    }
    if (t == 41 && !cbr) // 16
        r.minHeight = 410;
    if (t == 41 && h == 2) { // 17
        if (m == Wood) {
            r.minHeight = 601;
            r.maxHeight = 2400;
        } else {
            r.minHeight = 460;
            r.maxHeight = 3000;
        }
        r.minWidth = 380;
        r.maxWidth = 1650;
    }
    // At most one of cases 18–20 applies. For types 50 and 51, a width over 900 gives 785 whatever
    // the rod lock, so type 51 with rod lock 3 and width 1000 gets 785, not 575.
    if (isOneOf(t, {50, 51}) && w > 900) // 18
        r.minHeight = 785;
    else if (cb && t == 51) // 19
        r.minHeight = 575;
    else if (cb && t == 50) // 20
        r.minHeight = 510;
    if (isOneOf(t, {80, 81, 90, 91})) // 21
        r.minHeight = 310;
    if (isOneOf(t, {80, 81, 90, 91}) && cb && !cbr) // 22
        r.minHeight = 260;
    if (isOneOf(t, {81, 91}) && cbr) // 23
        r.minHeight = 310;
    if (isOneOf(t, {81, 91}) && m == Wood) // 24
        r.minWidth = 305;
    return r;
}

void sizeLimitRule(EntryState& s, const TypeRow* row)
{
    SizeLimits base;
    if (row)
        base = {row->szmin, row->szmax, row->mmin, row->mmax};
    const SizeLimits r = sizeLimits(base, {s.type, hingeOf(s), materialOf(s), s.cb.checked, s.cbr.checked, s.width});
    s.minWidth = r.minWidth;
    s.maxWidth = r.maxWidth;
    s.minHeight = r.minHeight;
    s.maxHeight = r.maxHeight;
    // The lowest accepted height follows the minimum height, and entryCheck compares the height
    // against it.
    s.lowestHeight = s.minHeight;
    s.LbSzmin.caption = QString::number(s.minWidth);
    s.lbSzmax.caption = QString::number(s.maxWidth);
    s.LbMmin.caption = QString::number(s.minHeight);
    s.LbMmax.caption = QString::number(s.maxHeight);
}

RabLimits rabLimits(int type, int material, int hinge)
{
    RabLimits r;
    // Scheme types take the RAB ceiling from the material; for example, wood shows "=< 13400" with
    // upper 13401. Types 3 and 23 in wood with hinge 0 or 1 fall back to the plastic values.
    if (isSchemeType(type)) {
        switch (material) {
        case Wood:
            r.text = QStringLiteral("=< 13400");
            r.upper = 13401;
            break;
        case 3:
            r.text = QStringLiteral("=< 10000");
            r.upper = 10012;
            break;
        case 4:
            r.text = QStringLiteral("=< 19872");
            r.upper = 19873;
            break;
        default: // plastic, aluminium
            r.text = QStringLiteral("=< 6700");
            r.upper = 6701;
            break;
        }
        if ((type == 3 || type == 23) && material == Wood && (hinge == 0 || hinge == 1)) {
            r.text = QStringLiteral("=< 6700");
            r.upper = 6701;
        }
    } else {
        // All other types share upper 2361 and show a range whose start matches the lower limit
        // set below: 927 for types 52 and 53, and 500 for the rest.
        r.text = (type == 52 || type == 53) ? QStringLiteral("927  -    2360") : QStringLiteral("500 -    2360");
        r.upper = 2361;
    }
    // These lines replace only the shown text; the bounds set above stay as they are.
    if (type == 60)
        r.text = QStringLiteral("=<7000");
    else if (isOneOf(type, {48, 49, 76, 77}))
        r.text = QStringLiteral("=< 6700");

    // Example: type 25 gets lower 1330, type 52 gets 927 and type 10 gets 500.
    if (isLargeRabType(type))
        r.lower = 1330;
    else if (type == 52 || type == 53)
        r.lower = 927;
    else
        r.lower = 500;
    return r;
}

void rabRule(EntryState& s)
{
    const RabLimits r = rabLimits(s.type, materialOf(s), hingeOf(s));
    s.Rabmhat.caption = r.text;
    s.rabLower = r.lower;
    s.rabUpper = r.upper;
    const entrycaptions::SizeLabels labels = entrycaptions::sizeLabels(s.type, s.serbian);
    s.Lbszelesseg.caption = labels.width;
    s.Lbmagassag.caption = labels.height;
    s.LRb.caption = labels.rab;
}

void rodLockRule(EntryState& s, EntryActions& act, const TypeRow* row)
{
    const int t = s.type;
    // A missing row counts as Rudzar 0. Bit value 2 offers rod lock 3 and bit value 1 offers the
    // 15 mm rod lock. Types 3 and 23 in plastic or wood offer rod lock 3 whatever the row says,
    // and types 71 and 72 with hinge 1 never offer it.
    const int rudzar = row ? row->rudzar : 0;
    // 1.
    s.rodLock3Offered = ((rudzar & 2) != 0 || ((t == 3 || t == 23) && (materialOf(s) == Plastic || materialOf(s) == Wood)))
        && !((t == 71 || t == 72) && hingeOf(s) == 1);
    s.rodLock15Offered = (rudzar & 1) != 0;
    // 2.
    const entrycaptions::RodLockCaptions captions = entrycaptions::rodLockCaptions(t, materialOf(s), s.serbian);
    s.cb.caption = captions.cb;
    s.cbr.caption = captions.cbr;
    // 3. to 6. Visibility is settled first and hidden options are cleared afterwards: clearing
    // at once would undo a 15 mm rod lock that step 4 shows again for type 2 (not offered by
    // `Rudzar`), so the user could never keep it checked.
    const int material = materialOf(s);
    bool cbVisible = (material == Plastic || material == Wood) && s.rodLock3Offered;
    bool cbrVisible = material == Plastic && s.rodLock15Offered;
    // Example: type 2 in plastic shows the 15 mm option exactly while rod lock 3 is checked, even
    // when the row does not offer it.
    if (t == 2 && material == Plastic) // 4. only together with rod lock 3
        cbrVisible = s.cb.checked;
    if ((t == 40 || t == 41) && hingeOf(s) == 2) // 5.
        cbrVisible = false;
    if (isOneOf(t, {{15, 22}}) && material == Wood) { // 6.
        cbVisible = false;
        cbrVisible = false;
    }
    s.cb.visible = cbVisible;
    s.cbr.visible = cbrVisible;
    if (!cbrVisible)
        act.setRodLock15(false);
    if (!cbVisible)
        act.setRodLock3(false);
}

void entryCheck(EntryState& s, bool typeKnown)
{
    // Heights are checked against lowestHeight and maxHeight, and widths against minWidth and
    // maxWidth, all inclusive. Example: a width of 1400 with limits 350–1400 passes, while 1401
    // fails.
    bool ok = typeKnown && s.lowestHeight <= s.height && s.height <= s.maxHeight && s.minWidth <= s.width
        && s.width <= s.maxWidth;
    // The angle counts only while its field is visible, and it must lie between 0 and 45 degrees
    // inclusive.
    if (s.Efok.visible && (s.angle > 45 || s.angle < 0))
        ok = false;
    if (s.Erab.enabled) {
        bool isInteger = false;
        const int rab = s.Erab.text.toInt(&isInteger);
        // RAB text that is not an integer, empty text included, is cleared and blocks the button.
        // An integer must lie between rabLower and rabUpper inclusive; for example, 1200 fails
        // against a lower limit of 1330.
        if (!isInteger) {
            s.Erab.text.clear();
            ok = false;
        } else if (rab > s.rabUpper || rab < s.rabLower) {
            ok = false;
        }
    }
    s.Btnkivalaszt.enabled = ok;
}

bool aluminiumAllowed(int type)
{
    return isOneOf(type, {1, 2, 3, 4, 8, 9, {13, 27}, 48, 49, 60, 71, 72, {75, 77}, {86, 95}});
}

bool resetsAluminium(int type)
{
    return isOneOf(type, {82, 83, {86, 92}, 99});
}

bool typeOffered(int candidate, int type, int material, bool brelFilter)
{
    // The brel filter overrides everything else and offers only codes 86–92.
    if (brelFilter)
        return isOneOf(candidate, {{86, 92}});
    // Within the scheme group, codes 23 and 65 form one side, and 24–27, 48, 49, 60 and 75–77 the
    // other. With type 25 chosen, 23 and 65 are not offered; with type 61 chosen, every code is.
    if (isOneOf(type, {{23, 27}, 48, 49, {60, 69}, {75, 77}})) {
        if (type == 23 || type == 65)
            return !isOneOf(candidate, {{24, 27}, 48, 49, 60, {75, 77}});
        if (isOneOf(type, {{24, 27}, 48, 49, 60, {75, 77}}))
            return candidate != 23 && candidate != 65;
        return true;
    }
    if (material == Aluminium)
        return isOneOf(candidate, {1, 2, 4, 8, 9, {13, 22}, 71, 72, {93, 95}});
    if (material == Wood)
        return !isOneOf(candidate, {{24, 27}, 48, 49, 60, {75, 77}});
    return true;
}

QString pictureFileName(int type, int direction, int material)
{
    // The name is the type code followed by the direction index. Type 3 and the listed scheme
    // types then add the material, with a leading zero for type 3. Examples: type 3, direction 1,
    // material 2 gives "3102.bmp"; type 25, direction 0, material 1 gives "2501.bmp"; type 10,
    // direction 1 gives "101.bmp".
    QString name = QString::number(type) + QString::number(direction);
    if (type == 3)
        name += QLatin1Char('0') + QString::number(material);
    else if (isOneOf(type, {{23, 27}, 48, 49, 60, {75, 77}}))
        name += QString::number(material);
    return name + QStringLiteral(".bmp");
}

int gearFlags(bool rodLock3, bool rodLock15)
{
    // Rod lock 3 adds 8 or 4 and the 15 mm rod lock adds 2 or 1. So both give 10, neither gives 5,
    // and rod lock 3 alone gives 9.
    return (rodLock3 ? 8 : 4) + (rodLock15 ? 2 : 1);
}

double angleDegrees(int width, int height, int rab)
{
    // Example: width 1000, height 1000 and RAB 2000 give atan(1000 / 1000) = 45 degrees. A RAB
    // below the height gives a negative angle.
    return std::atan(double(rab - height) / double(width)) * 180.0 / std::numbers::pi;
}

} // namespace dv::entryrules
