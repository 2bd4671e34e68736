#pragma once

#include "memoryrowsource.h"
#include "reportdefinition.h"

namespace dv {

class DataModule;

// The log report "Napló": every line of the window log `naplo`.
class TqrNaplo
{
public:
    explicit TqrNaplo(DataModule& dm);

    const ReportDefinition& definition() const { return m_definition; }
    // Reads the log anew.
    const RowSource& rows();

private:
    DataModule& m_dm;
    ReportDefinition m_definition;
    MemoryRowSource m_rows;
};

} // namespace dv
