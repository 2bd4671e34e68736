#pragma once

#include "data/engine/errors.h"
#include "data/engine/fielddef.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace dv {

class RowReader;
class ServerConnection;
class TableFile;
class Transaction;

// The table engine: one SQLite database file per table, lying in the folder of its named location.
// Table file names are compared without case. Only this library talks to SQLite.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Named locations ("diploma", "preis", "data") and their folders.
    void setLocation(const QString& name, const QString& folder);
    QString locationFolder(const QString& name) const; // throws when unknown
    bool hasLocation(const QString& name) const;

    // The path of an existing file named `fileName` in `folder`, matched without case; empty if none.
    static QString findFile(const QString& folder, const QString& fileName);
    QString tablePath(const QString& location, const QString& fileName) const;
    bool tableExists(const QString& location, const QString& fileName) const;

    // The shared table object of a file (opened on first use). Throws TableMissing when absent.
    std::shared_ptr<TableFile> table(const QString& location, const QString& fileName);
    std::shared_ptr<TableFile> tableAt(const QString& path);

    // Creates the table file from its definition; an existing file is replaced only when asked.
    void createTable(const QString& location, const TableDef& def, bool replace = false);
    void createTableAt(const QString& folder, const TableDef& def, bool replace = false);
    // Deletes a table file (and its lock file); a missing file is no error.
    void deleteTable(const QString& location, const QString& fileName);
    // Deletes every row; needs exclusive access to the file.
    void emptyTable(const QString& location, const QString& fileName);
    // Adds an index under a name (primary: unique, and the table's natural order).
    void addIndex(const QString& location, const QString& fileName, const IndexDef& index);

    // Closes the shared objects of files no view holds any longer (before copying files around).
    void releaseUnused();
    // Closes a file's shared object if nothing holds it; returns false when it is still in use.
    bool closeTable(const QString& path);

    // Files that are not SQLite databases (a Paradox table of an old installation or a delivery) are
    // handed to this converter, which must turn the file into a table of ours in place.
    void setForeignTableConverter(std::function<void(const QString& path)> converter);

    // Rows of other tables that block deleting a row of this table (matched by file name, without case).
    void setDependents(const QString& fileName, const QList<Dependency>& dependents);
    QList<Dependency> dependents(const QString& fileName) const;

    // Tables on a PostgreSQL server (a libpq connection URI; a password comes from libpq's password file):
    // the tables `onServer` chooses (every table when it is empty) live there, the others stay files.
    // Throws when the server cannot be reached.
    void setServer(const QString& uri,
                   std::function<bool(const QString& location, const QString& fileName)> onServer = {});
    ServerConnection* server() const { return m_server.get(); }
    bool isServerTable(const QString& location, const QString& fileName) const;
    // One seat of several on the server: the tables `ownBySeat` picks are kept on the server too, but in
    // schemas of this seat alone ("seat<N>_<location>"), so no other seat sees them and a unit over them
    // and the shared tables is one server transaction. Seat 0 is no seat.
    void setSeat(int seat, std::function<bool(const QString& location, const QString& fileName)> ownBySeat);
    int seat() const { return m_seat; }
    // The server's schema that holds a table: its location's (a location in the folder of "diploma" is
    // "diploma"), or the seat's own.
    QString serverSchema(const QString& location, const QString& fileName) const;
    static QString seatSchema(int seat, const QString& location);

    // The active transaction, if any.
    Transaction* activeTransaction() const { return m_tx; }

    // Statement cache shared by every table file, keyed by connection and SQL text.
    // The connection's prepared statement of `sql`, prepared on first use; `fresh` tells whether it was.
    sqlite3_stmt* prepare(sqlite3* db, const QString& sql, bool* fresh = nullptr);
    void forgetConnection(sqlite3* db);
    static sqlite3* openConnection(const QString& path);
    static void closeConnection(sqlite3* db);

private:
    friend class Transaction;
    QHash<QString, QString> m_locations;
    QHash<QString, QList<Dependency>> m_dependents;
    QHash<QString, std::weak_ptr<TableFile>> m_tables; // by canonical lower-case path
    QHash<QString, std::shared_ptr<TableFile>> m_keepAlive;
    QHash<sqlite3*, QHash<QString, sqlite3_stmt*>> m_statements;
    std::function<void(const QString&)> m_converter;
    Transaction* m_tx = nullptr;
    std::unique_ptr<ServerConnection> m_server;
    std::function<bool(const QString&, const QString&)> m_onServer;
    int m_seat = 0;
    std::function<bool(const QString&, const QString&)> m_ownBySeat;
    QHash<QString, std::weak_ptr<TableFile>> m_serverTables; // by "location/file" in lower case
    std::shared_ptr<TableFile> serverTable(const QString& location, const QString& fileName);
    bool serverTableExists(const QString& location, const QString& fileName) const;
    void createServerTable(const QString& location, const TableDef& def, bool replace);
    void deleteServerTable(const QString& location, const QString& fileName);
    void addServerIndex(const QString& location, const QString& fileName, const IndexDef& index);
};

// One unit of work over several table files, atomic across them: the files are attached to one
// connection (rollback journal, so the commit of several files is atomic through SQLite's super-journal).
// Views of the covered files run their statements on this connection while it lives. A transaction over
// files that an active one already covers joins it. Not committed means rolled back.
class Transaction {
public:
    struct Table {
        QString location;
        QString fileName;
    };
    Transaction(Engine& engine, const QList<Table>& tables);
    Transaction(Engine& engine, const QList<std::shared_ptr<TableFile>>& tables);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

    // The schema-qualified, quoted name of a covered table, for set-based statements.
    QString name(const QString& location, const QString& fileName) const;
    QString name(const std::shared_ptr<TableFile>& table) const;
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement on either back end; the callback reads each result row.
    void rows(const QString& sql, const QVariantList& params, const std::function<bool(const RowReader&)>& row);
    void query(const QString& sql, const QVariantList& params, const std::function<bool(sqlite3_stmt*)>& row);
    int changes() const;
    // Takes the next number of a covered table's auto-increment field for a row the caller then inserts
    // with it. On the server the field's own sequence gives it (never the same number twice, whichever
    // seats take numbers at once; a unit rolled back leaves a gap); on files it is the number the file
    // would give an inserted row (one above the highest ever given), and the unit's write lock keeps
    // another process from taking it meanwhile.
    qint64 nextNumber(const QString& location, const QString& fileName);

private:
    void begin(const QList<std::shared_ptr<TableFile>>& tables);
    void touchAll();

    Engine& m_engine;
    QList<std::shared_ptr<TableFile>> m_tables;
    // the tables as the unit was asked for them, each with the file it found: a name asked again (each
    // statement asks for its tables' names) is answered without looking for the file anew
    QList<std::pair<Table, std::shared_ptr<TableFile>>> m_asked;
    QStringList m_schemas;
    sqlite3* m_db = nullptr;
    bool m_joined = false;
    bool m_done = false;
    ServerConnection* m_server = nullptr; // a unit of the server's tables: one server transaction
    int m_serverChanges = 0;
};

} // namespace dv
