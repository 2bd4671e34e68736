#pragma once

namespace dv {

// A rectangular range of one sheet, 0-based and inclusive.
struct XlsRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

} // namespace dv
