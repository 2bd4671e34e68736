#pragma once

#include <QString>

namespace dv {

// How a Paradox field reaches the program. Currency and BCD arrive as Number; time and timestamp as
// Text; memo, BLOb, graphic, OLE and bytes fields are not read (the table notes them).
enum class ParadoxFieldKind { Text, Short, Integer, Number, Logical, Date, AutoInc };

struct ParadoxField {
    QString name;
    ParadoxFieldKind kind = ParadoxFieldKind::Text;
    int width = 0;        // Text: width in bytes of the code page (1..255); other kinds: 0
    int paradoxType = 0;  // the type byte of the file (pxlib's pxf... constants); 0 when built by hand

    ParadoxField() = default;
    ParadoxField(QString n, ParadoxFieldKind k, int w = 0) : name(std::move(n)), kind(k), width(w) {}

    bool operator==(const ParadoxField& o) const { return name == o.name && kind == o.kind && width == o.width; }
};

} // namespace dv
