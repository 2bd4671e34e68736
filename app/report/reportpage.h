#pragma once

#include "report/reportcontext.h"

#include <vector>

namespace dv {

class ReportBand;

// One band as laid out on a page: where it sits (mm from the top of the paper), how tall it became
// and the row, counters and sums it prints with.
struct PlacedBand
{
    const ReportBand* band = nullptr;
    double top = 0;
    double height = 0;
    ReportContext context;
};

// The bands of one printed page, top to bottom, the page footer last.
struct ReportPage
{
    std::vector<PlacedBand> bands;
};

} // namespace dv
