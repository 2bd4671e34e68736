#pragma once

#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"

class QWidget;

namespace dv {

class DataModule;

// The discount list ("Rabatt", A4 portrait): every group with a code above 0 and a discount other than
// 0, in code order, with its alias, name and discount.
// Old form name: TFrmQrabat
class DiscountReport
{
public:
    explicit DiscountReport(DataModule& dm);

    const ReportDefinition& definition() const { return m_definition; }
    // The rows as they are now (read anew at every call).
    const RowSource& rows();

    void preview(QWidget* parent = nullptr);
    // False when the user cancelled or nothing was printed.
    bool print(QWidget* parent = nullptr);

private:
    DataModule& m_dm;
    ReportDefinition m_definition;
    MemoryRowSource m_rows;
};

} // namespace dv
