#include "data/engine/engine.h"

#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

#include <sys/stat.h>

namespace dv {

// ---------------------------------------------------------------------------------------------------
// What an engine keeps between operations so that work over the same files does not open them anew:
// - the table objects (connection and schema) of the files used last, even when no view holds them;
// - the connections of finished transactions, their files attached and statements prepared.
// Either is reused only while every file at its path is still the file it opened (same device and
// inode: the open connection keeps the old inode alive, so its number cannot come back); a kept table
// also only while its schema is unchanged. Closing, deleting or replacing a table through the engine,
// and releaseUnused(), drop what is kept of it.

namespace {

constexpr int kKeptTables = 8;
constexpr int kKeptEngineCaches = 8;
constexpr int kKeptCacheBytes = 16 * 1024 * 1024;

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct KeptConnection {
    QStringList paths; // in attach order
    QList<FileIdentity> files;
    sqlite3* db = nullptr;
};

struct KeptTable {
    std::shared_ptr<TableFile> table;
    FileIdentity file;
    int schemaVersion = -1;
};

struct EngineCaches {
    QList<KeptTable> tables;                        // the most recently used last
    QList<KeptConnection> kept;                     // the most recently used last
    QHash<sqlite3*, QList<FileIdentity>> running;   // what each running transaction's connection attached
    QSet<sqlite3*> spoiled;                         // running connections a statement may have changed
};

QHash<const Engine*, EngineCaches>& engineCaches()
{
    static QHash<const Engine*, EngineCaches> all;
    return all;
}

FileIdentity identify(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {}; // matches no kept connection
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// The schema version of a table's file; -1 when unknown (inside a transaction the table may be routed
// to the transaction's connection, where the pragma would read another file).
int schemaVersion(Engine& engine, TableFile& table)
{
    int version = -1;
    if (engine.activeTransaction())
        return version;
    try {
        sqlite3_stmt* st = engine.prepare(table.connection(), QStringLiteral("PRAGMA schema_version"));
        if (sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
    } catch (const EngineError&) {
    }
    return version;
}

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Keeps a table object handed out (the most recently used last); `file` is its file's identity when
// it was opened, or empty when the caller does not know it.
void keepTable(Engine& engine, const std::shared_ptr<TableFile>& table, FileIdentity file = {})
{
    QList<KeptTable>& tables = engineCaches()[&engine].tables;
    for (int i = int(tables.size()) - 1; i >= 0; --i)
        if (tables[i].table == table) {
            if (i != tables.size() - 1)
                tables.move(i, tables.size() - 1);
            return;
        }
    if (file == FileIdentity{})
        file = identify(table->path());
    tables.append(KeptTable{table, file, schemaVersion(engine, *table)});
    while (tables.size() > kKeptTables)
        tables.removeFirst();
}

// False when the table object is held by nothing but the engine's keeping and its file or schema has
// changed since: it must be opened anew. Objects that views hold stay as they are.
bool keptTableCurrent(Engine& engine, const std::shared_ptr<TableFile>& table)
{
    QList<KeptTable>& tables = engineCaches()[&engine].tables;
    for (int i = 0; i < tables.size(); ++i) {
        if (tables[i].table != table)
            continue;
        if (table.use_count() > 2) // the caller's copy and the kept one
            return true;
        const FileIdentity now = identify(table->path());
        if (now != FileIdentity{} && now == tables[i].file && tables[i].schemaVersion >= 0 &&
            schemaVersion(engine, *table) == tables[i].schemaVersion)
            return true;
        tables.removeAt(i);
        return false;
    }
    return true;
}

// Stops keeping the table objects of `path`, or all of them.
void dropKeptTables(Engine& engine, const QString& path = QString())
{
    auto it = engineCaches().find(&engine);
    if (it == engineCaches().end())
        return;
    const QString abs = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    QList<KeptTable>& tables = it->tables;
    for (int i = int(tables.size()) - 1; i >= 0; --i)
        if (abs.isEmpty() || samePath(tables[i].table->path(), abs))
            tables.removeAt(i);
}

void closeTxConnection(Engine& engine, sqlite3* db)
{
    engine.forgetConnection(db);
    Engine::closeConnection(db);
}

// A kept connection attaching exactly these files, or null. Records what the new one attaches.
sqlite3* takeTxConnection(Engine& engine, const QStringList& paths, QList<FileIdentity>& files)
{
    files.clear();
    for (const QString& p : paths)
        files.append(identify(p));
    EngineCaches& c = engineCaches()[&engine];
    for (int i = int(c.kept.size()) - 1; i >= 0; --i) {
        if (c.kept[i].paths != paths)
            continue;
        const KeptConnection k = c.kept.takeAt(i);
        if (k.files == files && !files.contains(FileIdentity{}))
            return k.db;
        closeTxConnection(engine, k.db); // a file was replaced: the connection holds the old one
        return nullptr;
    }
    return nullptr;
}

// Closes the kept connections attaching `path`, or all of them.
void dropEngineCaches(Engine& engine, const QString& path = QString())
{
    auto it = engineCaches().find(&engine);
    if (it == engineCaches().end())
        return;
    const QString abs = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    QList<KeptConnection>& kept = it->kept;
    for (int i = int(kept.size()) - 1; i >= 0; --i) {
        bool drop = abs.isEmpty();
        for (const QString& p : kept[i].paths)
            drop = drop || samePath(QFileInfo(p).absoluteFilePath(), abs);
        if (drop)
            closeTxConnection(engine, kept.takeAt(i).db);
    }
}

// After COMMIT or ROLLBACK: keeps the connection for the next transaction over the same files when it
// is back in autocommit mode, holds no temporary objects and no large page cache; closes it otherwise.
void endTxConnection(Engine& engine, const QStringList& paths, sqlite3* db)
{
    EngineCaches& c = engineCaches()[&engine];
    const QList<FileIdentity> files = c.running.take(db);
    bool keep = !c.spoiled.remove(db) && sqlite3_get_autocommit(db);
    if (keep) {
        try {
            sqlite3_stmt* st = engine.prepare(db, QStringLiteral("SELECT count(*) FROM temp.sqlite_master"));
            keep = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
            sqlite3_reset(st);
        } catch (const EngineError&) {
            keep = false;
        }
        int used = 0, highwater = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0);
        keep = keep && used < kKeptCacheBytes;
    }
    if (!keep) {
        closeTxConnection(engine, db);
        return;
    }
    c.kept.append(KeptConnection{paths, files, db});
    while (c.kept.size() > kKeptEngineCaches)
        closeTxConnection(engine, c.kept.takeFirst().db);
}

// The table that another connection holds when a transaction on `db` is refused as busy: each file
// attached to the connection (a reused connection may hold more than the transaction asked for) is tried
// on a connection of its own without waiting, only on this failure path. `fallback` when none can be told.
QString heldTableOf(sqlite3* db, const QString& fallback, bool readersToo)
{
    QStringList files;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const auto* f = reinterpret_cast<const char*>(sqlite3_column_text(st, 2)); f && *f)
                files.append(QFile::decodeName(f));
    sqlite3_finalize(st);
    for (const QString& path : files) {
        sqlite3* probe = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &probe, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(probe);
            continue;
        }
        sqlite3_busy_timeout(probe, 0);
        const int rc = sqlite3_exec(probe, readersToo ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(probe);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return QFileInfo(path).fileName();
    }
    return fallback;
}

// The text functions every connection has, for statements that clean delivered text set-based.
// White space here is what the programs that make deliveries leave at either end of a text: blank, tab,
// line feed, vertical tab, form feed and carriage return.
bool isEdgeSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The text of `value` without white space at either end, as [begin, end) into SQLite's own copy; false
// when the value is NULL (or its text could not be made: the context then holds the error).
bool edgeTrimmed(sqlite3_context* ctx, sqlite3_value* value, const unsigned char** begin, const unsigned char** end)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return false;
    const unsigned char* z = sqlite3_value_text(value);
    if (!z) {
        sqlite3_result_error_nomem(ctx);
        return false;
    }
    const unsigned char* e = z + sqlite3_value_bytes(value);
    while (z < e && isEdgeSpace(*z))
        ++z;
    while (e > z && isEdgeSpace(e[-1]))
        --e;
    *begin = z;
    *end = e;
    return true;
}

// dv_trim(x): x without white space at either end, NULL for NULL; what
// trim(x, ' '||char(9,10,11,12,13)) gives, without reading the set of characters again for every row.
void sqlTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char *b = nullptr, *e = nullptr;
    if (edgeTrimmed(ctx, argv[0], &b, &e))
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(b), int(e - b), SQLITE_TRANSIENT);
}

