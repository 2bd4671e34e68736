/*
 * Closes the views whose table file is among the given paths and keeps them in a list. reopen()
 * empties that list, so the destructor reopens only the views not yet reopened.
 */
#include "shell/backupviewguard.h"

#include "data/datamodule.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"

#include <QFileInfo>

namespace dv {

BackupViewGuard::BackupViewGuard(DataModule& dm, const QStringList& filePaths)
{
    QStringList wanted;
    // Paths compare as absolute and lower-cased, so two spellings of one file that differ only in
    // case match.
    for (const QString& p : filePaths)
        wanted.append(QFileInfo(p).absoluteFilePath().toLower());
    for (const QString& name : dm.viewNames()) {
        View* v = dm.findView(name);
        if (!v || !v->isOpen() || !v->table())
            continue;
        if (wanted.contains(QFileInfo(v->table()->path()).absoluteFilePath().toLower())) {
            v->close();
            m_closed.append(v);
        }
    }
}

BackupViewGuard::~BackupViewGuard()
{
    try {
        reopen();
    } catch (const DataError&) {
        // the next use of the view reports it
    }
}

void BackupViewGuard::reopen()
{
    while (!m_closed.isEmpty()) {
        View* v = m_closed.takeFirst();
        v->open();
    }
}

} // namespace dv
