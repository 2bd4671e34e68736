#pragma once

#include "data/installer.h"

namespace dv::cli {
// The files of an installation beyond its tables (pictures, help), as the main program writes them.
Installer::ExtraFiles installExtras();
} // namespace dv::cli
