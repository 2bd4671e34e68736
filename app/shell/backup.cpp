#include "shell/backup.h"

#include "shell/backupcopier.h"
#include "shell/backupviewguard.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/engine/filereplace.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"
#include "data/tableio.h"
#include "data/tables.h"
#include "data/userfolders.h"
#include "data/engine/view.h"
#include "data/views.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace dv {

namespace {

QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// A copy that could not be written (a full disk, a read-only folder) fails the whole run.
DataError copyFailed(const QString& folder, const QStringList& names)
{
    return DataError(QStringLiteral("The copy into %1 failed (%2): the disk may be full or the folder read-only. "
                                    "Nothing was replaced.")
                         .arg(QDir::toNativeSeparators(folder), names.join(QStringLiteral(", "))));
}

// The folder in which a new backup is built beside `folder`.
QString nextFolderOf(const QString& folder)
{
    const QFileInfo fi(folder);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".next");
}

// Hard links (copies where the file system refuses links) of every file below `from` into `to`, leaving
// out the staging files of an interrupted run.
bool linkTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const auto entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir() && !e.isSymLink()) {
            if (!linkTree(e.absoluteFilePath(), target))
                return false;
        } else if (!e.fileName().endsWith(QLatin1String(".dvpart"))
                   && ::link(QFile::encodeName(e.absoluteFilePath()).constData(), QFile::encodeName(target).constData()) != 0
                   && !QFile::copy(e.absoluteFilePath(), target)) {
            return false;
        }
    }
    return true;
}

// Moves every file below `from` into the same place below `to`, one by one.
bool moveTree(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    const auto entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir() && !e.isSymLink())
            ok = moveTree(e.absoluteFilePath(), target) && ok;
        else
            ok = ::rename(QFile::encodeName(e.absoluteFilePath()).constData(), QFile::encodeName(target).constData()) == 0 && ok;
    }
    return ok;
}

// Test hook of the kill tests: with DV_KILL_RESTORING_TABLE=N in the environment, a restore into the server
// sends itself SIGKILL right after it has reloaded its N-th table, before the unit is committed.
void killPointRestoringTable(int done)
{
    const char* v = std::getenv("DV_KILL_RESTORING_TABLE");
    if (v && std::strtol(v, nullptr, 10) == done)
        ::kill(::getpid(), SIGKILL);
}

// The whole table as the dump writes it.
QString tableText(Engine& engine, const QString& name)
{
    QString text;
    QTextStream out(&text);
    tableio::dumpCsv(engine, QStringLiteral("diploma"), name, out);
    out.flush();
    return text;
}

} // namespace

Backup::Backup(Engine& engine, DataModule& dm, const Paths& paths, const QString& backupFolder)
    : m_engine(engine), m_dm(dm), m_paths(paths), m_backupFolder(backupFolder)
{
}

QString Backup::defaultFolder()
{
    return userfolders::backup();
}

QString Backup::confirmation(Direction direction)
{
    if (direction == Direction::Out)
        return joined({QStringLiteral("Zadnje memorisanje ispravljate!"), QStringLiteral("Sigurno ispravljate?"), QString(),
                       QStringLiteral("Mentett táblák:"), QStringLiteral("           Vevö törzs"),
                       QStringLiteral("           Rendelések"), QStringLiteral("           Raktárkészlet")});
    return joined({QStringLiteral("Az elözö mentés visszaállítása!"), QStringLiteral("Biztosan visszaállítja?"), QString(),
                   QStringLiteral("Visszaállított táblák:"), QStringLiteral("           Vevö törzs"),
                   QStringLiteral("           Rendelések"), QStringLiteral("           Raktárkészlet")});
}

QStringList Backup::listedFiles()
{
    const ViewDef* def = views::find(QStringLiteral("tblfilenev"));
    View list(m_engine, *def);
    list.open();
    QStringList names;
    for (list.first(); !list.eof(); list.next()) {
        const QString name = list.value(QStringLiteral("filenev")).toString().trimmed();
        // a name is a file of the data folder, never a path leading elsewhere
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
            || name == QLatin1String(".."))
            continue;
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    list.close();
    return names;
}

QString Backup::dataFile(const QString& name) const
{
    const QString found = Engine::findFile(m_paths.data(), name);
    return found.isEmpty() ? m_paths.data() + QLatin1Char('/') + name : found;
}

