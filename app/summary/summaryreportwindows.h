#pragma once

#include "summary/summaryprinting.h"
#include "conditions/notesdialog.h"
#include "conditions/discountreport.h"

#include <QImage>

#include <functional>

class QWidget;

namespace dv {

struct AppContext;
class BasicSettings;
class PrinterChoiceStore;
class SummaryWindow;

// Puts the summary printing on the screen: print and printer dialogs, preview windows, the notes
// window and the discount list. The main window creates one and attaches the summary window to it.
class SummaryReportWindows
{
public:
    SummaryReportWindows(AppContext& ctx, const BasicSettings& settings, PrinterChoiceStore* printers,
                         QWidget* parent = nullptr);

    // Wires the summary window's printSummary, previewLog and printerSetup hooks.
    void attach(SummaryWindow& window);
    // The main window's "Stampati" (1) and "Pogledati" (2).
    void printFromMainWindow(int tag);

    SummaryPrinting& printing() { return m_printing; }
    NotesDialog& notes() { return m_notes; }

    // The entry dialog's type picture and the profile chosen in the profile conversion (empty when the
    // partial summary was not converted); both may stay empty.
    std::function<QImage()> typePicture;
    std::function<QString()> convertedProfile;

private:
    QWidget* m_parent;
    PrinterChoiceStore* m_printers;
    SummaryPrinting m_printing;
    NotesDialog m_notes;
    DiscountReport m_discounts;
};

} // namespace dv