// dv_text(x, width): x trimmed as by dv_trim, cut to its first `width` characters when width > 0, and NULL
// when nothing is left; NULLIF(substr(dv_trim(x), 1, width), '') in one pass and one copy.
void sqlText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char *b = nullptr, *e = nullptr;
    if (!edgeTrimmed(ctx, argv[0], &b, &e))
        return;
    if (const sqlite3_int64 width = sqlite3_value_int64(argv[1]); width > 0) {
        // characters counted as substr counts them: a lead byte and its continuation bytes, up to a NUL
        const unsigned char* p = b;
        for (sqlite3_int64 left = width; p < e && *p && left > 0; --left)
            if (*p++ >= 0xc0)
                while (p < e && (*p & 0xc0) == 0x80)
                    ++p;
        e = p;
    }
    if (e > b)
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(b), int(e - b), SQLITE_TRANSIENT);
}

} // namespace

Engine::Engine()
{
    // Each connection's page cache otherwise takes twenty pages in one block the moment it reads its first
    // page, however small its table: the start opens a dozen tables of a few pages each. Pages are taken
    // one by one as they are read; the caches' limits stay as each connection sets them. The library
    // takes this only before its first use, so it is said once, as early as an engine is made.
    // Nothing here asks the library how much memory it holds: without that count each allocation and
    // release of its memory skips a global lock (an insert of a row allocates some twenty times).
    static const bool configured = [] {
        const bool memory = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK && memory;
    }();
    (void)configured;
}

Engine::~Engine()
{
    m_keepAlive.clear();
    dropKeptTables(*this);
    dropEngineCaches(*this);
    engineCaches().remove(this);
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it)
        for (sqlite3_stmt* st : it.value())
            sqlite3_finalize(st);
}

