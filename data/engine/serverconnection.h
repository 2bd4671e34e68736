#pragma once

#include "data/engine/errors.h"
#include "data/engine/fielddef.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace dv {

class RowReader;

// The one connection of an engine to its PostgreSQL server (libpq). Statements are written as the
// engine writes them for its files (`?` parameters, `rowid`, `COLLATE NOCASE`) and turned into the
// server's dialect here. The password, if the server wants one, comes from libpq's own password file.
class ServerConnection {
public:
    explicit ServerConnection(const QString& uri);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Runs one statement (already in the server's dialect); each result row goes to `row` (false stops).
    // The whole result comes in one round trip. Returns the number of rows the statement changed.
    int exec(const QString& sql, const QVariantList& params = {},
             const std::function<bool(const RowReader&)>& row = {}, const QString& what = QString());
    // The engine's statement in the server's dialect; `rowid` stands for `rowidExpr`. Bare names that are
    // columns of `columns` (lower-case name -> quoted name as created) are written as created, so a
    // statement may name columns without quotes and in any case, as the files take them.
    // `byQualifier` gives the columns of a table by the alias or quoted table name (lower case) that
    // qualifies a name ("a.BSNR"), for tables of one statement that write a column in different case.
    static QString translate(const QString& sql, const QString& rowidExpr = QStringLiteral("rowid"),
                             const QHash<QString, QString>* columns = nullptr,
                             const QHash<QString, QHash<QString, QString>>* byQualifier = nullptr);

    // Sends rows into a table through COPY (`sql` is the `COPY ... FROM STDIN` statement): `chunks` hold
    // the rows in COPY's text format (tab between values, `\N` for null, a line per row), so no value is
    // ever part of a statement's text. Returns the number of rows taken.
    int copyIn(const QString& sql, const std::vector<QByteArray>& chunks, const QString& what = QString());
    // A value (not null: that is `\N`) in COPY's text format, appended to `out`: backslash, tab, newline
    // and carriage return escaped.
    static void appendCopyText(QByteArray& out, const QByteArray& value);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTx; }

    // Session advisory locks keyed by a name: shared or exclusive, refused at once when another
    // connection holds a conflicting one.
    bool tryLock(const QString& key, bool exclusive);
    void unlock(const QString& key, bool exclusive);

    EngineError error(const PGresult* res, const QString& what) const;

private:
    PGresult* guardedExec(const QByteArray& sql, const std::vector<const char*>& values);

    PGconn* m_conn = nullptr;
    bool m_inTx = false;
};

// The quoted, schema-qualified name of a table on the server: the location is the schema and the file
// name in lower case the table.
QString serverTableName(const QString& location, const QString& fileName);
// Creates the server's catalog of table definitions when it is missing.
void ensureServerCatalog(ServerConnection& server);
// The catalog entry of a table: its fields, primary key, auto-increment field and indexes.
QString serverCatalogEntry(const TableDef& def);
struct ServerTableSchema {
    QList<FieldDef> columns;
    QStringList primaryKey;
    QString autoInc;
    QList<IndexDef> indexes;
};
ServerTableSchema parseServerCatalogEntry(const QString& entry);
QString serverCatalogAddIndex(const QString& entry, const IndexDef& index);

// One result row of either back end, read by column (0-based) as the field types read them.
class RowReader {
public:
    virtual ~RowReader() = default;
    virtual qint64 int64(int col) const = 0;
    virtual QVariant value(int col, FieldType type) const = 0;
    virtual bool isNull(int col) const = 0;
    // The value as text (a number in its usual decimal form); empty when null.
    virtual QString text(int col) const { return value(col, FieldType::Text).toString(); }
    double number(int col) const { return value(col, FieldType::Number).toDouble(); }
};

// Lower-case column name -> quoted name as created, for ServerConnection::translate.
void addColumnNames(QHash<QString, QString>& names, const QList<FieldDef>& columns);
// The aliases a statement gives its tables (`"schema"."table" a` or `... AS a`), each with its columns,
// and each table's own quoted name, for ServerConnection::translate.
void addQualifiers(QHash<QString, QHash<QString, QString>>& byQualifier, const QString& sql,
                   const QString& qualifiedName, const QList<FieldDef>& columns);

} // namespace dv
