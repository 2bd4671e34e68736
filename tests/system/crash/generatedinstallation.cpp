/*
 * Builds a large test installation by running the installer and then filling its table files with
 * generated rows through one SQLite connection. Connection opens an in-memory database, attaches
 * each table file under a short schema name, insists that each file holds exactly one table, and
 * turns every SQLite error into a Failure exception. create attaches all the files, then runs
 * every insert and update between BEGIN and COMMIT; changeSinceBackup and firstCustomer open their
 * own connections on the same folder later. Each public function catches Failure and reports it as
 * false with error text, or as an empty string.
 */
#include "tests/system/crash/generatedinstallation.h"

#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/paths.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace dv::crash {

namespace {

// Thrown by Connection on any SQLite or lookup error and caught only in the public functions
// below, so the message text reaches `error`.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One in-memory connection with the table files attached; each attach returns the qualified table name.
class Connection {
public:
    Connection() { sqlite3_open(":memory:", &m_db); }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const QString& text)
    {
        // sqlite3_exec hands back an allocated message, which must be released with sqlite3_free
        // after it has been copied into the exception text.
        char* error = nullptr;
        if (sqlite3_exec(m_db, text.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error) + QStringLiteral(": ") + text;
            sqlite3_free(error);
            throw Failure(message.toStdString());
        }
    }
    // Returns the first column of every result row as text, in the order SQLite yields them.
    QStringList column(const QString& text)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, text.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw Failure((QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + text).toStdString());
        QStringList values;
        while (sqlite3_step(st) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        return values;
    }
    QString attach(const QString& folder, const QString& file, const QString& schema)
    {
        // An empty path from Engine::findFile means the file is absent, which is reported before
        // any ATTACH is tried.
        const QString path = Engine::findFile(folder, file);
        if (path.isEmpty())
            throw Failure(QStringLiteral("no %1 in %2").arg(file, folder).toStdString());
        // Single quotes in the path are doubled so it stays one SQL string literal.
        exec(QStringLiteral("ATTACH '%1' AS %2").arg(QString(path).replace(QLatin1Char('\''), QStringLiteral("''")), schema));
        // Each file must hold exactly one user table; zero or two tables throws, because later
        // statements address the file only through the one returned name.
        const QStringList names = column(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'").arg(schema));
        if (names.size() != 1)
            throw Failure(QStringLiteral("%1 holds %2 tables").arg(path).arg(names.size()).toStdString());
        m_names.insert(schema, names.first());
        return QStringLiteral("%1.\"%2\"").arg(schema, names.first());
    }
    // The quoted columns that the tables of two schemas share (by name, without case).
    QString commonColumns(const QString& a, const QString& b)
    {
        // The names come quoted in the spelling of the first schema's table; because the same list
        // is used as both the insert column list and the select list, the positions always match.
        QStringList cols = column(QStringLiteral("SELECT '\"' || x.name || '\"' FROM pragma_table_info('%1', '%2') x "
                                                 "JOIN pragma_table_info('%3', '%4') y ON lower(x.name) = lower(y.name)")
                                      .arg(m_names.value(a), a, m_names.value(b), b));
        return cols.join(QLatin1Char(','));
    }

private:
    sqlite3* m_db = nullptr;
    QHash<QString, QString> m_names;
};

} // namespace