void Engine::setLocation(const QString& name, const QString& folder)
{
    m_locations.insert(name.toLower(), QDir::cleanPath(folder));
}

bool Engine::hasLocation(const QString& name) const
{
    return m_locations.contains(name.toLower());
}

QString Engine::locationFolder(const QString& name) const
{
    auto it = m_locations.constFind(name.toLower());
    if (it == m_locations.constEnd())
        throw EngineError(EngineError::General, QStringLiteral("Unknown table location: %1").arg(name));
    return it.value();
}

QString Engine::findFile(const QString& folder, const QString& fileName)
{
    const QString exact = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    return QString();
}

QString Engine::tablePath(const QString& location, const QString& fileName) const
{
    if (isServerTable(location, fileName))
        return serverTableExists(location, fileName)
                   ? QStringLiteral("server:%1/%2").arg(serverSchema(location, fileName), fileName)
                   : QString();
    return findFile(locationFolder(location), fileName);
}

bool Engine::tableExists(const QString& location, const QString& fileName) const
{
    return !tablePath(location, fileName).isEmpty();
}

static bool isSqliteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

std::shared_ptr<TableFile> Engine::tableAt(const QString& pathIn)
{
    if (m_server && pathIn.startsWith(QLatin1String("server:"))) {
        // the path names the schema: a seat's own schema stands for its location
        const QString rest = pathIn.mid(7);
        QString location = rest.section(QLatin1Char('/'), 0, 0);
        const QString seatPrefix = seatSchema(m_seat, QString());
        if (m_seat > 0 && location.startsWith(seatPrefix))
            location = location.mid(seatPrefix.size());
        return serverTable(location, rest.section(QLatin1Char('/'), 1));
    }
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    const QString key = path.toLower();
    if (auto it = m_tables.find(key); it != m_tables.end())
        if (auto t = it.value().lock()) {
            if (keptTableCurrent(*this, t)) {
                keepTable(*this, t);
                return t;
            }
            m_tables.erase(it); // the file was replaced or its schema changed: opened anew
        }
    if (!QFileInfo::exists(path))
        throw EngineError(EngineError::TableMissing, QStringLiteral("Table does not exist: %1").arg(path));
    if (!isSqliteFile(path)) {
        if (!m_converter)
            throw EngineError(EngineError::General, QStringLiteral("%1 is not a table file.").arg(path));
        m_converter(path);
    }
    const FileIdentity file = identify(path);
    auto t = std::make_shared<TableFile>(*this, path);
    m_tables.insert(key, t);
    keepTable(*this, t, file);
    return t;
}

std::shared_ptr<TableFile> Engine::table(const QString& location, const QString& fileName)
{
    if (isServerTable(location, fileName))
        return serverTable(location, fileName);
    const QString folder = locationFolder(location);
    const QString path = findFile(folder, fileName);
    if (path.isEmpty())
        throw EngineError(EngineError::TableMissing,
                          QStringLiteral("Table does not exist: %1").arg(QDir(folder).filePath(fileName)));
    return tableAt(path);
}

sqlite3* Engine::openConnection(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    // A connection is used by the thread that opened it only: it needs no mutex of its own, which saves
    // a lock and an unlock on every call (each column read of each row).
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        if (db)
            sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            EngineError e = sqliteError(db, rc, path);
            sqlite3_close(db);
            throw e;
        }
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "dv_trim", 1, pure, nullptr, sqlTrim, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "dv_text", 2, pure, nullptr, sqlText, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;", nullptr, nullptr, nullptr);
    return db;
}

void Engine::closeConnection(sqlite3* db)
{
    sqlite3_close_v2(db);
}

sqlite3_stmt* Engine::prepare(sqlite3* db, const QString& sql, bool* fresh)
{
    auto& cache = m_statements[db];
    if (auto it = cache.constFind(sql); it != cache.constEnd())
        return it.value();
    if (fresh)
        *fresh = true;
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, QStringLiteral("SQL"));
    cache.insert(sql, st);
    return st;
}

void Engine::forgetConnection(sqlite3* db)
{
    auto it = m_statements.find(db);
    if (it == m_statements.end())
        return;
    for (sqlite3_stmt* st : it.value())
        sqlite3_finalize(st);
    m_statements.erase(it);
}

static QString createSqlFor(const TableDef& def)
{
    QString name = QFileInfo(def.fileName).completeBaseName().toLower();
    QStringList cols;
    QStringList pk;
    for (const IndexDef& i : def.indexes)
        if (i.primary)
            pk = i.fields;
    for (const FieldDef& f : def.fields) {
        QString c = quoteIdent(f.name) + QLatin1Char(' ');
        if (f.type == FieldType::AutoInc) {
            c += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        } else {
            c += fieldTypeSqlName(f.type);
            if (f.type == FieldType::Text && f.width > 0)
                c += QStringLiteral("(%1)").arg(f.width);
            if (f.required && def.rulesInFile)
                c += QStringLiteral(" NOT NULL");
        }
        cols.append(c);
    }
    bool hasAuto = false;
    for (const FieldDef& f : def.fields)
        hasAuto |= f.type == FieldType::AutoInc;
    if (!pk.isEmpty() && !hasAuto) {
        QStringList q;
        for (const QString& k : pk)
            q.append(quoteIdent(k));
        cols.append(QStringLiteral("PRIMARY KEY(%1)").arg(q.join(QLatin1Char(','))));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(name), cols.join(QStringLiteral(", ")));
}

