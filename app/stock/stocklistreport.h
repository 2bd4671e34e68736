#pragma once

#include "report/reportdefinition.h"
#include "stock/stockrules.h"

namespace dv {

// The stock list report over the stock list view with its current narrowing; its title follows the
// choice of "Lista delova".
// Old form name: TFrmQrKimutat
class StockListReport {
public:
    StockListReport();
    ReportDefinition& report() { return m_report; }

    static QString titleFor(ListChoice choice);
    void setTitleFor(ListChoice choice);

private:
    ReportDefinition m_report;
};

} // namespace dv
