/*
 * Records a program folder, and optionally its backup folder, as a map from lowercase relative
 * paths to digests, plus lists of leftover temporary files and of tables that fail to open or
 * check. Unconverted Paradox tables, kept originals, workbooks and backup files are hashed by
 * their bytes. SQLite tables are first read through Engine and then digested row by row, so two
 * states compare by content rather than by file bytes. differences compares two states read at
 * different moments and names each key whose digest changed, appeared or vanished.
 */
#include "tests/system/crash/installationstate.h"

#include "data/engine/engine.h"
#include "data/engine/errors.h"
#include "data/paradox/paradoxtable.h"
#include "data/engine/tablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace dv::crash {

namespace {

// Lowercasing makes keys independent of file name case, e.g. root /p and path /p/Data/X.DB give
// data/x.db.
QString relativeKey(const QString& root, const QString& path, const QString& prefix)
{
    return (prefix + QDir(root).relativeFilePath(path)).toLower();
}

bool isTemporary(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('~')) || fileName.startsWith(QLatin1Char('.'));
}

// A file below a hidden folder (the private staging folder of a conversion) is temporary too.
bool isTemporaryPath(const QString& root, const QString& path)
{
    // Every path component below the root is checked, e.g. .stage/a.db counts as temporary.
    const QStringList parts = QDir(root).relativeFilePath(path).split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return isTemporary(p); });
}

bool isParadoxFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    // A file that starts with the SQLite header never counts as Paradox, whatever ParadoxTable
    // answers; an unreadable file also returns false and goes to the SQLite path.
    return !head.startsWith(QByteArray("SQLite format 3\0", 16)) && ParadoxTable::isParadoxFile(path);
}

// Opens the table as the program does and reads it whole; empty when it works.
QString engineProblem(const QString& path)
{
    // Only DataError becomes problem text; any other exception passes to the caller.
    try {
        Engine engine;
        auto table = engine.tableAt(path);
        table->exec(QStringLiteral("SELECT * FROM %1").arg(table->qualifiedName()), {}, [](sqlite3_stmt*) { return true; });
    } catch (const DataError& e) {
        return QStringLiteral("engine: %1").arg(e.text());
    }
    return {};
}

// The type and a length with ':' are hashed before the bytes, so integer 1 and text "1" differ,
// and "12","3" differs from "1","23".
void addValue(QCryptographicHash& h, sqlite3_stmt* st, int col)
{
    const int type = sqlite3_column_type(st, col);
    h.addData(QByteArray::number(type));
    const char* bytes = static_cast<const char*>(sqlite3_column_blob(st, col));
    const int n = sqlite3_column_bytes(st, col);
    h.addData(QByteArray::number(n) + ':');
    if (bytes && n > 0)
        h.addData(QByteArrayView(bytes, n));
}

// Integrity check and digest of schema and rows (in rowid order); sets `problem` on failure.
QByteArray tableDigest(const QString& path, QString& problem)
{
    sqlite3* db = nullptr;
    // Opening read-write without the create flag makes a missing file an error instead of creating
    // an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = QStringLiteral("sqlite: cannot open: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        // The handle is closed on failure too, because sqlite3_open_v2 can return one even when
        // opening fails.
        sqlite3_close(db);
        return {};
    }
    // Waits up to five seconds for locks another process holds.
    sqlite3_busy_timeout(db, 5000);
    // Runs one statement and calls `row` per result row; a prepare or step error overwrites
    // `problem` but does not stop the later statements.
    auto rows = [&](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            problem = QStringLiteral("sqlite: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
            return;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            row(st);
        if (rc != SQLITE_DONE)
            problem = QStringLiteral("sqlite: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
    };
    QStringList check;
    rows("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
        check.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    });
    // A healthy database returns a single "ok" row; the report is cut to 300 characters, and an
    // earlier SQLite error takes precedence.
    if (problem.isEmpty() && check != QStringList{QStringLiteral("ok")})
        problem = QStringLiteral("integrity: %1").arg(check.join(QStringLiteral("; ")).left(300));
    QCryptographicHash h(QCryptographicHash::Sha1);
    QList<QByteArray> tables;
    // Ordering by type and name keeps the digest independent of sqlite_master's own order.
    rows("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name",
         [&](sqlite3_stmt* st) {
             for (int c = 0; c < 3; ++c)
                 addValue(h, st, c);
             if (QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "table")
                 tables.append(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
         });
    for (const QByteArray& t : std::as_const(tables)) {
        QByteArray quoted = t;
        // Double quotes inside a table name are doubled, so the name stays one quoted identifier.
        quoted.replace('"', "\"\"");
        // The table name goes into the hash before its rows, separating the tables' row streams.
        h.addData("table " + t + '\n');
        rows("SELECT * FROM \"" + quoted + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c)
                addValue(h, st, c);
            h.addData("\n");
        });
    }
    sqlite3_close(db);
    // The digest is returned even when `problem` is set, so a damaged table still gets a key in
    // the state.
    return h.result();
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

} // namespace

