#pragma once

#include "conditions/printhead.h"
#include "summary/summaryreport.h"
#include "summary/logreport.h"

#include <functional>
#include <optional>

namespace dv {

class BasicSettings;
class DataModule;
class Messages;

// Printing and previewing the summaries and the log from the summary window and the main window.
// Dialogs are reached through the hooks, which the application wires to the report dialogs, the notes
// window and the discount list; an empty hook does nothing.
class SummaryPrinting
{
public:
    SummaryPrinting(DataModule& dm, Messages& messages, const BasicSettings& settings);

    SummaryReport& report() { return m_report; }
    LogReport& log() { return m_log; }

    // Print (false when cancelled or nothing printed), preview and printer setup of a report.
    std::function<bool(const ReportDefinition&, const RowSource&)> print;
    std::function<void(const ReportDefinition&, const RowSource&)> preview;
    std::function<bool(const ReportDefinition&)> setupPrinter;
    // The notes window: the head, or nothing when the user cancelled.
    std::function<std::optional<PrintHead>()> askHead;
    // The discount list.
    std::function<void()> printDiscounts, previewDiscounts;

    // The summary window's "Stampati"/"Pogledati" (tag 1, 2 partial; 3, 4 order). `description` is the
    // entered window when its description is available, `convertedProfile` the profile chosen in the
    // profile conversion (empty when not converted), `picture` the entry's type picture (a null one
    // keeps the picture printed before).
    void fromSummaryWindow(int tag, const std::optional<WindowDescription>& description,
                           const QString& convertedProfile = {}, const QImage& picture = {});
    // The main window's "Stampati" (tag 1: printer setup, then print) and "Pogledati" (tag 2).
    void fromMainWindow(int tag);
    // The part-group query's "Stampati" (print) and "Izgled" (preview): the partial summary it filled,
    // without a window description or a customer head.
    void fromGroupQuery(bool preview);
    // "Pozicije specifikacije" and "Stampac..." of the summary window.
    void previewLog();
    void setupSummaryPrinter();

private:
    void prepare(bool order, bool mainWindowCaptions);

    DataModule& m_dm;
    Messages& m_messages;
    const BasicSettings& m_settings;
    SummaryReport m_report;
    LogReport m_log;
};

} // namespace dv
