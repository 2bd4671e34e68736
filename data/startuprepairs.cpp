/*
 * Restores missing table files in the data folder by copying them from the import and price
 * folders, then gives a copied discount table a primary index when it has none. Each step runs
 * only when its destination is absent, so repeated runs leave files that are present alone. The
 * steps run in order because step 4 copies the data folder's rabat.db, which step 3 may have just
 * created.
 */
#include "data/startuprepairs.h"

#include "data/engine/engine.h"
#include "data/paths.h"
#include "data/engine/tablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dv {

// Reads in chunks of 1 MiB, so large files need not fit in memory. Any open, read or write failure
// returns false before commit(), and QSaveFile then discards the partial copy, leaving an existing
// destination as it was.
bool copyFileSilently(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk counts as a failure only when the source reports an error.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

static QString existing(const QString& folder, const QString& name)
{
    return Engine::findFile(folder, name);
}

void repairStartupFiles(const Paths& paths, Engine& engine)
{
    const QString data = paths.data();
    const QString importFolder = paths.sub(QStringLiteral("import"));
    // 1. foreign parts ("import.Px" and "import.val" of the delivery are part of its table file here)
    if (existing(data, QStringLiteral("import.db")).isEmpty()) {
        const QString src = existing(importFolder, QStringLiteral("import.db"));
        if (!src.isEmpty())
            copyFileSilently(src, data + QStringLiteral("/Import.DB"));
    }
    // 2. the old scheduled update task has no counterpart here
    // 3. discount groups, with their primary index
    if (existing(data, QStringLiteral("rabat.db")).isEmpty()) {
        const QString src = existing(paths.preis, QStringLiteral("rabat.db"));
        if (!src.isEmpty() && copyFileSilently(src, data + QStringLiteral("/rabat.db"))) {
            try {
                // The handle is released with reset() before addIndex(), so this function no
                // longer holds the table while its index is added.
                auto t = engine.tableAt(data + QStringLiteral("/rabat.db"));
                const bool hasKey = !t->primaryKey().isEmpty();
                t.reset();
                // Only a table without a primary key gets the PGindex over PG. A DataError from
                // opening or indexing is swallowed, and the copied file stays in place.
                if (!hasKey)
                    engine.addIndex(QStringLiteral("diploma"), QStringLiteral("rabat.db"),
                                    IndexDef{QStringLiteral("PGindex"), {QStringLiteral("PG")}, true, false});
            } catch (const DataError&) {
                // the first use of the table reports it
            }
        }
    }
    // 4. saved customer discounts
    if (existing(data, QStringLiteral("rabatexc.db")).isEmpty()) {
        // The copy is taken from the data folder's rabat.db. When that is missing too, rabatexc.db
        // stays missing until a later run.
        const QString src = existing(data, QStringLiteral("rabat.db"));
        if (!src.isEmpty())
            copyFileSilently(src, data + QStringLiteral("/rabatexc.db"));
    }
    // 5. fixed prices
    if (existing(data, QStringLiteral("fix.db")).isEmpty()) {
        const QString src = existing(importFolder, QStringLiteral("fix.db"));
        if (!src.isEmpty())
            copyFileSilently(src, data + QStringLiteral("/fix.db"));
    }
}

} // namespace dv