static QString createIndexSql(const QString& table, const IndexDef& index)
{
    QStringList cols;
    for (const QString& f : index.fields)
        cols.append(quoteIdent(f) + (index.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString()));
    QString name = index.name;
    if (name.isEmpty())
        name = QStringLiteral("ix_") + index.fields.join(QLatin1Char('_')) +
               (index.caseInsensitive ? QStringLiteral("_ci") : QString());
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(index.primary ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(name), quoteIdent(table),
             cols.join(QLatin1Char(',')));
}

void Engine::createTableAt(const QString& folder, const TableDef& def, bool replace)
{
    QDir().mkpath(folder);
    const QString existing = findFile(folder, def.fileName);
    if (!existing.isEmpty()) {
        if (!replace)
            throw EngineError(EngineError::General, QStringLiteral("Table already exists: %1").arg(existing));
        const QString key = QFileInfo(existing).absoluteFilePath().toLower();
        dropKeptTables(*this, existing);
        if (auto t = m_tables.value(key).lock())
            throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(existing));
        dropEngineCaches(*this, existing);
        QFile::remove(existing);
    }
    const QString path = QDir(folder).filePath(def.fileName);
    sqlite3* db = openConnection(path);
    QString sql = QStringLiteral("BEGIN; ") + createSqlFor(def) + QStringLiteral("; ");
    const QString tname = QFileInfo(def.fileName).completeBaseName().toLower();
    bool hasAuto = false;
    for (const FieldDef& f : def.fields)
        hasAuto |= f.type == FieldType::AutoInc;
    for (const IndexDef& i : def.indexes) {
        if (i.primary && !hasAuto)
            continue; // the PRIMARY KEY clause
        IndexDef copy = i;
        if (hasAuto)
            copy.primary = false;
        sql += createIndexSql(tname, copy) + QStringLiteral("; ");
    }
    sql += QStringLiteral("COMMIT;");
    char* err = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_exec(db, u.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        closeConnection(db);
        QFile::remove(path);
        throw EngineError(EngineError::General, QStringLiteral("Cannot create %1: %2").arg(path, msg));
    }
    closeConnection(db);
}

void Engine::createTable(const QString& location, const TableDef& def, bool replace)
{
    if (isServerTable(location, def.fileName)) {
        createServerTable(location, def, replace);
        return;
    }
    createTableAt(locationFolder(location), def, replace);
}

void Engine::deleteTable(const QString& location, const QString& fileName)
{
    if (isServerTable(location, fileName)) {
        deleteServerTable(location, fileName);
        return;
    }
    const QString path = tablePath(location, fileName);
    if (path.isEmpty())
        return;
    const QString key = QFileInfo(path).absoluteFilePath().toLower();
    m_keepAlive.remove(key);
    dropKeptTables(*this, path);
    if (auto t = m_tables.value(key).lock())
        throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(path));
    m_tables.remove(key);
    dropEngineCaches(*this, path);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lck"));
}

void Engine::emptyTable(const QString& location, const QString& fileName)
{
    auto t = table(location, fileName);
    t->withExclusive([&] {
        t->exec(QStringLiteral("DELETE FROM %1").arg(t->qualifiedName()));
        t->touch();
    });
}

void Engine::addIndex(const QString& location, const QString& fileName, const IndexDef& index)
{
    if (isServerTable(location, fileName)) {
        addServerIndex(location, fileName, index);
        return;
    }
    auto t = table(location, fileName);
    if (m_tx)
        throw EngineError(EngineError::General, QStringLiteral("An index cannot be added inside a transaction."));
    QString sqlName = QFileInfo(t->path()).completeBaseName().toLower();
    {
        // the table's own name inside the file
        t->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' LIMIT 1"),
                {}, [&](sqlite3_stmt* st) {
                    sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                    return false;
                });
    }
    IndexDef idx = index;
    if (idx.primary && !t->primaryKey().isEmpty())
        idx.primary = false; // a table has one primary index; a second one is an ordinary index
    t->withExclusive([&] {
        try {
            t->exec(createIndexSql(sqlName, idx));
        } catch (const EngineError& e) {
            if (e.code() == EngineError::KeyViolation)
                throw EngineError(EngineError::KeyViolation, QStringLiteral("Key violation."));
            throw;
        }
    });
    forgetConnection(t->connection());
    t->reloadSchema();
    t->touch();
}

void Engine::releaseUnused()
{
    dropKeptTables(*this);
    dropEngineCaches(*this);
    for (auto it = m_tables.begin(); it != m_tables.end();)
        it = it.value().expired() ? m_tables.erase(it) : std::next(it);
}

