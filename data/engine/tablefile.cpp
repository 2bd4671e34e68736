#include "data/engine/tablefile.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"

#include <QDate>
#include <QFileInfo>
#include <QStringEncoder>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dv {

// Embedded quotes are doubled before wrapping, so `a"b` becomes `"a""b"` and the result is always
// a single identifier.
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Takes the extended code from the connection when one is given, otherwise `rc` itself. The first
// switch matches exact extended constraint codes; the second switch uses only the primary code.
EngineError sqliteError(sqlite3* db, int rc, const QString& what)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (ext) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return EngineError(EngineError::KeyViolation, QStringLiteral("Key violation."));
    case SQLITE_CONSTRAINT_NOTNULL: {
        // "NOT NULL constraint failed: table.column"
        const QString field = msg.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char('.'), -1);
        return EngineError(EngineError::RequiredMissing,
                           field.isEmpty() ? QStringLiteral("Field value required.")
                                           : QStringLiteral("Field '%1' must have a value (%2).").arg(field, what));
    }
    default:
        break;
    }
    // The low byte of an extended code is its primary code, so for example any SQLITE_BUSY_*
    // variant lands on SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineError(EngineError::TableBusy,
                           QStringLiteral("%1: the table is in use by another program.").arg(what));
    case SQLITE_FULL:
        return EngineError(EngineError::General, QStringLiteral("%1: the disk is full.").arg(what));
    case SQLITE_IOERR:
        // a write refused by the system (a file-size limit: EFBIG) stops the operation as a full disk
        // does, and is told the same way
        if (ext == SQLITE_IOERR_WRITE || ext == SQLITE_IOERR_TRUNCATE || ext == SQLITE_IOERR_FSYNC)
            return EngineError(EngineError::General,
                               QStringLiteral("%1: the disk is full (or a file-size limit is reached).").arg(what));
        return EngineError(EngineError::General, QStringLiteral("%1: %2").arg(what, msg));
    case SQLITE_READONLY:
        return EngineError(EngineError::General, QStringLiteral("%1: the table is read-only.").arg(what));
    default:
        return EngineError(EngineError::General, QStringLiteral("%1: %2").arg(what, msg));
    }
}

// Text is bound as UTF-8 made in one buffer kept for the thread (SQLite copies it): a bulk insert binds a
// dozen texts a row, and a fresh buffer for each would be one more allocation and release for every one.
static void bindText(sqlite3_stmt* st, int i, QStringView text)
{
    // The Stateless flag keeps the encoder from carrying partial characters from one text into the
    // next. The buffer only ever grows, to at least 256 bytes.
    thread_local QByteArray utf8;
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is the worst-case byte count for this many UTF-16 units, so appendToBuffer can
    // never write past the buffer.
    const qsizetype room = encoder.requiredSpace(text.size());
    if (utf8.size() < room)
        utf8.resize(std::max<qsizetype>(room, 256));
    const char* end = encoder.appendToBuffer(utf8.data(), text);
    // The length is measured from the end pointer, not from the buffer size, which holds bytes
    // left from earlier longer texts. SQLITE_TRANSIENT makes SQLite copy the bytes before the next
    // call reuses the buffer.
    sqlite3_bind_text(st, i, utf8.constData(), int(end - utf8.constData()), SQLITE_TRANSIENT);
}

// Maps a QVariant onto SQLite storage classes. Invalid and null variants both bind NULL, every
// integer type binds as a 64-bit integer, dates bind as ISO `yyyy-MM-dd` text, and anything else
// binds as its toString text.
void bindVariant(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QDate: {
        const QByteArray s = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString:
        // The QString is read in place through constData, so no copy is made of it before
        // encoding.
        bindText(st, i, *static_cast<const QString*>(v.constData()));
        break;
    default:
        bindText(st, i, v.toString());
        break;
    }
}