QString Backup::backupFile(const QString& name) const
{
    const QString found = Engine::findFile(m_backupFolder, name);
    return found.isEmpty() ? m_backupFolder + QLatin1Char('/') + name : found;
}

Backup::Result Backup::run(Direction direction)
{
    const QStringList files = listedFiles();
    // every view over a copied table is closed meanwhile: the module's customer, order and stock views,
    // and those a window added
    QStringList paths;
    for (const QString& name : files)
        paths.append(dataFile(name));
    BackupViewGuard closed(m_dm, paths);
    QDir().mkpath(m_paths.sub(QStringLiteral("rendel")));
    return direction == Direction::Out ? copyOut(files) : copyBack(files);
}

Backup::Result Backup::copyOut(const QStringList& files)
{
    Result result;
    QStringList failed;
    // the backup holds the customers, orders and stock: readable by the user alone
    QDir().mkpath(m_backupFolder);
    QFile::setPermissions(m_backupFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The new backup is built whole beside the last one, starting from links to every file of the last
    // one, and the two folders are exchanged in one rename: a run interrupted at any moment leaves the
    // last backup or the new one, never a mixture. Where folders cannot be exchanged (a link, a mount
    // point, a file system without the call) the files are moved into the backup folder one by one.
    const QString next = nextFolderOf(m_backupFolder);
    QDir(next).removeRecursively();
    const bool whole = !QFileInfo(m_backupFolder).isSymLink() && linkTree(m_backupFolder, next)
                       && QFile::setPermissions(next, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString folder = whole ? next : m_backupFolder;
    auto fileIn = [](const QString& dir, const QString& name) {
        const QString found = Engine::findFile(dir, name);
        return found.isEmpty() ? dir + QLatin1Char('/') + name : found;
    };
    // on a seat of a server the listed tables there are written as table files from one snapshot first
    QTemporaryDir snapshotFolder;
    const QHash<QString, QString> fromServer = snapshotOfServer(files, snapshotFolder.path());
    // (a listed table the server does not hold is skipped, never taken from the seat's own old files)
    auto sourceOf = [&](const QString& name) {
        return fromServer.value(name, m_engine.isServerTable(QStringLiteral("diploma"), name) ? QString() : dataFile(name));
    };
    BackupCopier copier;
    ProgressScope shown(m_progress, QStringLiteral("Biztonsági mentés folyamatban"));
    {
        QStringList sources;
        for (const QString& name : files)
            sources.append(sourceOf(name));
        watch(copier, sources, m_paths.sub(QStringLiteral("rabat")));
        // Hold the engine's write lock on every listed table while reading them: nobody commits a change
        // to any of them meanwhile, so the copies belong together. At most ten tables share a transaction.
        QList<std::shared_ptr<TableFile>> tables;
        QList<QString> tableNames;
        for (const QString& name : files) {
            const QString path = dataFile(name);
            if (fromServer.contains(name) || m_engine.isServerTable(QStringLiteral("diploma"), name) ||
                !QFileInfo::exists(path))
                continue;
            try {
                tables.append(m_engine.tableAt(path));
                tableNames.append(name);
            } catch (const DataError&) {
                // not a table the engine can open: copied as it lies
            }
        }
        std::unique_ptr<Transaction> snapshot;
        if (!tables.isEmpty() && tables.size() <= 10)
            snapshot = std::make_unique<Transaction>(m_engine, tables);
        for (const QString& name : files) {
            const QString to = fileIn(folder, name);
            if (copier.stage(sourceOf(name), to))
                result.copied.append(m_backupFolder + QLatin1Char('/') + QFileInfo(to).fileName());
            else if (QFileInfo::exists(sourceOf(name)))
                failed.append(name);
            else
                result.skipped.append(name);
        }
        if (copier.stageFolder(m_paths.sub(QStringLiteral("rabat")), folder + QStringLiteral("/rabat")) > 0)
            failed.append(QStringLiteral("rabat"));
        if (snapshot)
            snapshot->rollback();
        snapshot.reset();
        tables.clear();
        for (const QString& name : std::as_const(tableNames))
            m_engine.closeTable(dataFile(name));
    }
    if (!failed.isEmpty()) {
        copier.discard();
        QDir(next).removeRecursively();
        throw copyFailed(m_backupFolder, failed); // the last backup stays as it was
    }
    const QStringList notReplaced = copier.commit();
    if (!notReplaced.isEmpty()) {
        QDir(next).removeRecursively();
        throw copyFailed(m_backupFolder, notReplaced);
    }
    if (whole) {
        const QByteArray from = QFile::encodeName(next), to = QFile::encodeName(m_backupFolder);
        syncFolder(next);
        const bool exchanged = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
        if (exchanged)
            syncFolder(QFileInfo(m_backupFolder).absolutePath());
        else if (!moveTree(next, m_backupFolder)) {
            QDir(next).removeRecursively();
            throw copyFailed(m_backupFolder, files);
        }
        QDir(next).removeRecursively(); // after the exchange: the last backup
    }
    return result;
}

Backup::Result Backup::copyBack(const QStringList& files)
{
    Result result;
    QStringList present;
    for (const QString& name : files) {
        if (QFileInfo::exists(backupFile(name)))
            present.append(name);
        else
            result.skipped.append(name);
    }
    // the tables of the server are reloaded in one server transaction; only the files go on below
    QStringList toServer;
    for (const QString& name : std::as_const(present))
        if (m_engine.isServerTable(QStringLiteral("diploma"), name))
            toServer.append(name);
    for (const QString& name : std::as_const(toServer))
        present.removeAll(name);
    const QHash<QString, QString> serverRows = readBackupTables(toServer);

    // Every table to be replaced must be free: no view of this program holds it, and the exclusive lock
    // keeps other programs from opening it while its file is swapped.
    QList<std::shared_ptr<TableFile>> held;
    auto releaseAll = [&] {
        for (const auto& t : std::as_const(held))
            t->release(true);
        QStringList paths;
        for (const auto& t : std::as_const(held))
            paths.append(t->path());
        held.clear();
        for (const QString& p : std::as_const(paths))
            m_engine.closeTable(p);
    };
    try {
        for (const QString& name : std::as_const(present)) {
            const QString path = dataFile(name);
            if (!QFileInfo::exists(path))
                continue;
            if (!m_engine.closeTable(path))
                throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(path));
            std::shared_ptr<TableFile> t;
            try {
                t = m_engine.tableAt(path);
            } catch (const DataError& e) {
                if (auto* busy = dynamic_cast<const EngineError*>(&e); busy && busy->code() == EngineError::TableBusy)
                    throw;
                continue; // a damaged file is what a restore is for: replaced without its lock
            }
            t->acquire(true);
            held.append(t);
        }
    } catch (const DataError&) {
        releaseAll();
        throw;
    }

    // the files are replaced all or none, even across a kill (the next opening completes the restore)
    BackupCopier copier(m_paths.program, QStringLiteral("restore"));
    ProgressScope shown(m_progress, QStringLiteral("Visszaállítás folyamatban"));
    {
        QStringList sources;
        for (const QString& name : std::as_const(present))
            sources.append(backupFile(name));
        watch(copier, sources, m_backupFolder + QStringLiteral("/rabat"));
    }
    QStringList failed;
    for (const QString& name : std::as_const(present)) {
        const QString to = dataFile(name);
        if (copier.stage(backupFile(name), to))
            result.copied.append(to);
        else
            failed.append(name);
    }
    if (copier.stageFolder(m_backupFolder + QStringLiteral("/rabat"), m_paths.sub(QStringLiteral("rabat"))) > 0)
        failed.append(QStringLiteral("rabat"));
    if (!failed.isEmpty()) {
        copier.discard();
        releaseAll();
        throw copyFailed(m_paths.data(), failed);
    }
    try {
        restoreServerTables(toServer, serverRows);
    } catch (...) {
        copier.discard();
        releaseAll();
        throw;
    }
    for (const QString& name : std::as_const(toServer))
        result.copied.append(m_engine.serverSchema(QStringLiteral("diploma"), name) + QLatin1Char('.') + name);
    const QStringList notReplaced = copier.commit();
    for (const QString& f : notReplaced)
        result.copied.removeAll(f);
    // a stale journal would be played back into the restored file
    for (const QString& f : std::as_const(result.copied))
        QFile::remove(f + QStringLiteral("-journal"));
    releaseAll();
    if (!notReplaced.isEmpty())
        throw copyFailed(m_paths.data(), notReplaced);
    return result;
}

QHash<QString, QString> Backup::snapshotOfServer(const QStringList& files, const QString& folder)
{
    QHash<QString, QString> out;
    QStringList names;
    QList<std::shared_ptr<TableFile>> open; // opened (their layout read) before the snapshot begins
    for (const QString& name : files)
        if (m_engine.isServerTable(QStringLiteral("diploma"), name) &&
            m_engine.tableExists(QStringLiteral("diploma"), name)) {
            names.append(name);
            open.append(m_engine.table(QStringLiteral("diploma"), name));
        }
    if (names.isEmpty())
        return out;
    if (folder.isEmpty())
        throw DataError(QStringLiteral("No temporary folder for the backup of the server's tables."));
    // One read-only transaction that sees the server as it was at its first statement: an order another
    // seat saves meanwhile is in every table of the backup or in none.
    ServerConnection* server = m_engine.server();
    QHash<QString, QString> texts;
    server->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    try {
        for (const QString& name : std::as_const(names))
            texts.insert(name, tableText(m_engine, name));
        server->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            server->exec(QStringLiteral("ROLLBACK"));
        } catch (const DataError&) {
        }
        throw;
    }
    // written as the table files a backup of a single installation holds, so a restore on either reads them
    Engine written;
    written.setLocation(QStringLiteral("diploma"), folder);
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        TableDef def;
        if (const TableDef* known = tables::find(name))
            def = *known;
        else
            def.fields = open[i]->columns();
        def.fileName = name;
        written.createTable(QStringLiteral("diploma"), def, true);
        tableio::loadCsv(written, QStringLiteral("diploma"), name, texts.value(name));
        out.insert(name, Engine::findFile(folder, name));
    }
    written.releaseUnused();
    return out;
}

