#include "engine.h"

#include "tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace dv {

Engine::Engine() = default;

Engine::~Engine()
{
    m_keepAlive.clear();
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
    const QString path = QFileInfo(pathIn).absoluteFilePath();
    const QString key = path.toLower();
    if (auto it = m_tables.find(key); it != m_tables.end())
        if (auto t = it.value().lock())
            return t;
    if (!QFileInfo::exists(path))
        throw EngineError(EngineError::TableMissing, QStringLiteral("Table does not exist: %1").arg(path));
    if (!isSqliteFile(path)) {
        if (!m_converter)
            throw EngineError(EngineError::General, QStringLiteral("%1 is not a table file.").arg(path));
        m_converter(path);
    }
    auto t = std::make_shared<TableFile>(*this, path);
    m_tables.insert(key, t);
    return t;
}

std::shared_ptr<TableFile> Engine::table(const QString& location, const QString& fileName)
{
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
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (db)
            sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) {
            EngineError e = sqliteError(db, rc, path);
            sqlite3_close(db);
            throw e;
        }
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;", nullptr, nullptr, nullptr);
    return db;
}

void Engine::closeConnection(sqlite3* db)
{
    sqlite3_close_v2(db);
}

sqlite3_stmt* Engine::prepare(sqlite3* db, const QString& sql)
{
    auto& cache = m_statements[db];
    if (auto it = cache.constFind(sql); it != cache.constEnd())
        return it.value();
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
        if (auto t = m_tables.value(key).lock())
            throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(existing));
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
    createTableAt(locationFolder(location), def, replace);
}

void Engine::deleteTable(const QString& location, const QString& fileName)
{
    const QString path = tablePath(location, fileName);
    if (path.isEmpty())
        return;
    const QString key = QFileInfo(path).absoluteFilePath().toLower();
    m_keepAlive.remove(key);
    if (auto t = m_tables.value(key).lock())
        throw EngineError(EngineError::TableBusy, QStringLiteral("Table is in use: %1").arg(path));
    m_tables.remove(key);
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
    for (auto it = m_tables.begin(); it != m_tables.end();)
        it = it.value().expired() ? m_tables.erase(it) : std::next(it);
}

bool Engine::closeTable(const QString& path)
{
    const QString key = QFileInfo(path).absoluteFilePath().toLower();
    m_keepAlive.remove(key);
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        return true;
    if (!it.value().expired())
        return false;
    m_tables.erase(it);
    return true;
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

Transaction::Transaction(Engine& engine, const QList<Table>& tables) : m_engine(engine)
{
    QList<std::shared_ptr<TableFile>> files;
    for (const Table& t : tables)
        files.append(engine.table(t.location, t.fileName));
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
        for (const auto& t : tables)
            m_schemas.append(outer->m_schemas.value(outer->m_tables.indexOf(t)));
        return;
    }
    if (tables.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("A transaction needs at least one table."));
    if (tables.size() > 10)
        throw EngineError(EngineError::General, QStringLiteral("A transaction covers at most ten tables."));
    m_tables = tables;
    m_db = Engine::openConnection(tables.first()->path());
    m_schemas.append(QStringLiteral("main"));
    try {
        for (int i = 1; i < tables.size(); ++i) {
            const QString schema = QStringLiteral("t%1").arg(i);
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
            m_schemas.append(schema);
        }
        const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(m_db, rc, tables.first()->fileName());
    } catch (...) {
        Engine::closeConnection(m_db);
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
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        EngineError e = sqliteError(m_db, rc, m_tables.first()->fileName());
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_done = false;
        rollback();
        throw e;
    }
    for (const auto& t : m_tables)
        t->unroute();
    m_engine.forgetConnection(m_db);
    Engine::closeConnection(m_db);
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
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const auto& t : m_tables)
        t->unroute();
    m_engine.forgetConnection(m_db);
    Engine::closeConnection(m_db);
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
    return name(m_engine.table(location, fileName));
}

void Transaction::exec(const QString& sql, const QVariantList& params)
{
    query(sql, params, {});
}

void Transaction::query(const QString& sql, const QVariantList& params,
                        const std::function<bool(sqlite3_stmt*)>& row)
{
    sqlite3_stmt* st = m_engine.prepare(m_db, sql);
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

int Transaction::changes() const
{
    return sqlite3_changes(m_db);
}

} // namespace dv
