#pragma once

#include "report/memoryrowsource.h"

#include <memory>

namespace dv {

class DataModule;

// The rows of the module and set prints, read from the shared views into memory.
class MasterPrint {
public:
    // Module rows of `Tblmodulkarb`: with `selection` only the current entry's module (the view's link
    // to `tarolo`), otherwise every module row, module by module. The view is linked again afterwards.
    // `language` is the settings value "nyelv" (the part-name column).
    static std::unique_ptr<MemoryRowSource> moduleRows(DataModule& dm, bool selection, int language);

    // The rows of one set: `Vezkod` of the current entry becomes the set code (left in edit, as the next
    // window entry expects), the `garnitura` filter goes off and the view follows the current entry.
    static std::unique_ptr<MemoryRowSource> setRows(DataModule& dm, int setCode);
};

} // namespace dv
