#pragma once

#include <QString>

namespace dv {

struct SpecifiedEntry;

// What the explosion reads of one entered window and of the basic settings.
struct ExplosionInput
{
    int type = 0;
    int hinge = 0;
    int material = 0;
    int colour = 0;    // item index; the colour code is index + 1
    int direction = 0; // item index; the opening code is index + 1
    int width = 0;
    int height = 0;
    int rab = 0;
    int quantity = 1;
    bool eckband = false;
    bool ts = false; // TS option checked and visible: parts come from `TSBSNR`
    bool rodLock3 = false;
    int gearFlags = 5; // 5, 6, 9 or 10

    // Basic settings: the handle option ("Rucka") and which handle it means (true: "Rucka Hoppe Tokyo").
    bool handles = true;
    bool hoppeHandles = true;

    int setCode() const { return type + 100 * hinge + 1000 * material; }

    static ExplosionInput fromEntry(const SpecifiedEntry& entry, bool handles, bool hoppeHandles);
};

} // namespace dv
