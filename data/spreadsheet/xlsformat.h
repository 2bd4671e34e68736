#pragma once

#include <QString>

namespace dv {

// The look of a written cell. `numberFormat` is an Excel format string in its stored (US)
// notation, e.g. "#,##0.00", "@" or "YYYY-MM-DD"; empty means General.
struct XlsFormat {
    enum class HAlign { General = 0, Left = 1, Center = 2, Right = 3 };
    enum class VAlign { Top = 0, Center = 1, Bottom = 2 };
    enum class Border { None = 0, Thin = 1, Medium = 2 };

    bool bold = false;
    QString numberFormat;
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    Border bottomBorder = Border::None;

    bool operator==(const XlsFormat&) const = default;
};

} // namespace dv
