#pragma once

#include "summary/orderexportprogress.h"
#include "summary/orderexportrow.h"
#include "data/paths.h"

#include <QList>
#include <QString>

#include <functional>

namespace dv {

class Messages;
class SpreadsheetApp;

// The spreadsheet export of a summary list ("Export excel", "Poslati (E-Mail)"): writes
// "text/Auftrag_exp.csv", then either hands it to LibreOffice Calc (basic setting "Export" = "Open
// Office") or writes the finished workbook "text/Auftrag_exp.xls", deletes the text file and opens the
// workbook in the desktop's spreadsheet program, mailing it when asked. Failures are told through
// `messages` with the system's texts.
class OrderExport {
public:
    OrderExport(const Paths& paths, Messages& messages, SpreadsheetApp& app);

    // The menu items' tags: 1 "Export excel" > "Gornja tabela", 0 its "Donja tabela", 2 and 3 the items
    // "Gornja tabela" and "Donja tabela" of "Poslati (E-Mail)". Each item exports the list it names.
    static bool exportsPartialList(int tag) { return tag == 1 || tag == 2; }
    static bool mailsList(int tag) { return tag == 2 || tag == 3; }

    QString csvPath() const;
    QString workbookPath() const;

    // Returns true when the file was written and handed on.
    bool run(const QList<OrderExportRow>& rows, const OrderExportOptions& options, bool mail);

    OrderExportProgress progress;
    // Ticks the maintenance dialog's "Ár látható": prices show in every later print.
    std::function<void()> showPrices;

private:
    bool writeCsv(const QList<OrderExportRow>& rows, const OrderExportOptions& options);
    void failed();

    Paths m_paths;
    Messages& m_messages;
    SpreadsheetApp& m_app;
};

} // namespace dv
