#pragma once

#include "entry/entrycatalog.h"
#include "entry/entrystate.h"

#include <QString>

#include <initializer_list>

namespace dv {

class EntryActions;

// The entry rules by window type. Every rule is a plain function over the entry state; a rule
// that changes a radio or check choice goes through EntryActions, which behaves like the user's
// click. T is the current type; hinge, material, colour and direction are the chosen indexes.
namespace entryrules {

// A closed range of type codes; a single code converts to a one-code range.
struct TypeRange {
    int from;
    int to;
    TypeRange(int code) : from(code), to(code) {}
    TypeRange(int first, int last) : from(first), to(last) {}
};
bool isOneOf(int type, std::initializer_list<TypeRange> set);

// Named type sets.
bool isRabInputType(int type);  // 3, 23–27, 48, 49, 52–54, 60–70, 75–77
bool isSchemeType(int type);    // 3, 23–27, 48, 49, 60–69, 75–77
bool isLargeRabType(int type);  // 3, 23–27, 48, 49, 75–77

// Material indexes.
constexpr int Plastic = 0;
constexpr int Wood = 1;
constexpr int Aluminium = 2;

// Colour rule: "Prirodna/EV1" and black where not allowed, enabling of the colour group.
void colourRule(EntryState& s, EntryActions& act);
// Eckband rule: enabling (and clearing) of the Eckband option.
void eckbandRule(EntryState& s, EntryActions& act);
// Hinge-kind rule: fixed hinge kinds and the adjustments that depend on the TS option.
void hingeKindRule(EntryState& s, EntryActions& act);
// Direction rule: fixed directions and the TS option's visibility and caption.
void directionRule(EntryState& s, EntryActions& act);

// Size-limit rule as a function of its inputs; `base` is the type's row (all zero when missing).
struct SizeLimits {
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
};
struct SizeLimitInput {
    int type = 0;
    int hinge = 0;
    int material = 0;
    bool rodLock3 = false;  // `cb` checked
    bool rodLock15 = false; // `cbr` checked
    int width = 0;
};
SizeLimits sizeLimits(const SizeLimits& base, const SizeLimitInput& in);
// Applies the size limits to the state, sets the lowest height and shows the limits.
void sizeLimitRule(EntryState& s, const TypeRow* row);

// RAB rule as a function of its inputs.
struct RabLimits {
    QString text;  // shown beside the RAB field
    int lower = 500;
    int upper = 2361; // inclusive
};
RabLimits rabLimits(int type, int material, int hinge);
// Applies the RAB limits and the size-label captions.
void rabRule(EntryState& s);

// Rod-lock rule: which rod-lock options are offered and shown, and their captions.
void rodLockRule(EntryState& s, EntryActions& act, const TypeRow* row);

// Entry check: enables "&Specifikacija" only for sizes, angle and RAB inside the limits.
// A type without a row in `tipus` is never accepted.
void entryCheck(EntryState& s, bool typeKnown);

// Aluminium check: whether type T may be built in aluminium.
bool aluminiumAllowed(int type);
// Material reset on activation: types for which aluminium is not kept.
bool resetsAluminium(int type);
// Type filter: whether the type list offers code K for the current type and material.
bool typeOffered(int candidate, int type, int material, bool brelFilter);
// File name of the type picture in the icon folder.
QString pictureFileName(int type, int direction, int material);
// Gear flags from the rod-lock options: 5, 6, 9 or 10.
int gearFlags(bool rodLock3, bool rodLock15);
// The angle of type 70 in degrees: arctan((RAB − height) / width).
double angleDegrees(int width, int height, int rab);

} // namespace entryrules
} // namespace dv
