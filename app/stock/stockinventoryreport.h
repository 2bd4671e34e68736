#pragma once

#include "report/reportdefinition.h"

namespace dv {

// The stock report ("Raktárkészlet") over the stock view with its current narrowing.
// Old form name: TFrmqrkezlet
class StockInventoryReport {
public:
    StockInventoryReport();
    ReportDefinition& report() { return m_report; }

private:
    ReportDefinition m_report;
};

} // namespace dv
