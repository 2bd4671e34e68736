#pragma once

#include "entry/memoryentrycatalog.h"

// A catalog with a row for every type code 1 to 99: widths 300..1600, heights 300..2400, both rod
// locks offered; type 2 offers rod lock 3 only, type 50 starts its heights at 400.
inline dv::MemoryEntryCatalog testCatalog()
{
    dv::MemoryEntryCatalog catalog;
    for (int code = 1; code <= 99; ++code) {
        dv::TypeRow row;
        row.sorsz = code;
        row.code = code;
        row.megnevezes = QStringLiteral("Típus %1").arg(code);
        row.nemet = QStringLiteral("Typ %1").arg(code);
        row.szerb = QStringLiteral("Tip %1").arg(code);
        row.szmin = 300;
        row.szmax = 1600;
        row.mmin = code == 50 ? 400 : 300;
        row.mmax = 2400;
        row.rudzar = code == 2 ? 2 : 3;
        catalog.putType(row);
    }
    return catalog;
}
