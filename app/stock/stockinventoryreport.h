#pragma once

#include "reportdefinition.h"

namespace dv {

// The stock report ("Raktárkészlet") over the stock view with its current narrowing.
class TFrmqrkezlet {
public:
    TFrmqrkezlet();
    ReportDefinition& report() { return m_report; }

private:
    ReportDefinition m_report;
};

} // namespace dv