bool Engine::closeTable(const QString& path)
{
    if (path.startsWith(QLatin1String("server:"))) {
        auto it = m_serverTables.find(path.mid(7).toLower());
        if (it == m_serverTables.end())
            return true;
        if (!it.value().expired())
            return false;
        m_serverTables.erase(it);
        return true;
    }
    const QString key = QFileInfo(path).absoluteFilePath().toLower();
    m_keepAlive.remove(key);
    dropKeptTables(*this, path);
    dropEngineCaches(*this, path);
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        return true;
    if (!it.value().expired())
        return false;
    m_tables.erase(it);
    return true;
}

// --- the server's tables ----------------------------------------------------------------------------

void Engine::setServer(const QString& uri, std::function<bool(const QString&, const QString&)> onServer)
{
    auto server = std::make_unique<ServerConnection>(uri);
    ensureServerCatalog(*server);
    m_serverTables.clear();
    m_server = std::move(server);
    m_onServer = std::move(onServer);
}

bool Engine::isServerTable(const QString& location, const QString& fileName) const
{
    if (!m_server)
        return false;
    const QString loc = location.toLower();
    return !m_onServer || m_onServer(loc, fileName) || (m_seat > 0 && m_ownBySeat && m_ownBySeat(loc, fileName));
}

void Engine::setSeat(int seat, std::function<bool(const QString&, const QString&)> ownBySeat)
{
    m_seat = seat;
    m_ownBySeat = std::move(ownBySeat);
    m_serverTables.clear();
}

QString Engine::seatSchema(int seat, const QString& location)
{
    return QStringLiteral("seat%1_%2").arg(seat).arg(location.toLower());
}

QString Engine::serverSchema(const QString& location, const QString& fileName) const
{
    QString loc = location.toLower();
    const QString diploma = QStringLiteral("diploma");
    if (loc != diploma && m_locations.contains(loc) && m_locations.contains(diploma) &&
        m_locations.value(loc) == m_locations.value(diploma))
        loc = diploma; // one folder, one table: the stock folder is usually the data folder
    if (m_seat > 0 && m_ownBySeat && m_ownBySeat(loc, fileName))
        return seatSchema(m_seat, loc);
    return loc;
}

bool Engine::serverTableExists(const QString& location, const QString& fileName) const
{
    bool found = false;
    m_server->exec(QStringLiteral("SELECT 1 FROM public.dv_catalog WHERE location = $1 AND file = $2"),
                   {serverSchema(location, fileName), fileName.toLower()}, [&](const RowReader&) {
                       found = true;
                       return false;
                   });
    return found;
}

std::shared_ptr<TableFile> Engine::serverTable(const QString& location, const QString& fileName)
{
    const QString schema = serverSchema(location, fileName);
    const QString key = schema + QLatin1Char('/') + fileName.toLower();
    if (auto it = m_serverTables.find(key); it != m_serverTables.end())
        if (auto t = it.value().lock())
            return t;
    if (!serverTableExists(location, fileName))
        throw EngineError(EngineError::TableMissing,
                          QStringLiteral("Table does not exist: server:%1/%2").arg(schema, fileName));
    auto t = std::make_shared<TableFile>(*this, *m_server, location, fileName, schema);
    m_serverTables.insert(key, t);
    return t;
}

static QString serverIndexSql(const QString& location, const QString& fileName, const IndexDef& index)
{
    QStringList cols;
    for (const QString& f : index.fields)
        cols.append(index.caseInsensitive ? QStringLiteral("lower(%1)").arg(quoteIdent(f)) : quoteIdent(f));
    const QString name = index.name.isEmpty()
                             ? QStringLiteral("ix_") + index.fields.join(QLatin1Char('_')) +
                                   (index.caseInsensitive ? QStringLiteral("_ci") : QString())
                             : index.name;
    // index names are per schema on the server: the table's name goes in front
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.primary ? QStringLiteral("UNIQUE ") : QString(),
             quoteIdent((fileName.toLower() + QLatin1Char(':') + name).left(63)), serverTableName(location, fileName),
             cols.join(QLatin1Char(',')));
}

