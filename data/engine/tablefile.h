#pragma once

#include "data/engine/errors.h"
#include "data/engine/fielddef.h"
#include "data/engine/serverconnection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace dv {

class Engine;
class RowReader;
class ServerConnection;

// One table file on disk, shared by every view of the process that opens it. It owns the file's own
// connection; while a transaction covers the file, its statements run on the transaction's connection
// instead, so every view sees the transaction's changes.
class TableFile {
public:
    TableFile(Engine& engine, QString path);
    // A table on the engine's PostgreSQL server (schema = location unless named, table = file name in lower
    // case), described by the server's table catalog.
    TableFile(Engine& engine, ServerConnection& server, QString location, QString fileName, QString schema = {});
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const QString& path() const { return m_path; }
    QString fileName() const;
    const QList<FieldDef>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;
    const QStringList& primaryKey() const { return m_primaryKey; }
    const QList<IndexDef>& indexes() const { return m_indexes; }
    const IndexDef* indexByName(const QString& name) const;
    QString autoIncColumn() const { return m_autoInc; }

    // Bumped by every change of the rows; views and caches compare it to know they are stale.
    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }

    // The quoted table name as statements must write it now (schema-qualified inside a transaction).
    QString qualifiedName() const;
    sqlite3* connection() const;

    // Runs one statement; the callback gets each result row. Statements are prepared once per
    // connection and reset after use, so no read stays open between calls.
    void exec(const QString& sql, const QVariantList& params = {},
              const std::function<bool(sqlite3_stmt*)>& row = {});
    qint64 lastInsertRowId() const;
    // Runs one statement on either back end; the callback reads each result row.
    void query(const QString& sql, const QVariantList& params, const std::function<bool(const RowReader&)>& row);
    // Reads whole rows of a statement that selects `rowid` and then every column of the table in order:
    // each row's rowid and its values as the column types read them (no call per value).
    void readRecords(const QString& sql, const QVariantList& params,
                     const std::function<void(qint64 rowid, QVector<QVariant>& values)>& row);
    // Rows changed by the last statement of query() or exec().
    int changes() const;
    // Whether a unit covers the table now, so that no other program can change its rows meanwhile.
    bool inTransaction() const { return m_server ? m_server->inTransaction() : m_txDb != nullptr; }
    bool isServer() const { return m_server != nullptr; }
    const QString& location() const { return m_location; }

    // Process-wide advisory lock held while views are open: shared for ordinary views, exclusive
    // for exclusive views. Another process's exclusive holder refuses us at once. On a seat of several,
    // a view of a shared table holds it shared even when exclusive: a window left open at one seat must
    // not keep every other seat out of the saved orders or the stock (the server guards them row by
    // row: units are transactions, a stale edit is refused).
    void acquire(bool exclusive);
    void release(bool exclusive);
    // Exclusive access for a moment (emptying a table): refused while another process has it open.
    void withExclusive(const std::function<void()>& fn);

    void reloadSchema();

    // Transaction routing (used by Transaction only).
    void routeTo(sqlite3* db, const QString& schema);
    void unroute();

private:
    void openConnection();
    void applyLock();
    void hold(bool exclusive);
    void unhold(bool exclusive);
    void updateQualifiedName();

    Engine& m_engine;
    QString m_path;
    sqlite3* m_db = nullptr;
    sqlite3* m_txDb = nullptr;
    QString m_txSchema;
    QString m_sqlName;
    QString m_qualified;
    QList<FieldDef> m_columns;
    QStringList m_primaryKey;
    QList<IndexDef> m_indexes;
    QString m_autoInc;
    quint64 m_generation = 1;
    int m_lockFd = -1;
    int m_exclusiveHolders = 0;
    int m_sharedHolders = 0;
    int m_heldMode = 0; // 0 none, 1 shared, 2 exclusive
    ServerConnection* m_server = nullptr;
    QString m_location;
    QString m_schema;     // the server's schema holding the table
    bool m_sharedAmongSeats = false; // a shared table of a numbered seat
    QString m_serverFile; // the file name as created
    QString m_rowidExpr = QStringLiteral("rowid");
    qint64 m_lastRowId = 0;
    int m_changes = 0;
};

// Binds a QVariant to a statement parameter (1-based) and reads a column as a QVariant of the field type.
void bindVariant(sqlite3_stmt* st, int index, const QVariant& v);
QVariant columnVariant(sqlite3_stmt* st, int col, FieldType type);
// A column as SQLite writes it as text (empty when null).
QString columnText(sqlite3_stmt* st, int col);

// A result row of a file's statement, read through the same interface as the server's rows.
class SqliteRow : public RowReader {
public:
    explicit SqliteRow(sqlite3_stmt* st) : m_st(st) {}
    qint64 int64(int col) const override;
    QVariant value(int col, FieldType type) const override;
    bool isNull(int col) const override;
    QString text(int col) const override;

private:
    sqlite3_stmt* m_st;
};
QString quoteIdent(const QString& name);
EngineError sqliteError(sqlite3* db, int rc, const QString& what);

} // namespace dv
