/*
 * Wraps ReportPrinter in the windows a user sees. Each entry point builds a high-resolution
 * QPrinter and lets ReportPrinter::prepare put it on the report's paper and remembered printer. It
 * then shows a Qt dialog and, once the user has chosen, hands the printer to
 * ReportPrinter::remember. print sends the pages itself through ReportPrinter::print and shows a
 * progress window. preview lets the QPrintPreviewDialog repaint through a ReportRenderer whenever
 * it needs pages.
 */
#include "report/reportdialogs.h"

#include "report/reportdefinition.h"
#include "report/reportprinter.h"
#include "report/reportrenderer.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dv {

bool ReportDialogs::print(const ReportDefinition& definition, const RowSource& source,
                          PrinterChoiceStore* store, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPrinter::prepare(printer, definition, store);
    QPrintDialog dialog(&printer, parent);
    if (!definition.documentTitle.isEmpty()) dialog.setWindowTitle(definition.documentTitle);
    // Cancelling returns before remember, so a printer that was picked and then abandoned is not
    // stored.
    if (dialog.exec() != QDialog::Accepted) return false;
    ReportPrinter::remember(printer, definition, store);
    // A long order takes seconds to lay out and print: a progress window (after a second) keeps the
    // windows painting meanwhile. A print half sent cannot be taken back, so it has no cancel button.
    QProgressDialog progress(QStringLiteral("Stampanje..."), QString(), 0, 1, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setCancelButton(nullptr);
    // The callback is first told (0, pages) and then once per printed page. The maximum is clamped
    // to at least 1 so the progress range stays valid. No error text is requested, so a failure
    // shows only as false.
    return ReportPrinter::print(printer, definition, source, nullptr, [&](int done, int pages) {
        progress.setMaximum(std::max(1, pages));
        progress.setValue(done);
    });
}

bool ReportDialogs::setupPrinter(const ReportDefinition& definition, PrinterChoiceStore* store,
                                 QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPrinter::prepare(printer, definition, store);
    QPrintDialog dialog(&printer, parent);
    // Printing to a file is hidden here; remember ignores non-native output, so such a choice
    // would not be stored anyway.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    ReportPrinter::remember(printer, definition, store);
    return true;
}

void ReportDialogs::preview(const ReportDefinition& definition, const RowSource& source,
                            PrinterChoiceStore* store, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPrinter::prepare(printer, definition, store);
    QPrintPreviewDialog dialog(&printer, parent);
    if (!definition.documentTitle.isEmpty()) dialog.setWindowTitle(definition.documentTitle);
    // most of the screen, so that a page is readable without zooming; the dialog's own size is a thumbnail
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920×1040 px, for example, gives a 1536×936 px window.
        dialog.resize(area.width() * 4 / 5, area.height() * 9 / 10);
    }
    // Each paint request lays the report out again on the printer it is given, so the pages follow
    // whatever paper the user set in the preview.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        target->setFullPage(true);
        ReportRenderer(definition, source).render(*target);
    });
    dialog.exec();
    // Runs whether the preview was printed from or only closed, so the printer set in the preview
    // is stored either way.
    ReportPrinter::remember(printer, definition, store);
}

void ReportDialogs::printOrPreview(const ReportDefinition& definition, const RowSource& source,
                                   PrinterChoiceStore* store, QWidget* parent, bool showPreview)
{
    if (showPreview)
        preview(definition, source, store, parent);
    else
        print(definition, source, store, parent);
}

} // namespace dv
