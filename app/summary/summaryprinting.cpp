/*
 * Turns a request from the summary window, the main window or the group query into a print or
 * preview of the summary report, the log or the discount list. Each entry point sets the report's
 * description and head, then calls prepare, and only then hands the report to the hooks; empty
 * hooks are skipped.
 */
#include "summary/summaryprinting.h"

#include "conditions/basicsettings.h"
#include "data/messages.h"

namespace dv {

SummaryPrinting::SummaryPrinting(DataModule& dm, Messages& messages, const BasicSettings& settings)
    : m_dm(dm), m_messages(messages), m_settings(settings), m_report(dm), m_log(dm)
{
}

void SummaryPrinting::prepare(bool order, bool mainWindowCaptions)
{
    // Bind comes first because it reloads the rows from the chosen summary view.
    m_report.bind(order, m_settings.language, m_settings.orderNumberForm == 1);
    m_report.setPriceColumn(m_settings.priceColumn, mainWindowCaptions);
    // Must follow setPriceColumn, since it colours the switchable column by the field that call
    // just chose.
    m_report.setPricesVisible(m_settings.pricesVisible);
}

void SummaryPrinting::fromSummaryWindow(int tag, const std::optional<WindowDescription>& description,
                                        const QString& convertedProfile, const QImage& picture)
{
    // Tags 1 and 2 use the partial summary, 3 and 4 the order summary; 1 and 3 print, so any other
    // tag previews the order summary.
    const bool partial = tag == 1 || tag == 2;
    const bool printing = tag == 1 || tag == 3;
    if (description && partial)
        m_report.setDescription(SummaryReport::describe(*description, convertedProfile, picture));
    else
        m_report.setDescription(std::nullopt);
    prepare(!partial, false);

    PrintHead head;
    // The notes window is asked only when printing with the customer setting on; a cancel leaves
    // the head empty.
    if (m_settings.askCustomer && printing && askHead) {
        const std::optional<PrintHead> given = askHead();
        if (!given) {
            m_report.setHead({});
            return; // cancelled: nothing prints, silently
        }
        head = *given;
    }
    m_report.setHead(head);

    if (printing) {
        if (print)
            print(m_report.definition(), m_report.rows());
        // The log goes out only with the printed order summary.
        if (tag == 3 && m_settings.printLog && print)
            print(m_log.definition(), m_log.rows());
        // The discount question comes on every print, whatever the print hooks returned.
        if (m_messages.askYesNo(QStringLiteral("Nyomtatja az engedményeket is?")) && printDiscounts)
            printDiscounts();
    } else {
        if (preview)
            preview(m_report.definition(), m_report.rows());
        if (previewDiscounts)
            previewDiscounts();
    }
}

void SummaryPrinting::fromMainWindow(int tag)
{
    m_report.setDescription(std::nullopt);
    m_report.setHead({});
    prepare(true, true);
    if (tag == 2) {
        if (preview)
            preview(m_report.definition(), m_report.rows());
        return;
    }
    // A printer setup the user cancels stops the print; with no setup hook the report prints
    // directly.
    if (setupPrinter && !setupPrinter(m_report.definition()))
        return;
    if (print)
        print(m_report.definition(), m_report.rows());
}

void SummaryPrinting::fromGroupQuery(bool previewOnly)
{
    m_report.setDescription(std::nullopt);
    m_report.setHead({});
    prepare(false, false);
    if (previewOnly) {
        if (preview)
            preview(m_report.definition(), m_report.rows());
    } else if (print) {
        print(m_report.definition(), m_report.rows());
    }
}

void SummaryPrinting::previewLog()
{
    if (preview)
        preview(m_log.definition(), m_log.rows());
}

void SummaryPrinting::setupSummaryPrinter()
{
    if (setupPrinter)
        setupPrinter(m_report.definition());
}

} // namespace dv
