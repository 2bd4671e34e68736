#pragma once

#include "data/paths.h"

namespace dv {

class Engine;
class Messages;

// The foreign parts of the window "Idegen alkatrész-törzsadat": the staging table `Import.DB` of the data
// folder, exchanged with text/import.xls and appended into the parts master. Changes of several rows run
// in one transaction; messages go through `messages` with the system's texts.
class ForeignParts {
public:
    ForeignParts(Engine& engine, Messages& messages, Paths paths);

    // "&Hozzáfüz": every staged part into `arlista`; an existing part (same `BSNR`) takes the staged fields
    // and keeps its number, a new one is added. Names arrive trimmed. Returns false (nothing changed, the
    // error shown) when a table rule refuses a part.
    bool append();
    // "&Töröl": after "Biztos törölni akarja?" answered Yes, every staged row is deleted.
    bool clear();
    // "&Export excel": `Import.DB` as the table "import" of text/import.xls.
    bool exportExcel();
    // "&Import excel": the table "import" of text/import.xls merged into `Import.DB` by trimmed `BSNR`.
    bool importExcel();

private:
    Engine& m_engine;
    Messages& m_messages;
    Paths m_paths;
};

} // namespace dv
