/*
 * Deletes each saved layout file that Engine::findFile finds in the working folder, and counts
 * only the removals that succeed.
 */
#include "shell/layoutrepair.h"

#include "data/engine/engine.h"

#include <QFile>

namespace dv {

QStringList LayoutRepair::layoutFiles()
{
    return {QStringLiteral("Sracsr.txt"), QStringLiteral("Sracso.txt"), QStringLiteral("Sdracsr.txt"),
            QStringLiteral("Sdracso.txt")};
}

int LayoutRepair::run(const QString& workingFolder)
{
    int removed = 0;
    for (const QString& name : layoutFiles()) {
        // An empty path means the file was not found, so it is skipped.
        const QString path = Engine::findFile(workingFolder, name);
        if (!path.isEmpty() && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace dv
