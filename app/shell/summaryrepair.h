#pragma once

#include "data/paths.h"

#include <QString>

namespace dv {

class DataModule;
class Engine;
class Messages;

// Rebuilds the partial summary, the order summary (in the folder of location "data") and the window log
// (in the data folder) from the empty templates in the folder ment, when they are damaged. Customers,
// saved orders and stock are never touched.
class SummaryRepair {
public:
    SummaryRepair(Engine& engine, DataModule& dm, const Paths& paths);

    static QString confirmation();

    // Replaces the three files whole from their templates and leaves them empty, the summaries with a
    // primary index on BSNR. Views of the module over them are closed meanwhile and reopened if they were
    // open. Throws DataError and changes nothing when a template is missing or a window's own view still
    // holds one of the files.
    void run();

    // The "Zbirne tabele" command: only Yes runs the repair. Returns whether it ran.
    bool confirmAndRun(Messages& messages);

    // Start-up: opens the partial summary, the order summary and the log, and runs the repair (without
    // confirmation) when one of them cannot be opened.
    void openOrRepair();

private:
    Engine& m_engine;
    DataModule& m_dm;
    Paths m_paths;
};

} // namespace dv
