#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

namespace dv {

class PrinterChoiceStore;
class ReportDefinition;
class RowSource;

// Printing a report on a QPrinter without any window: choosing the remembered printer, remembering a
// choice, printing. The dialogs build on it.
class ReportPrinter
{
public:
    // Puts the printer on the paper of the report and, when one is remembered for the report and still
    // installed, on that printer; otherwise the printer stays on the system default.
    static void prepare(QPrinter& printer, const ReportDefinition& definition,
                        const PrinterChoiceStore* store, const QStringList& installedPrinters);
    static void prepare(QPrinter& printer, const ReportDefinition& definition,
                        const PrinterChoiceStore* store);

    // Remembers the printer's name for the report (nothing for PDF output or an unnamed printer).
    static void remember(const QPrinter& printer, const ReportDefinition& definition,
                         PrinterChoiceStore* store);

    // Prints on a prepared printer. False with a reason when nothing could be printed. `progress` is
    // told the pages printed and the page count (see ReportRenderer::setProgress).
    static bool print(QPrinter& printer, const ReportDefinition& definition, const RowSource& source,
                      QString* error = nullptr, const std::function<void(int done, int pages)>& progress = {});

    // Prints on the remembered or default printer without asking.
    static bool printDirect(const ReportDefinition& definition, const RowSource& source,
                            const PrinterChoiceStore* store, QString* error = nullptr);
};

} // namespace dv