void Engine::createServerTable(const QString& location, const TableDef& def, bool replace)
{
    const QString loc = serverSchema(location, def.fileName);
    const QString key = loc + QLatin1Char('/') + def.fileName.toLower();
    if (serverTableExists(location, def.fileName)) {
        if (!replace)
            throw EngineError(EngineError::General,
                              QStringLiteral("Table already exists: server:%1/%2").arg(loc, def.fileName));
        if (auto t = m_serverTables.value(key).lock())
            throw EngineError(EngineError::TableBusy,
                              QStringLiteral("Table is in use: server:%1/%2").arg(loc, def.fileName));
    }
    QString autoInc;
    QStringList pk;
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            autoInc = f.name;
    for (const IndexDef& i : def.indexes)
        if (i.primary)
            pk = i.fields;
    QStringList cols;
    for (const FieldDef& f : def.fields) {
        QString c = quoteIdent(f.name) + QLatin1Char(' ');
        switch (f.type) {
        case FieldType::AutoInc: c += QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); break;
        case FieldType::Integer: c += QStringLiteral("INTEGER"); break;
        case FieldType::Short: c += QStringLiteral("SMALLINT"); break;
        case FieldType::Number: c += QStringLiteral("DOUBLE PRECISION"); break;
        case FieldType::Logical: c += QStringLiteral("BOOLEAN"); break;
        case FieldType::Date: c += QStringLiteral("DATE"); break;
        case FieldType::Text: c += QStringLiteral("TEXT COLLATE \"C\""); break; // ordered as the files order text
        }
        if (f.type != FieldType::AutoInc && f.required && def.rulesInFile)
            c += QStringLiteral(" NOT NULL");
        cols.append(c);
    }
    if (autoInc.isEmpty())
        cols.append(QStringLiteral("rowid BIGINT GENERATED ALWAYS AS IDENTITY UNIQUE"));
    if (!pk.isEmpty() && autoInc.isEmpty()) {
        QStringList q;
        for (const QString& k : pk)
            q.append(quoteIdent(k));
        cols.append(QStringLiteral("PRIMARY KEY(%1)").arg(q.join(QLatin1Char(','))));
    }
    ServerConnection& s = *m_server;
    const bool own = !s.inTransaction();
    if (own)
        s.begin();
    try {
        s.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdent(loc)));
        s.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(serverTableName(loc, def.fileName)));
        s.exec(QStringLiteral("DELETE FROM public.dv_catalog WHERE location = $1 AND file = $2"),
               {loc, def.fileName.toLower()});
        s.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(serverTableName(loc, def.fileName), cols.join(QStringLiteral(", "))));
        for (const IndexDef& i : def.indexes) {
            if (i.primary && autoInc.isEmpty())
                continue; // the PRIMARY KEY clause
            IndexDef copy = i;
            if (!autoInc.isEmpty())
                copy.primary = false;
            s.exec(serverIndexSql(loc, def.fileName, copy));
        }
        s.exec(QStringLiteral("INSERT INTO public.dv_catalog (location, file, definition) VALUES ($1, $2, $3)"),
               {loc, def.fileName.toLower(), serverCatalogEntry(def)});
        if (own)
            s.commit();
    } catch (...) {
        if (own)
            s.rollback();
        throw;
    }
    m_serverTables.remove(key);
}

void Engine::deleteServerTable(const QString& location, const QString& fileName)
{
    const QString loc = serverSchema(location, fileName);
    const QString key = loc + QLatin1Char('/') + fileName.toLower();
    if (auto t = m_serverTables.value(key).lock())
        throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: server:%1/%2").arg(loc, fileName));
    m_serverTables.remove(key);
    ServerConnection& s = *m_server;
    const bool own = !s.inTransaction();
    if (own)
        s.begin();
    try {
        s.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(serverTableName(loc, fileName)));
        s.exec(QStringLiteral("DELETE FROM public.dv_catalog WHERE location = $1 AND file = $2"), {loc, fileName.toLower()});
        if (own)
            s.commit();
    } catch (...) {
        if (own)
            s.rollback();
        throw;
    }
}

void Engine::addServerIndex(const QString& location, const QString& fileName, const IndexDef& index)
{
    auto t = serverTable(location, fileName);
    if (m_tx)
        throw EngineError(EngineError::General, QStringLiteral("An index cannot be added inside a transaction."));
    IndexDef idx = index;
    if (idx.primary && !t->primaryKey().isEmpty())
        idx.primary = false;
    const QString loc = serverSchema(location, fileName);
    t->withExclusive([&] {
        ServerConnection& s = *m_server;
        s.begin();
        try {
            QString entry;
            s.exec(QStringLiteral("SELECT definition FROM public.dv_catalog WHERE location = $1 AND file = $2 FOR UPDATE"),
                   {loc, fileName.toLower()}, [&](const RowReader& r) {
                       entry = r.value(0, FieldType::Text).toString();
                       return false;
                   });
            s.exec(serverIndexSql(loc, fileName, idx));
            s.exec(QStringLiteral("UPDATE public.dv_catalog SET definition = $3 WHERE location = $1 AND file = $2"),
                   {loc, fileName.toLower(), serverCatalogAddIndex(entry, idx)});
            s.commit();
        } catch (const EngineError& e) {
            s.rollback();
            if (e.code() == EngineError::KeyViolation)
                throw EngineError(EngineError::KeyViolation, QStringLiteral("Key violation."));
            throw;
        }
    });
    t->reloadSchema();
    t->touch();
}

void Engine::setDependents(const QString& fileName, const QList<Dependency>& dependents)
{
    m_dependents.insert(fileName.toLower(), dependents);
}

QList<Dependency> Engine::dependents(const QString& fileName) const
{
    return m_dependents.value(fileName.toLower());
}

void Engine::setForeignTableConverter(std::function<void(const QString&)> converter)
{
    m_converter = std::move(converter);
}

// ---------------------------------------------------------------------------------------------------

static bool sameTable(const Transaction::Table& a, const Transaction::Table& b)
{
    return a.fileName.compare(b.fileName, Qt::CaseInsensitive) == 0 &&
           a.location.compare(b.location, Qt::CaseInsensitive) == 0;
}

Transaction::Transaction(Engine& engine, const QList<Table>& tables) : m_engine(engine)
{
    QList<std::shared_ptr<TableFile>> files;
    for (const Table& t : tables) {
        std::shared_ptr<TableFile> file;
        // a unit joining a running one finds its tables among those the running one was asked for
        if (const Transaction* outer = engine.m_tx)
            for (const auto& [asked, found] : outer->m_asked)
                if (sameTable(asked, t)) {
                    file = found;
                    break;
                }
        if (!file)
            file = engine.table(t.location, t.fileName);
        files.append(file);
        m_asked.append({t, file});
    }
    begin(files);
}

