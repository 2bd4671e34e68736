#pragma once

#include <QString>

#include <string>

namespace dv {
class XlsReader;
}

// Reads a workbook we wrote with FreeXL, a third independent reader that takes a sheet's size from
// its DIMENSIONS record, and compares every cell with what our reader saw. Returns an empty
// string when they agree, else the first difference.
class FreexlCheck {
public:
    static std::string compare(const QString& path, const dv::XlsReader& ours);
};