InstallationState InstallationState::read(const QString& programFolder, const QString& backupFolder)
{
    InstallationState s;
    // QDir name filters ignore case by default, so .DB files match *.db too.
    QDirIterator it(programFolder, {QStringLiteral("*.db")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList tables;
    while (it.hasNext())
        tables.append(it.next());
    // Sorting fixes the order of leftovers and problems between runs.
    tables.sort();
    for (const QString& path : std::as_const(tables)) {
        const QString key = relativeKey(programFolder, path, {});
        if (isTemporaryPath(programFolder, path)) {
            s.leftovers.append(key);
            continue;
        }
        // a Paradox table not yet converted counts by its bytes; so does the copy of the background picture
        // that an installation keeps under a table's name
        if (isParadoxFile(path) || key.compare(QLatin1String("ment/hatter.db"), Qt::CaseInsensitive) == 0) {
            s.digests.insert(key, fileDigest(path));
            continue;
        }
        // Engine errors take precedence over SQLite errors, and only one problem is listed per
        // table.
        QString problem = engineProblem(path);
        QString digestProblem;
        const QByteArray digest = tableDigest(path, digestProblem);
        if (problem.isEmpty())
            problem = digestProblem;
        if (!problem.isEmpty())
            s.problems.append(key + QStringLiteral(": ") + problem);
        s.digests.insert(key, digest);
    }
    // the original of a converted Paradox table (while the table itself is still the Paradox file, a kept
    // copy is not yet part of any state), and the saved customer condition workbooks
    QDirIterator kept(programFolder, {QStringLiteral("*.paradox"), QStringLiteral("*.xls")}, QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (kept.hasNext()) {
        const QString path = kept.next();
        const QString key = relativeKey(programFolder, path, {});
        if (isTemporaryPath(programFolder, path))
            s.leftovers.append(key);
        else if (path.endsWith(QLatin1String(".paradox")) ? !isParadoxFile(path.chopped(8))
                                                           : key.startsWith(QLatin1String("rabat/")))
            s.digests.insert(key, fileDigest(path));
    }
    // Backup keys start with backup/, so they never collide with program folder keys; lock and
    // journal files count as leftovers.
    if (!backupFolder.isEmpty() && QFileInfo(backupFolder).isDir()) {
        QDirIterator files(backupFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = QFileInfo(path).fileName();
            const QString key = relativeKey(backupFolder, path, QStringLiteral("backup/"));
            if (isTemporary(name) || name.endsWith(QLatin1String(".lck")) || name.endsWith(QLatin1String("-journal")))
                s.leftovers.append(key);
            else
                s.digests.insert(key, fileDigest(path));
        }
    }
    return s;
}

QStringList InstallationState::differences(const InstallationState& other) const
{
    // Keys from both sides are merged, so a file present in only one state is compared against an
    // empty digest.
    QStringList keys = digests.keys();
    for (const QString& k : other.digests.keys())
        if (!keys.contains(k))
            keys.append(k);
    QStringList out;
    for (const QString& k : std::as_const(keys))
        if (digests.value(k) != other.digests.value(k))
            out.append(k);
    // Sorted so the report order does not depend on hash order.
    out.sort();
    return out;
}

} // namespace dv::crash
