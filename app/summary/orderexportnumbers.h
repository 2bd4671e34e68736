#pragma once

#include "summary/orderexportprogress.h"
#include "data/paths.h"

namespace dv {

class Engine;
class Messages;

// The order-number export of the order summary (button "Exp.txt"): fills the export table `tvline`
// with each order row's carton order number `BSNR2` and quantity, writes them as "BSNR2;darab" lines
// into "text/exp.txt", and copies `tvline` into the sheet "adat" of a fresh "text/exp.xls".
class OrderExportNumbers {
public:
    OrderExportNumbers(Engine& engine, const Paths& paths, Messages& messages);

    QString textPath() const;
    QString workbookPath() const;

    // Returns true when both files were written.
    bool run();

    OrderExportProgress progress;

private:
    Engine& m_engine;
    Paths m_paths;
    Messages& m_messages;
};

} // namespace dv
