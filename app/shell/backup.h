#pragma once

#include "data/paths.h"
#include "data/progress.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace dv {

class DataModule;
class Engine;
class BackupCopier;
class Messages;

// Backup and restore of the user's own data: the table files listed in filenev.db (customers, saved
// orders, stock) and the folder rabat, copied between the installation and the per-user backup folder.
//
// Copy out reads every listed table under one engine transaction, so the set is a consistent snapshot
// even while another program writes, builds the new backup whole in a folder beside the last one and
// exchanges the two folders in one rename: an interrupted or failed backup leaves the previous one whole. Copy back replaces each data file whole, and only
// when no view of this program and no other program has the table open; otherwise nothing is restored.
// Missing sources are skipped without a message; a copy that cannot be written (a full disk, a read-only
// folder) fails the whole run with a DataError, and nothing is replaced.
//
// On a seat of a server the listed tables that live there are read in one read-only snapshot of the server
// and written into the backup as the same table files a single installation's backup holds; a restore
// reads those files and replaces the rows of every such table in one server transaction (all or none,
// other seats' writes waiting meanwhile).
class Backup {
public:
    enum class Direction { Out, Back };

    struct Result {
        QStringList copied;  // destination paths
        QStringList skipped; // listed files without a source
    };

    Backup(Engine& engine, DataModule& dm, const Paths& paths, const QString& backupFolder = defaultFolder());

    // $XDG_DATA_HOME/TV-BREL
    static QString defaultFolder();
    const QString& backupFolder() const { return m_backupFolder; }

    // The confirmation of the "Sistem" menu command of each direction.
    static QString confirmation(Direction direction);

    // The file names of filenev.db, trimmed, blank rows left out.
    QStringList listedFiles();

    // Copy out or copy back. Throws DataError, with nothing replaced, when a table to be restored is in use
    // or a copy cannot be written.
    Result run(Direction direction);

    // Shown while the files are copied: the share of their bytes written.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Asks the confirmation; only Yes runs the copy. Returns whether it ran.
    bool confirmAndRun(Direction direction, Messages& messages);

private:
    Result copyOut(const QStringList& files);
    Result copyBack(const QStringList& files);
    // On a seat of a server: the listed tables there, read in one snapshot and written as table files into
    // `folder` (name -> file).
    QHash<QString, QString> snapshotOfServer(const QStringList& files, const QString& folder);
    // The rows of backed-up tables (name -> the dump's text); throws when one cannot be read.
    QHash<QString, QString> readBackupTables(const QStringList& names);
    // Replaces the rows of the server's tables with those of the backup, all in one server transaction.
    void restoreServerTables(const QStringList& names, const QHash<QString, QString>& rows);
    QString dataFile(const QString& name) const;
    QString backupFile(const QString& name) const;
    void watch(BackupCopier& copier, const QStringList& sources, const QString& folder);

    Engine& m_engine;
    DataModule& m_dm;
    Paths m_paths;
    QString m_backupFolder;
    Progress m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace dv
