#pragma once

#include <QString>

namespace dv {

// Remembers which printer the user chose for each report, by report name. The application backs it
// with its settings store.
class PrinterChoiceStore
{
public:
    virtual ~PrinterChoiceStore() = default;
    // Empty when nothing is remembered for the report.
    virtual QString printerName(const QString& reportName) const = 0;
    virtual void setPrinterName(const QString& reportName, const QString& printerName) = 0;
};

} // namespace dv
