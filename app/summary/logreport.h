#pragma once

#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"

namespace dv {

class DataModule;

// The log report "Napló": every line of the window log `naplo`.
// Old form name: TqrNaplo
class LogReport
{
public:
    explicit LogReport(DataModule& dm);

    const ReportDefinition& definition() const { return m_definition; }
    // Reads the log anew.
    const RowSource& rows();

private:
    DataModule& m_dm;
    ReportDefinition m_definition;
    MemoryRowSource m_rows;
};

} // namespace dv