Transaction::Transaction(Engine& engine, const QList<std::shared_ptr<TableFile>>& tables) : m_engine(engine)
{
    begin(tables);
}

void Transaction::begin(const QList<std::shared_ptr<TableFile>>& tablesIn)
{
    QList<std::shared_ptr<TableFile>> tables;
    for (const auto& t : tablesIn)
        if (!tables.contains(t))
            tables.append(t);
    if (Transaction* outer = m_engine.m_tx) {
        for (const auto& t : tables)
            if (!outer->m_tables.contains(t))
                throw EngineError(EngineError::General,
                                  QStringLiteral("%1 is not part of the running transaction.").arg(t->fileName()));
        m_joined = true;
        m_tables = tables;
        m_db = outer->m_db;
        m_server = outer->m_server;
        for (const auto& t : tables)
            m_schemas.append(outer->m_schemas.value(outer->m_tables.indexOf(t)));
        return;
    }
    if (tables.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("A transaction needs at least one table."));
    if (tables.size() > 10)
        throw EngineError(EngineError::General, QStringLiteral("A transaction covers at most ten tables."));
    int onServer = 0;
    for (const auto& t : tables)
        onServer += t->isServer() ? 1 : 0;
    if (onServer > 0 && onServer < tables.size()) {
        // on a seat whose own tables are on the server too this does not happen; a file table (a delivery,
        // a seat joined before seats had tables on the server) cannot join a server transaction
        QStringList files;
        for (const auto& t : tables)
            if (!t->isServer())
                files.append(t->fileName());
        throw EngineError(EngineError::General,
                          QStringLiteral("The seat's own tables and the server's tables cannot change in one unit "
                                         "(%1 %2 a file of this seat).")
                              .arg(files.join(QStringLiteral(", ")),
                                   files.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    }
    if (onServer > 0) {
        // one server transaction on the engine's connection, which every server table uses
        m_tables = tables;
        m_server = m_engine.m_server.get();
        m_server->begin();
        m_engine.m_tx = this;
        return;
    }
    m_tables = tables;
    QStringList paths;
    for (const auto& t : tables)
        paths.append(t->path());
    for (int i = 0; i < tables.size(); ++i)
        m_schemas.append(i == 0 ? QStringLiteral("main") : QStringLiteral("t%1").arg(i));
    QList<FileIdentity> files;
    m_db = takeTxConnection(m_engine, paths, files);
    const bool attached = m_db != nullptr;
    if (!m_db)
        m_db = Engine::openConnection(tables.first()->path());
    engineCaches()[&m_engine].running.insert(m_db, files);
    try {
        for (int i = 1; i < tables.size() && !attached; ++i) {
            const QString& schema = m_schemas[i];
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(m_db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
            const QByteArray p = QFile::encodeName(tables[i]->path());
            const QByteArray s = schema.toUtf8();
            sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                throw sqliteError(m_db, rc, tables[i]->fileName());
        }
        const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(m_db, rc, (rc & 0xff) == SQLITE_BUSY ? heldTableOf(m_db, tables.first()->fileName(), false)
                                                       : tables.first()->fileName());
    } catch (...) {
        engineCaches()[&m_engine].running.remove(m_db);
        engineCaches()[&m_engine].spoiled.remove(m_db);
        closeTxConnection(m_engine, m_db);
        m_db = nullptr;
        throw;
    }
    for (int i = 0; i < tables.size(); ++i)
        tables[i]->routeTo(m_db, m_schemas[i]);
    m_engine.m_tx = this;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::touchAll()
{
    for (const auto& t : m_tables)
        t->touch();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (m_joined)
        return;
    if (m_server) {
        m_engine.m_tx = nullptr;
        try {
            m_server->commit();
        } catch (...) {
            touchAll();
            throw;
        }
        touchAll();
        return;
    }
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        EngineError e = sqliteError(m_db, rc, m_tables.first()->fileName());
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_BUSY) // told once this connection holds nothing any more
            e = sqliteError(nullptr, rc, heldTableOf(m_db, m_tables.first()->fileName(), true));
        engineCaches()[&m_engine].spoiled.insert(m_db); // not kept after a failed commit
        m_done = false;
        rollback();
        throw e;
    }
    for (const auto& t : m_tables)
        t->unroute();
    QStringList paths;
    for (const auto& t : m_tables)
        paths.append(t->path());
    endTxConnection(m_engine, paths, m_db);
    m_db = nullptr;
    m_engine.m_tx = nullptr;
    touchAll();
}

void Transaction::rollback()
{
    if (m_joined) {
        // an inner unit that fails spoils the whole outer one: the caller's exception reaches it
        m_done = true;
        return;
    }
    m_done = true;
    if (m_server) {
        m_server->rollback();
        m_engine.m_tx = nullptr;
        touchAll();
        return;
    }
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const auto& t : m_tables)
        t->unroute();
    QStringList paths;
    for (const auto& t : m_tables)
        paths.append(t->path());
    endTxConnection(m_engine, paths, m_db);
    m_db = nullptr;
    m_engine.m_tx = nullptr;
    touchAll();
}

QString Transaction::name(const std::shared_ptr<TableFile>& table) const
{
    const int i = m_tables.indexOf(table);
    if (i < 0)
        throw EngineError(EngineError::General,
                          QStringLiteral("%1 is not part of the transaction.").arg(table->fileName()));
    return table->qualifiedName();
}

QString Transaction::name(const QString& location, const QString& fileName) const
{
    for (const auto& [asked, found] : m_asked)
        if (sameTable(asked, {location, fileName}))
            return name(found);
    return name(m_engine.table(location, fileName));
}

void Transaction::exec(const QString& sql, const QVariantList& params)
{
    query(sql, params, {});
}

void Transaction::rows(const QString& sql, const QVariantList& params,
                       const std::function<bool(const RowReader&)>& row)
{
    if (m_server) {
        // an unqualified name is first looked up in the table the statement names first (its target)
        QList<std::shared_ptr<TableFile>> named = m_tables;
        auto position = [&](const std::shared_ptr<TableFile>& t) {
            const int at = int(sql.indexOf(t->qualifiedName(), 0, Qt::CaseInsensitive));
            return at < 0 ? int(sql.size()) : at;
        };
        std::stable_sort(named.begin(), named.end(),
                         [&](const auto& a, const auto& b) { return position(a) < position(b); });
        QHash<QString, QString> names;
        QHash<QString, QHash<QString, QString>> byQualifier;
        for (const auto& t : named) {
            addColumnNames(names, t->columns());
            addQualifiers(byQualifier, sql, t->qualifiedName(), t->columns());
        }
        m_serverChanges = m_server->exec(ServerConnection::translate(sql, QStringLiteral("rowid"), &names, &byQualifier),
                                         params, row, m_tables.first()->fileName());
        touchAll();
        return;
    }
    if (row)
        query(sql, params, [&](sqlite3_stmt* st) { return row(SqliteRow(st)); });
    else
        query(sql, params, {});
}

void Transaction::query(const QString& sql, const QVariantList& params,
                        const std::function<bool(sqlite3_stmt*)>& row)
{
    if (m_server) {
        if (row)
            throw EngineError(EngineError::General,
                              QStringLiteral("%1: this reading is not available on the server yet.")
                                  .arg(m_tables.first()->fileName()));
        rows(sql, params, {});
        return;
    }
    bool fresh = false;
    sqlite3_stmt* st = m_engine.prepare(m_db, sql, &fresh);
    // pragmas and temporary objects change the connection itself: it is not kept for reuse (a statement
    // prepared before on this connection was looked at then: a connection it spoiled is not kept)
    if (fresh && (sql.trimmed().startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive) ||
                  sql.contains(QLatin1String("TEMP"), Qt::CaseInsensitive)))
        engineCaches()[&m_engine].spoiled.insert(m_db);
    for (int i = 0; i < params.size(); ++i)
        bindVariant(st, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (row && !row(st)) {
            rc = SQLITE_DONE;
            break;
        }
    if (rc != SQLITE_DONE) {
        EngineError e = sqliteError(m_db, rc, m_tables.first()->fileName());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        throw e;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    touchAll();
}

qint64 Transaction::nextNumber(const QString& location, const QString& fileName)
{
    const std::shared_ptr<TableFile> t = m_engine.table(location, fileName);
    const int i = m_tables.indexOf(t);
    if (i < 0)
        throw EngineError(EngineError::General, QStringLiteral("%1 is not part of the transaction.").arg(t->fileName()));
    const QString field = t->autoIncColumn();
    if (field.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("%1 has no numbering field.").arg(t->fileName()));
    qint64 number = 0;
    const auto read = [&](const RowReader& r) {
        number = r.int64(0);
        return false;
    };
    if (m_server) {
        // the field's identity sequence: the one an insert without a number takes from too
        m_server->exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence($1, $2))"), {t->qualifiedName(), field}, read,
                       t->fileName());
        return number;
    }
    // what AUTOINCREMENT gives the next row: one above the highest number ever given (kept in the
    // file's sqlite_sequence) or present; a file without that table numbers after the highest present
    const QString schema = quoteIdent(m_schemas.value(i));
    bool counted = false;
    rows(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = 'sqlite_sequence'").arg(schema), {},
         [&](const RowReader&) {
             counted = true;
             return false;
         });
    const QString sqlName = t->qualifiedName().section(QLatin1Char('.'), -1);
    const QString highest = QStringLiteral("coalesce((SELECT max(%1) FROM %2), 0)").arg(quoteIdent(field), t->qualifiedName());
    if (counted)
        rows(QStringLiteral("SELECT max(coalesce((SELECT seq FROM %1.sqlite_sequence WHERE name = ?), 0), %2) + 1")
                 .arg(schema, highest),
             {sqlName.mid(1, sqlName.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))}, read);
    else
        rows(QStringLiteral("SELECT %1 + 1").arg(highest), {}, read);
    return number;
}

int Transaction::changes() const
{
    if (m_server)
        return m_serverChanges;
    return sqlite3_changes(m_db);
}

} // namespace dv
