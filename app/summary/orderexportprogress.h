#pragma once

#include "data/progress.h"

namespace dv {

// The summary window's progress panel, as the exports drive it.
using OrderExportProgress = Progress;

} // namespace dv