// Reads a column as the requested field type, whatever storage class SQLite holds it in. NULL
// always gives an invalid QVariant.
QVariant columnVariant(sqlite3_stmt* st, int col, FieldType type)
{
    const int t = sqlite3_column_type(st, col);
    if (t == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::AutoInc:
        if (t == SQLITE_TEXT)
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))).toInt();
        return int(sqlite3_column_int64(st, col));
    case FieldType::Number:
        return sqlite3_column_double(st, col);
    case FieldType::Logical:
        if (t == SQLITE_TEXT) {
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
            // Only `true` in any case, or exactly `1`, reads as true; any other text is false.
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
        }
        return sqlite3_column_int64(st, col) != 0;
    case FieldType::Date: {
        if (t == SQLITE_TEXT)
            return QDate::fromString(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))), Qt::ISODate);
        // a day number as spreadsheets count them
        return QDate(1899, 12, 30).addDays(qint64(sqlite3_column_double(st, col)));
    }
    case FieldType::Text:
    default:
        if (t == SQLITE_INTEGER)
            return QString::number(sqlite3_column_int64(st, col));
        if (t == SQLITE_FLOAT)
            return QString::number(sqlite3_column_double(st, col), 'g', QLocale::FloatingPointShortest);
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    }
}

// A NULL column gives a null pointer and so a null QString. The byte count is used so that text
// with embedded zero bytes is kept whole.
QString columnText(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// AutoInc maps to plain INTEGER like Integer; reloadSchema recognises auto-increment only from the
// AUTOINCREMENT word in the table's CREATE statement.
QString fieldTypeSqlName(FieldType t)
{
    switch (t) {
    case FieldType::Text: return QStringLiteral("TEXT");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Short: return QStringLiteral("SMALLINT");
    case FieldType::Number: return QStringLiteral("REAL");
    case FieldType::Logical: return QStringLiteral("BOOLEAN");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::AutoInc: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

// The declared type is matched by prefix after upper-casing: `INTEGER` matches INT, `NUMERIC`
// matches NUM, and anything unmatched stays Text.
static FieldDef columnFromDecl(const QString& name, const QString& declType)
{
    const QString t = declType.trimmed().toUpper();
    FieldDef f(name, FieldType::Text);
    if (t.startsWith(QLatin1String("SMALLINT")))
        f.type = FieldType::Short;
    else if (t.startsWith(QLatin1String("INT")) || t.startsWith(QLatin1String("BIGINT")))
        f.type = FieldType::Integer;
    else if (t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("DOUBLE")) ||
             t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("NUM")) ||
             t.startsWith(QLatin1String("DECIMAL")))
        f.type = FieldType::Number;
    else if (t.startsWith(QLatin1String("BOOL")))
        f.type = FieldType::Logical;
    else if (t.startsWith(QLatin1String("DATE")))
        f.type = FieldType::Date;
    // the width: the first "(digits)" of the declared type (read by hand: the start needs no pattern
    // library for the dozen tables it opens)
    if (f.type == FieldType::Text) {
        // Each `(` is tried in turn until one is followed by digits and then `)`. For
        // `VARCHAR(40)`, open is 7, the digit scan stops at 10 on `)`, and mid(8, 2) gives width
        // 40.
        for (qsizetype open = t.indexOf(QLatin1Char('(')); open >= 0; open = t.indexOf(QLatin1Char('('), open + 1)) {
            qsizetype end = open + 1;
            while (end < t.size() && t.at(end).isDigit())
                ++end;
            if (end > open + 1 && end < t.size() && t.at(end) == QLatin1Char(')')) {
                f.width = t.mid(open + 1, end - open - 1).toInt();
                break;
            }
        }
    }
    return f;
}

TableFile::TableFile(Engine& engine, QString path) : m_engine(engine), m_path(std::move(path))
{
    // The schema is read through the new connection, so an unreadable file or a file without a
    // table throws from the constructor.
    openConnection();
}

TableFile::TableFile(Engine& engine, ServerConnection& server, QString location, QString fileName, QString schema)
    : m_engine(engine), m_server(&server), m_location(location.toLower()),
      m_schema(schema.isEmpty() ? m_location : schema.toLower()), m_serverFile(fileName)
{
    // This label is used in messages and also as the server advisory-lock key, so every TableFile
    // naming the same schema and file shares one lock.
    m_path = QStringLiteral("server:%1/%2").arg(m_schema, m_serverFile);
    // True for a seat above 0 whose schema does not start with what Engine::seatSchema returns for
    // that seat and an empty name. In that case acquire and release turn exclusive requests into
    // shared ones.
    m_sharedAmongSeats = engine.seat() > 0 && !m_schema.startsWith(Engine::seatSchema(engine.seat(), QString()));
    reloadSchema();
}

// Each SqliteRow reads whatever row the statement's latest step produced, so it is valid only
// inside the row callback.
qint64 SqliteRow::int64(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

QVariant SqliteRow::value(int col, FieldType type) const
{
    return columnVariant(m_st, col, type);
}

bool SqliteRow::isNull(int col) const
{
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

QString SqliteRow::text(int col) const
{
    return columnText(m_st, col);
}

void TableFile::query(const QString& sql, const QVariantList& params,
                      const std::function<bool(const RowReader&)>& row)
{
    // On SQLite the changed-row count is read from the connection that ran the statement, which
    // may be a routed one.
    if (!m_server) {
        if (row)
            exec(sql, params, [&](sqlite3_stmt* st) { return row(SqliteRow(st)); });
        else
            exec(sql, params);
        m_changes = sqlite3_changes(connection());
        return;
    }
    QHash<QString, QString> names;
    addColumnNames(names, m_columns);
    // The column map lets statements name columns unquoted and in any case, and they still reach
    // the columns as created on the server.
    QString q = ServerConnection::translate(sql, m_rowidExpr, &names);
    // A plain INSERT gets a RETURNING clause so lastInsertRowId has a value on the server. It is
    // skipped when the caller already asks for rows or RETURNING is present.
    const bool insert = q.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) &&
                        !q.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive) && !row;
    if (insert) {
        q += QStringLiteral(" RETURNING ") + m_rowidExpr;
        m_changes = m_server->exec(q, params, [&](const RowReader& r) {
            m_lastRowId = r.int64(0);
            // Only the first returned row is needed; returning false stops the reading.
            return false;
        }, fileName());
        return;
    }
    m_changes = m_server->exec(q, params, row, fileName());
}

// The SELECT must return the row id in column 0 and then every column in m_columns order, because
// column c + 1 is read with the type of m_columns[c].
void TableFile::readRecords(const QString& sql, const QVariantList& params,
                            const std::function<void(qint64 rowid, QVector<QVariant>& values)>& row)
{
    const int ncols = int(m_columns.size());
    QVector<QVariant> values; // the callback may take the values away
    if (!m_server) {
        exec(sql, params, [&](sqlite3_stmt* st) {
            // The vector is resized on each row because the callback may have moved its contents
            // out, leaving it empty.
            values.resize(ncols);
            for (int c = 0; c < ncols; ++c)
                values[c] = columnVariant(st, c + 1, m_columns[c].type);
            row(sqlite3_column_int64(st, 0), values);
            return true;
        });
        m_changes = sqlite3_changes(connection());
        return;
    }
    query(sql, params, [&](const RowReader& r) {
        values.resize(ncols);
        for (int c = 0; c < ncols; ++c)
            values[c] = r.value(c + 1, m_columns[c].type);
        row(r.int64(0), values);
        return true;
    });
}

int TableFile::changes() const
{
    return m_changes;
}

TableFile::~TableFile()
{
    // 1 stands for a shared lock and 2 for an exclusive one; the same key and mode that were taken
    // are given back.
    if (m_server && m_heldMode != 0) {
        try {
            m_server->unlock(m_path, m_heldMode == 2);
        } catch (const EngineError&) {
            // the connection is gone: so is the lock
        }
    }
    if (m_lockFd >= 0) {
        ::flock(m_lockFd, LOCK_UN);
        ::close(m_lockFd);
    }
    if (m_db) {
        // The engine is told to forget the handle before it is closed.
        m_engine.forgetConnection(m_db);
        Engine::closeConnection(m_db);
    }
}

QString TableFile::fileName() const
{
    // For a server table the label `server:schema/file` also yields just the file name.
    return QFileInfo(m_path).fileName();
}

void TableFile::openConnection()
{
    m_db = Engine::openConnection(m_path);
    reloadSchema();
}

void TableFile::reloadSchema()
{
    // The catalog row is looked up by schema and lower-cased file name; no row, or an empty
    // definition, means the table does not exist.
    if (m_server) {
        QString entry;
        m_server->exec(QStringLiteral("SELECT definition FROM public.dv_catalog WHERE location = $1 AND file = $2"),
                       {m_schema, m_serverFile.toLower()}, [&](const RowReader& r) {
                           entry = r.value(0, FieldType::Text).toString();
                           return false;
                       });
        if (entry.isEmpty())
            throw EngineError(EngineError::TableMissing, QStringLiteral("Table does not exist: %1").arg(m_path));
        ServerTableSchema schema = parseServerCatalogEntry(entry);
        m_columns = schema.columns;
        m_primaryKey = schema.primaryKey;
        m_autoInc = schema.autoInc;
        m_indexes = schema.indexes;
        // Without an auto-increment field the literal `rowid` is what statements keep on the
        // server.
        m_rowidExpr = m_autoInc.isEmpty() ? QStringLiteral("rowid") : quoteIdent(m_autoInc);
        m_qualified = serverTableName(m_schema, m_serverFile);
        return;
    }
    sqlite3* db = m_db;
    // Everything is cleared first so that a second reload on the same object does not pile up
    // columns or indexes.
    m_columns.clear();
    m_primaryKey.clear();
    m_indexes.clear();
    m_autoInc.clear();
    m_sqlName.clear();
    QString createSql;
    {
        sqlite3_stmt* st = nullptr;
        // A table file holds one table: the first non-internal table in creation order is taken.
        // The ESCAPE makes `_` a literal character, so only names starting with `sqlite_` are
        // skipped.
        int rc = sqlite3_prepare_v2(db,
                                    "SELECT name, sql FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                    "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid LIMIT 1",
                                    -1, &st, nullptr);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc, fileName());
        if (sqlite3_step(st) == SQLITE_ROW) {
            m_sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            createSql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
    }
    if (m_sqlName.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("%1 is not a table file.").arg(m_path));
    updateQualifiedName();

    auto pragmaRows = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& fn) {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw sqliteError(db, sqlite3_errcode(db), fileName());
        while (sqlite3_step(st) == SQLITE_ROW)
            fn(st);
        sqlite3_finalize(st);
    };
    QList<QPair<int, QString>> pk;
    pragmaRows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(m_sqlName)), [&](sqlite3_stmt* st) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        FieldDef f = columnFromDecl(name, type);
        f.required = sqlite3_column_int(st, 3) != 0;
        const int pkPos = sqlite3_column_int(st, 5);
        if (pkPos > 0)
            pk.append({pkPos, name});
        m_columns.append(f);
    });
    // Column 5 of table_info is the position within the primary key, so sorting puts the key
    // fields in key order.
    std::sort(pk.begin(), pk.end());
    for (const auto& p : pk)
        m_primaryKey.append(p.second);
    // Only a single-field key can be auto-increment, and it is found by the AUTOINCREMENT word in
    // the CREATE text. columnIndex always finds it, since the name came from table_info.
    if (m_primaryKey.size() == 1 && createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        m_autoInc = m_primaryKey.first();
        m_columns[columnIndex(m_autoInc)].type = FieldType::AutoInc;
    }
    QList<QPair<QString, bool>> idx;
    pragmaRows(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(m_sqlName)), [&](sqlite3_stmt* st) {
        idx.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                    sqlite3_column_int(st, 2) != 0});
    });
    for (const auto& [name, unique] : idx) {
        IndexDef d;
        d.name = name.startsWith(QLatin1String("sqlite_autoindex")) ? QString() : name;
        // index_xinfo columns: 2 is the name, 4 the collation and 5 the key flag. A NOCASE
        // collation on any key field marks the whole index case-insensitive.
        pragmaRows(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdent(name)), [&](sqlite3_stmt* st) {
            if (sqlite3_column_int(st, 5) == 0) // auxiliary column (rowid)
                return;
            d.fields.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
            const char* coll = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            if (coll && qstricmp(coll, "NOCASE") == 0)
                d.caseInsensitive = true;
        });
        // An automatic index that repeats the primary key is dropped, but an automatic index for a
        // UNIQUE constraint is kept without a name.
        if (name.startsWith(QLatin1String("sqlite_autoindex")) && d.fields == m_primaryKey)
            continue; // the PRIMARY KEY itself
        // With no declared primary key, the first unique index in index_list order becomes the
        // key.
        if (unique && m_primaryKey.isEmpty()) {
            d.primary = true;
            m_primaryKey = d.fields;
        }
        // Indexes named `ix_` are left unnamed, so indexByName never returns them.
        if (d.name.startsWith(QLatin1String("ix_")))
            d.name.clear(); // selected by its fields only
        m_indexes.append(d);
    }
}

