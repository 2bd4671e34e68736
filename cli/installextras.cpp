#include "installextras.h"

namespace dv::cli {
Installer::ExtraFiles installExtras()
{
    return {};
}
} // namespace dv::cli
