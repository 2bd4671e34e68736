#pragma once

#include <QString>

namespace dv::userfolders {

// The per-user backup folder "TV-BREL" ($XDG_DATA_HOME/TV-BREL; %LOCALAPPDATA% on Windows).
QString backup();

} // namespace dv::userfolders
