#pragma once

class QWidget;

namespace dv {

class PrinterChoiceStore;
class ReportDefinition;
class RowSource;

// The print dialog, printer setup and preview windows of a report. They only ask and show; printing and
// remembering the printer is ReportPrinter's.
class ReportDialogs
{
public:
    // Asks for the printer (the remembered one preselected), remembers it and prints.
    // False when the user cancelled or nothing could be printed.
    static bool print(const ReportDefinition& definition, const RowSource& source, PrinterChoiceStore* store,
                      QWidget* parent = nullptr);

    // Lets the user choose the report's printer and remembers it, without printing.
    static bool setupPrinter(const ReportDefinition& definition, PrinterChoiceStore* store,
                             QWidget* parent = nullptr);

    // Shows the report in a preview window; printing from there remembers the printer too.
    static void preview(const ReportDefinition& definition, const RowSource& source,
                        PrinterChoiceStore* store, QWidget* parent = nullptr);

    // The preview when `showPreview` is set, else the print dialog: what a window's "Izgled" and "Stampa" do.
    static void printOrPreview(const ReportDefinition& definition, const RowSource& source, PrinterChoiceStore* store,
                               QWidget* parent, bool showPreview);
};

} // namespace dv
