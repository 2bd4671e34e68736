#pragma once

#include <QString>

namespace dv {

// A defined name of a workbook that refers to one rectangular range of one sheet. Rows and
// columns are 0-based and inclusive. `sheet` is -1 when the name refers to anything else
// (a formula, another workbook, several sheets); such a name cannot be read as a table.
struct XlsDefinedName {
    QString name;
    int scopeSheet = -1; // -1: workbook-wide; else the sheet the name is local to
    int sheet = -1;
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;

    bool isRange() const { return sheet >= 0; }
};

} // namespace dv
