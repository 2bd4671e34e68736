/*
 * Connects the summary printing to the screen: the constructor points the SummaryPrinting hooks at
 * the report dialogs, the notes window and the discount report, and attach points the summary
 * window's hooks at SummaryPrinting. All hooks capture this, so none may run after this object is
 * destroyed.
 */
#include "summary/summaryreportwindows.h"

#include "common/appcontext.h"
#include "report/reportdialogs.h"
#include "summary/summarywindow.h"

#include <QLocale>

namespace dv {

SummaryReportWindows::SummaryReportWindows(AppContext& ctx, const BasicSettings& settings,
                                           PrinterChoiceStore* printers, QWidget* parent)
    : m_parent(parent), m_printers(printers), m_printing(ctx.dm, ctx.messages, settings), m_notes(ctx, parent),
      m_discounts(ctx.dm)
{
    // The version text is written once here and kept for every later print.
    m_printing.report().setVersion(ctx.versionText);
    // Numbers print with the decimal separator of the settings, as the grids show them (the report
    // keeps no separator of its own).
    m_printing.print = [this](const ReportDefinition& d, const RowSource& rows) {
        return ReportDialogs::print(d, rows, m_printers, m_parent);
    };
    m_printing.preview = [this](const ReportDefinition& d, const RowSource& rows) {
        ReportDialogs::preview(d, rows, m_printers, m_parent);
    };
    m_printing.setupPrinter = [this](const ReportDefinition& d) {
        return ReportDialogs::setupPrinter(d, m_printers, m_parent);
    };
    m_printing.askHead = [this] { return m_notes.ask(); };
    m_printing.printDiscounts = [this] { m_discounts.print(m_parent); };
    m_printing.previewDiscounts = [this] { m_discounts.preview(m_parent); };
}

void SummaryReportWindows::attach(SummaryWindow& window)
{
    window.printSummary = [this, &window](int tag) {
        // The description goes along only when the window has one available; otherwise
        // fromSummaryWindow clears the block.
        const std::optional<WindowDescription> description =
            window.descriptionAvailable() ? window.description() : std::nullopt;
        // Empty hooks give an empty profile, so describe uses its default, and a null picture,
        // which keeps the one printed before.
        m_printing.fromSummaryWindow(tag, description, convertedProfile ? convertedProfile() : QString(),
                                     typePicture ? typePicture() : QImage());
    };
    window.previewLog = [this] { m_printing.previewLog(); };
    // The discount preview goes straight to the discount report without binding the summary.
    window.previewDiscounts = [this] { m_discounts.preview(m_parent); };
    window.printerSetup = [this] { m_printing.setupSummaryPrinter(); };
}

void SummaryReportWindows::printFromMainWindow(int tag)
{
    m_printing.fromMainWindow(tag);
}

} // namespace dv