// The installer must succeed first, since the table files it lays down are the ones attached
// below.
bool GeneratedInstallation::create(const QString& programFolder, int parts, QString* error)
{
    if (!Installer::install(programFolder)) {
        *error = QStringLiteral("cannot install in %1").arg(programFolder);
        return false;
    }
    const Paths paths = Locations::forProgramFolder(programFolder).paths();
    try {
        Connection db;
        const QString a = db.attach(paths.data(), QStringLiteral("arlista.db"), QStringLiteral("a"));
        const QString d = db.attach(paths.sub(QStringLiteral("preis")), QStringLiteral("Arlista.db"), QStringLiteral("d"));
        const QString p = db.attach(paths.data(), QStringLiteral("reszosszesit.db"), QStringLiteral("p"));
        const QString o = db.attach(paths.data(), QStringLiteral("osszesit.db"), QStringLiteral("o"));
        const QString k = db.attach(paths.data(), QStringLiteral("keszlet.DB"), QStringLiteral("k"));
        const QString r = db.attach(paths.data(), QStringLiteral("rendeles.db"), QStringLiteral("r"));
        const QString h = db.attach(paths.data(), QStringLiteral("Rkapcs.db"), QStringLiteral("h"));
        const QString v = db.attach(paths.data(), QStringLiteral("vevo.db"), QStringLiteral("v"));
        // If any statement throws, COMMIT is skipped and closing the connection in the destructor
        // rolls back the open transaction.
        db.exec(QStringLiteral("BEGIN"));
        // Numbers 1 to parts, e.g. 1..10 for parts = 10; the seed row 1 is always present, so
        // parts of 0 or less still yields one row.
        db.exec(QStringLiteral("CREATE TEMP TABLE n AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < %1) SELECT i FROM n").arg(parts));
        // the generated parts copy the other columns of a demo part counted in pieces
        db.exec(QStringLiteral("CREATE TEMP TABLE gen AS SELECT * FROM %1 WHERE PE = 1 LIMIT 1").arg(a));
        // The cross join gives one copy of the demo part per number, with i appended as the last
        // column.
        db.exec(QStringLiteral("CREATE TEMP TABLE gen2 AS SELECT * FROM temp.gen, temp.n"));
        // With i = 5 this gives BSNR G000005 and PREIS 1 + 5 / 10.0 = 1.5; i % 97 keeps prices
        // between 1.0 and 10.6.
        db.exec(QStringLiteral("UPDATE temp.gen2 SET BSNR = printf('G%06d', i), BSNR2 = printf('G%06d', i), "
                               "ARTIKEL = printf('GEN.%06d', i), BEZEICHN = printf('Alkatrész %d', i), "
                               "PREIS = 1 + (i % 97) / 10.0, Epreis = 1 + (i % 97) / 10.0, Kpe = 1"));
        // Dropping i leaves exactly the columns of the list table, so the SELECT * insert below
        // lines up position by position.
        db.exec(QStringLiteral("ALTER TABLE temp.gen2 DROP COLUMN i"));
        db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM temp.gen2").arg(a));
        // the delivery: the working list, the generated parts at a new price, and a tenth of them as new parts
        const QString cols = db.commonColumns(QStringLiteral("d"), QStringLiteral("a"));
        // The delivery is emptied first, so it holds only the rows written below.
        db.exec(QStringLiteral("DELETE FROM %1").arg(d));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(d, cols, a));
        // Generated parts arrive 0.25 dearer, e.g. 1.5 becomes 1.75, so applying the delivery
        // changes every generated price.
        db.exec(QStringLiteral("UPDATE %1 SET PREIS = PREIS + 0.25 WHERE BSNR LIKE 'G%'").arg(d));
        db.exec(QStringLiteral("CREATE TEMP TABLE added AS SELECT * FROM %1 WHERE BSNR LIKE 'G%' AND rowid % 10 = 0").arg(a));
        // G000010 becomes H000010, a part number not yet in the list.
        db.exec(QStringLiteral("UPDATE temp.added SET BSNR = 'H' || substr(BSNR, 2), BSNR2 = 'H' || substr(BSNR2, 2)"));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM temp.added").arg(d, cols));
        // the summaries and the stock over the generated parts
        db.exec(QStringLiteral("DELETE FROM %1").arg(p));
        db.exec(QStringLiteral("DELETE FROM %1").arg(o));
        // Parts whose number is divisible by 3 are left out; i = 4 gives Darab 1 + 4 % 5 = 5.
        db.exec(QStringLiteral("INSERT INTO %1 (BSNR, Darab) SELECT printf('G%06d', i), 1 + i % 5 FROM temp.n WHERE i % 3 <> 0")
                    .arg(p));
        db.exec(QStringLiteral("INSERT INTO %1 (BSNR, Darab, Keszet) SELECT printf('G%06d', i), 1 + i % 7, 0 FROM temp.n "
                               "WHERE i % 2 = 0").arg(o));
        // Stock skips numbers with i % 4 = 1, and Darab runs 0 to 49, so i = 50 has a stock of 0.
        db.exec(QStringLiteral("INSERT INTO %1 (Bsnr, Darab) SELECT printf('G%06d', i), i % 50 FROM temp.n WHERE i % 4 <> 1")
                    .arg(k));
        // saved orders of the first customer, three lines per part spread over up to 400 orders
        const int orders = qMin(400, parts);
        db.exec(QStringLiteral("INSERT INTO %1 (Vevokod, Rszam, Datum, Prof) SELECT (SELECT Vevokod FROM %2 ORDER BY rowid "
                               "LIMIT 1), 1000 + i, '2026-01-01', 0 FROM temp.n WHERE i <= %3").arg(h, v).arg(orders));
        // Each part is crossed with three rows, giving three lines, and 1001 + i % orders keeps
        // every line inside the saved order range, e.g. i = 10 with 10 orders goes to 1001.
        db.exec(QStringLiteral("INSERT INTO %1 (Rszam, BSNR, Darab) SELECT 1001 + i % %2, printf('G%06d', i), 1 + i % 9 "
                               "FROM temp.n, (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) ORDER BY i").arg(r).arg(orders));
        db.exec(QStringLiteral("COMMIT"));
    } catch (const Failure& f) {
        *error = QString::fromStdString(f.what());
        return false;
    }
    return true;
}

// Adds 1 to every stock quantity and to the lines of even-numbered orders, so both files' contents
// change.
bool GeneratedInstallation::changeSinceBackup(const QString& programFolder, QString* error)
{
    const Paths paths = Locations::forProgramFolder(programFolder).paths();
    try {
        Connection db;
        const QString k = db.attach(paths.data(), QStringLiteral("keszlet.DB"), QStringLiteral("k"));
        const QString r = db.attach(paths.data(), QStringLiteral("rendeles.db"), QStringLiteral("r"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE %1 SET Darab = Darab + 1").arg(k));
        db.exec(QStringLiteral("UPDATE %1 SET Darab = Darab + 1 WHERE Rszam % 2 = 0").arg(r));
        db.exec(QStringLiteral("COMMIT"));
    } catch (const Failure& f) {
        *error = QString::fromStdString(f.what());
        return false;
    }
    return true;
}

QString GeneratedInstallation::firstCustomer(const QString& programFolder)
{
    const Paths paths = Locations::forProgramFolder(programFolder).paths();
    try {
        Connection db;
        const QString v = db.attach(paths.data(), QStringLiteral("vevo.db"), QStringLiteral("v"));
        // value(0) yields an empty string when the customer table has no rows, and any Failure
        // also gives an empty result.
        return db.column(QStringLiteral("SELECT Vevokod FROM %1 ORDER BY rowid LIMIT 1").arg(v)).value(0).trimmed();
    } catch (const Failure&) {
        return {};
    }
}

} // namespace dv::crash