// Case-insensitive linear search that returns the first match, or -1 when no column has that name.
int TableFile::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Unnamed indexes (automatic ones and `ix_` ones) are never matched, even by an empty name.
const IndexDef* TableFile::indexByName(const QString& name) const
{
    for (const auto& i : m_indexes)
        if (!i.name.isEmpty() && i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QString TableFile::qualifiedName() const
{
    return m_qualified;
}

void TableFile::updateQualifiedName()
{
    // For the server the name is fixed by reloadSchema and is not affected by routing.
    if (m_server)
        return;
    // While routed with a schema, statements must name the table as `"schema"."table"` on the
    // other connection; otherwise the bare name is used.
    m_qualified = m_txDb && !m_txSchema.isEmpty() ? quoteIdent(m_txSchema) + QLatin1Char('.') + quoteIdent(m_sqlName)
                                                  : quoteIdent(m_sqlName);
}

sqlite3* TableFile::connection() const
{
    // A routed connection takes precedence over the file's own for every statement, change count
    // and last row id.
    return m_txDb ? m_txDb : m_db;
}

void TableFile::routeTo(sqlite3* db, const QString& schema)
{
    m_txDb = db;
    m_txSchema = schema;
    updateQualifiedName();
}

void TableFile::unroute()
{
    m_txDb = nullptr;
    m_txSchema.clear();
    updateQualifiedName();
}

void TableFile::exec(const QString& sql, const QVariantList& params, const std::function<bool(sqlite3_stmt*)>& row)
{
    if (m_server) {
        // On the server only statements without a row callback can run here, and they go through
        // query for translation.
        if (row)
            throw EngineError(EngineError::General,
                              QStringLiteral("%1: this reading is not available on the server yet.").arg(m_path));
        query(sql, params, {});
        return;
    }
    sqlite3* db = connection();
    sqlite3_stmt* st = m_engine.prepare(db, sql);
    for (int i = 0; i < params.size(); ++i)
        bindVariant(st, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A callback that returns false ends the reading early and counts as success.
        if (row && !row(st)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        // The error is built before reset, because the connection's message reflects its most
        // recent call. Reset and clear_bindings also run on failure, so the prepared statement
        // stays usable for the next call.
        EngineError err = sqliteError(db, rc, fileName());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        throw err;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

qint64 TableFile::lastInsertRowId() const
{
    // This value is set only by the RETURNING clause that query adds to plain INSERTs.
    if (m_server)
        return m_lastRowId;
    return sqlite3_last_insert_rowid(connection());
}

void TableFile::applyLock()
{
    // The strongest level with any holder wins. For example, one exclusive and two shared holders
    // give 2; releasing the exclusive one gives 1, a downgrade.
    const int want = m_exclusiveHolders > 0 ? 2 : (m_sharedHolders > 0 ? 1 : 0);
    if (want == m_heldMode)
        return;
    if (m_server) {
        // advisory locks of the server: another seat's exclusive view refuses us as another program's
        // lock file does
        const auto refuse = [&] {
            return EngineError(EngineError::TableBusy,
                               QStringLiteral("The table %1 is opened exclusively by another program.").arg(m_path));
        };
        // m_heldMode changes only after the server call succeeds, so a refused lock leaves the
        // recorded mode unchanged.
        if (want == 0) {
            m_server->unlock(m_path, m_heldMode == 2);
        } else if (m_heldMode == 0) {
            if (!m_server->tryLock(m_path, want == 2))
                throw refuse();
        } else {
            // changing mode: the new lock is taken before the old one is given up (a session's own locks
            // never conflict with each other)
            if (!m_server->tryLock(m_path, want == 2))
                throw refuse();
            m_server->unlock(m_path, m_heldMode == 2);
        }
        m_heldMode = want;
        return;
    }
    if (m_lockFd < 0) {
        // The lock file sits next to the table. When it cannot be created, an existing one is
        // opened read-only, which still allows flock.
        const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral(".lck"));
        m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_lockFd < 0)
            m_lockFd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
        if (m_lockFd < 0) { // read-only folder without a lock file: nobody can change the table anyway
            m_heldMode = want;
            return;
        }
    }
    const int op = want == 2 ? LOCK_EX : (want == 1 ? LOCK_SH : LOCK_UN);
    // LOCK_NB makes a conflicting lock fail at once instead of waiting. flock on the same
    // descriptor converts the mode in place, and LOCK_UN gives it up.
    if (::flock(m_lockFd, op | LOCK_NB) != 0)
        throw EngineError(EngineError::TableBusy,
                          QStringLiteral("The table %1 is opened exclusively by another program.").arg(m_path));
    m_heldMode = want;
}

void TableFile::acquire(bool exclusive)
{
    // When the table is shared among seats, an exclusive request is counted as a shared hold.
    hold(exclusive && !m_sharedAmongSeats);
}

void TableFile::release(bool exclusive)
{
    unhold(exclusive && !m_sharedAmongSeats);
}

void TableFile::hold(bool exclusive)
{
    (exclusive ? m_exclusiveHolders : m_sharedHolders)++;
    try {
        applyLock();
    } catch (...) {
        (exclusive ? m_exclusiveHolders : m_sharedHolders)--;
        throw;
    }
}

void TableFile::unhold(bool exclusive)
{
    int& n = exclusive ? m_exclusiveHolders : m_sharedHolders;
    // The count never goes below zero, so an unmatched release does nothing to it.
    if (n > 0)
        --n;
    try {
        applyLock();
    } catch (const EngineError&) {
        // a downgrade cannot be refused; keep what is held
    }
}

// Runs fn under an exclusive hold that is given back on success and on any exception. It uses hold
// directly, so unlike acquire the exclusive request is not turned into a shared one for tables
// shared among seats.
void TableFile::withExclusive(const std::function<void()>& fn)
{
    hold(true);
    try {
        fn();
    } catch (...) {
        unhold(true);
        throw;
    }
    unhold(true);
}

} // namespace dv
