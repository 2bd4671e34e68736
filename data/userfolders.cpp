/*
 * Builds the per-user backup folder path under the generic data location.
 */
#include "data/userfolders.h"

#include <QStandardPaths>

namespace dv::userfolders {

QString backup()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TV-BREL");
}

} // namespace dv::userfolders
