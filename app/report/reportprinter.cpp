/*
 * Does the windowless part of printing a report. prepare sets a QPrinter to the report's paper in
 * full-page mode and, where the store holds a printer for the report's name, to that printer.
 * remember writes the chosen printer back, and print hands the printer to ReportRenderer, turning
 * a failure into a reason. The choice is keyed by the report's name, so an unnamed report neither
 * reads nor stores one.
 */
#include "report/reportprinter.h"

#include "report/printerchoicestore.h"
#include "report/reportdefinition.h"
#include "report/reportrenderer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace dv {

void ReportPrinter::prepare(QPrinter& printer, const ReportDefinition& definition,
                            const PrinterChoiceStore* store, const QStringList& installedPrinters)
{
    if (store && !definition.name.isEmpty()) {
        const QString remembered = store->printerName(definition.name);
        // A remembered printer that is no longer installed, or a printer set to non-native (file)
        // output, leaves the current printer as it is.
        if (!remembered.isEmpty() && installedPrinters.contains(remembered) &&
            printer.outputFormat() == QPrinter::NativeFormat)
            printer.setPrinterName(remembered);
    }
    // The report places everything from the paper's corner itself.
    QPageLayout paper(QPageSize(definition.pageSize), definition.orientation, QMarginsF(),
                      QPageLayout::Millimeter);
    // Zero margins in full-page mode put the painter's origin at the paper's corner; the renderer
    // applies the report's own margins in millimetres.
    paper.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(paper);
    printer.setFullPage(true);
    if (!definition.documentTitle.isEmpty()) printer.setDocName(definition.documentTitle);
}

void ReportPrinter::prepare(QPrinter& printer, const ReportDefinition& definition,
                            const PrinterChoiceStore* store)
{
    // This overload supplies the system's installed printers; the other takes the list as a
    // parameter.
    prepare(printer, definition, store, QPrinterInfo::availablePrinterNames());
}

void ReportPrinter::remember(const QPrinter& printer, const ReportDefinition& definition,
                             PrinterChoiceStore* store)
{
    if (!store || definition.name.isEmpty() || printer.outputFormat() != QPrinter::NativeFormat) return;
    // An empty printer name is not stored, so an earlier choice stays.
    if (!printer.printerName().isEmpty()) store->setPrinterName(definition.name, printer.printerName());
}

bool ReportPrinter::print(QPrinter& printer, const ReportDefinition& definition, const RowSource& source,
                          QString* error, const std::function<void(int, int)>& progress)
{
    if (!printer.isValid()) {
        if (error) *error = QStringLiteral("No printer is available.");
        return false;
    }
    // Full page is set again here, so printing on a printer that did not go through prepare still
    // starts at the paper's corner.
    printer.setFullPage(true);
    ReportRenderer renderer(definition, source);
    renderer.setProgress(progress);
    // render returns -1 when painting could not begin, a page could not be started or the painter
    // could not finish.
    if (renderer.render(printer) < 0) {
        if (error) *error = QStringLiteral("The printer could not print the report.");
        return false;
    }
    return true;
}

bool ReportPrinter::printDirect(const ReportDefinition& definition, const RowSource& source,
                                const PrinterChoiceStore* store, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, definition, store);
    return print(printer, definition, source, error);
}

} // namespace dv