QHash<QString, QString> Backup::readBackupTables(const QStringList& names)
{
    QHash<QString, QString> texts;
    if (names.isEmpty())
        return texts;
    Engine files;
    files.setLocation(QStringLiteral("diploma"), m_backupFolder);
    for (const QString& name : names)
        texts.insert(name, tableText(files, name));
    files.releaseUnused();
    return texts;
}

void Backup::restoreServerTables(const QStringList& names, const QHash<QString, QString>& rows)
{
    if (names.isEmpty())
        return;
    QList<std::shared_ptr<TableFile>> targets;
    for (const QString& name : names)
        targets.append(m_engine.table(QStringLiteral("diploma"), name));
    ServerConnection* server = m_engine.server();
    // every table replaced or none: one server transaction, which keeps other seats' writes out of the
    // tables until it ends (they wait, then see the restored rows)
    Transaction tx(m_engine, targets);
    QStringList locked;
    for (const auto& t : std::as_const(targets))
        locked.append(tx.name(t));
    server->exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(locked.join(QStringLiteral(", "))));
    for (int i = 0; i < names.size(); ++i) {
        const auto& t = targets[i];
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(t)));
        tableio::loadCsv(m_engine, QStringLiteral("diploma"), names[i], rows.value(names[i]));
        // a number the table's counter gave before the restore is never given again
        const QString table = serverTableName(m_engine.serverSchema(QStringLiteral("diploma"), names[i]), names[i]);
        for (const FieldDef& f : t->columns())
            if (f.type == FieldType::AutoInc)
                server->exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), GREATEST((SELECT "
                                            "coalesce(max(%1), 0) FROM %2), nextval(pg_get_serial_sequence($1, $2))))")
                                 .arg(quoteIdent(f.name), table),
                             {table, f.name});
        killPointRestoringTable(i + 1);
    }
    tx.commit();
    // the views that show them read the restored rows
    for (const QString& viewName : m_dm.viewNames())
        if (View* v = m_dm.findView(viewName); v && v->isOpen() && v->table() && v->table()->isServer() &&
                                               names.contains(v->table()->fileName(), Qt::CaseInsensitive))
            v->refresh();
}

namespace {
qint64 bytesBelow(const QString& folder)
{
    qint64 n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        n += it.nextFileInfo().size();
    return n;
}
} // namespace

void Backup::watch(BackupCopier& copier, const QStringList& sources, const QString& folder)
{
    m_done = 0;
    m_total = bytesBelow(folder);
    for (const QString& f : sources)
        m_total += QFileInfo(f).size();
    copier.setCopied([this](qint64 bytes) {
        m_done += bytes;
        m_progress.step(m_done, m_total);
    });
}

bool Backup::confirmAndRun(Direction direction, Messages& messages)
{
    if (!messages.askYesNo(confirmation(direction)))
        return false;
    run(direction);
    return true;
}

} // namespace dv
