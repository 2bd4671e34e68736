/*
 * Runs the engine's statements on a PostgreSQL server through libpq and rewrites statement text
 * from the files' dialect into the server's. ServerConnection opens its connection in the
 * constructor and owns it until destruction; exec and copyIn send statements, turn failures into
 * EngineError and hand rows out through PgRow. begin, commit and rollback keep m_inTx, which makes
 * exec put each statement that does not start with SELECT under a savepoint. The free functions
 * build the name maps translate uses, quote table names and keep each table's layout as JSON in
 * dv_catalog.
 */
#include "data/engine/serverconnection.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace dv {

namespace {

// Lets Result own a PGresult so every way out, thrown errors included, clears it.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// One row of a result for exec's row callback; it borrows the result, so it is valid only inside
// that callback.
class PgRow : public RowReader {
public:
    PgRow(const PGresult* res, int row) : m_res(res), m_row(row) {}
    qint64 int64(int col) const override
    {
        // as the files read a column as a whole number: a logical is 0 or 1, a fraction is cut off
        const QByteArray s(PQgetvalue(m_res, m_row, col));
        if (s == "t")
            return 1;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        // Text that is not an integer is read as a double and truncated, so "2.7" gives 2 and "f"
        // gives 0.
        return ok ? n : qint64(s.toDouble());
    }
    bool isNull(int col) const override { return PQgetisnull(m_res, m_row, col); }
    QVariant value(int col, FieldType type) const override
    {
        if (PQgetisnull(m_res, m_row, col))
            return QVariant();
        const char* s = PQgetvalue(m_res, m_row, col);
        switch (type) {
        case FieldType::Integer:
        case FieldType::Short:
        case FieldType::AutoInc:
            // toInt gives 0 for text that is not a whole number.
            return QByteArray(s).toInt();
        case FieldType::Number:
            return QByteArray(s).toDouble();
        case FieldType::Logical:
            // Takes the server's "t" and also "1" as true; anything else is false.
            return s[0] == 't' || s[0] == '1';
        case FieldType::Date:
            // Text that is not ISO yyyy-MM-dd yields an invalid QDate.
            return QDate::fromString(QString::fromLatin1(s), Qt::ISODate);
        case FieldType::Text:
        default:
            // The stored length is passed, so the whole value is decoded.
            return QString::fromUtf8(s, PQgetlength(m_res, m_row, col));
        }
    }

private:
    const PGresult* m_res;
    int m_row;
};

// Renders a bound value in the server's text form: booleans as true or false, doubles with 17
// digits so they read back exactly, dates as ISO, anything else through toString.
QByteArray paramText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

// Throws EngineError when the connection fails, after freeing the failed handle and nulling m_conn
// so the destructor does not free it again.
ServerConnection::ServerConnection(const QString& uri)
{
    const QByteArray u = uri.toUtf8();
    m_conn = PQconnectdb(u.constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // the message names the host and the reason; the URI itself (which may carry a password) is not shown
        const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw EngineError(EngineError::General, QStringLiteral("Cannot connect to the server: %1").arg(msg));
    }
    PQsetClientEncoding(m_conn, "UTF8");
    // Stops the server from sending notices below warning level on this session.
    exec(QStringLiteral("SET client_min_messages = warning"));
}

ServerConnection::~ServerConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

// Maps a failed result to an EngineError by its SQLSTATE: the states listed become KeyViolation,
// RequiredMissing, TableBusy, TableMissing or a disk-full message, and any other keeps the
// server's text after `what`, or after "Server" when `what` is empty. With a null result the
// connection's own message is used.
EngineError ServerConnection::error(const PGresult* res, const QString& what) const
{
    const QString state = QString::fromLatin1(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : "");
    const QString msg = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_conn)).trimmed();
    if (state == QLatin1String("23505"))
        return EngineError(EngineError::KeyViolation, QStringLiteral("Key violation."));
    if (state == QLatin1String("23502")) {
        // The column comes from the error's diagnostic field; without it the message is generic.
        const QString field = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_COLUMN_NAME));
        return EngineError(EngineError::RequiredMissing,
                           field.isEmpty() ? QStringLiteral("Field value required.")
                                           : QStringLiteral("Field '%1' must have a value (%2).").arg(field, what));
    }
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") || state == QLatin1String("40P01"))
        return EngineError(EngineError::TableBusy,
                           QStringLiteral("%1: the table is in use by another program.").arg(what));
    if (state == QLatin1String("53100"))
        return EngineError(EngineError::General, QStringLiteral("%1: the disk is full.").arg(what));
    if (state == QLatin1String("42P01"))
        return EngineError(EngineError::TableMissing, QStringLiteral("%1: %2").arg(what, msg));
    return EngineError(EngineError::General, QStringLiteral("%1: %2").arg(what.isEmpty() ? QStringLiteral("Server") : what, msg));
}

// The savepoint, the statement and the savepoint's release sent together and answered in one round trip
// (libpq's pipeline): the statement's result, or null when it could not be sent. After a failed
// statement the release is skipped by the server, so the savepoint is still there to roll back to.
PGresult* ServerConnection::guardedExec(const QByteArray& sql, const std::vector<const char*>& values)
{
    // Returns null without sending anything when pipeline mode cannot be entered; exec treats null
    // as a fatal error.
    if (!PQenterPipelineMode(m_conn))
        return nullptr;
    const bool sent =
        PQsendQueryParams(m_conn, "SAVEPOINT dv_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQsendQueryParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0) &&
        PQsendQueryParams(m_conn, "RELEASE SAVEPOINT dv_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
        PQpipelineSync(m_conn);
    Result statement;
    if (sent) {
        // each statement's results end with a null; the sync's own result ends the pipeline
        for (int query = 0; query < 4;) {
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                ++query;
                continue;
            }
            // A sync result ends the loop whatever the count has reached.
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            if (query == 1 && !statement)
                statement.reset(r);
            else
                PQclear(r);
            if (sync)
                break;
        }
    }
    // Pipeline mode is left so that later plain PQexec calls, such as the rollback to the
    // savepoint, work.
    PQexitPipelineMode(m_conn);
    return statement.release();
}

// Binds the parameters as text, throws EngineError on anything but a command or rows result, feeds
// rows to `row` until it returns false, and returns the affected-row count (0 for statements
// without one).
int ServerConnection::exec(const QString& sql, const QVariantList& params,
                           const std::function<bool(const RowReader&)>& row, const QString& what)
{
    const QByteArray q = sql.toUtf8();
    std::vector<QByteArray> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // A null or invalid parameter stays a null pointer, which libpq sends as SQL NULL; texts
        // keeps the other bytes alive until the call returns.
        if (!v.isValid() || v.isNull())
            continue;
        texts[i] = paramText(v);
        values[i] = texts[i].constData();
    }
    // inside a transaction a failed write must not spoil the whole unit (the files' engine goes on
    // after a refused row too): it runs under a savepoint
    const bool guarded = m_inTx && !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    Result res(guarded ? guardedExec(q, values)
                       : PQexecParams(m_conn, q.constData(), int(params.size()), nullptr, values.data(),
                                      nullptr, nullptr, 0));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        EngineError e = error(res.get(), what);
        // The error is built before the rollback, which runs a new command on the connection;
        // rolling back to the savepoint returns the transaction to its state before this
        // statement.
        if (guarded)
            Result(PQexec(m_conn, "ROLLBACK TO SAVEPOINT dv_statement"));
        throw e;
    }
    // PgRow borrows res, so every row is read here while res still lives.
    if (row) {
        const int n = PQntuples(res.get());
        for (int i = 0; i < n; ++i)
            if (!row(PgRow(res.get(), i)))
                break;
    }
    return QByteArray(PQcmdTuples(res.get())).toInt();
}

// Runs a statement that must put the connection into COPY IN state, streams the prepared chunks
// and returns the row count; a refused start, a failed send or a failed final result throws
// EngineError.
int ServerConnection::copyIn(const QString& sql, const std::vector<QByteArray>& chunks, const QString& what)
{
    const QByteArray q = sql.toUtf8();
    Result res(PQexec(m_conn, q.constData()));
    if (!res || PQresultStatus(res.get()) != PGRES_COPY_IN)
        throw error(res.get(), what);
    bool sent = true;
    for (const QByteArray& c : chunks)
        if (!c.isEmpty() && PQputCopyData(m_conn, c.constData(), int(c.size())) != 1) {
            sent = false;
            break;
        }
    // After a failed send, the error text passed here makes the server fail the COPY as a whole.
    if (PQputCopyEnd(m_conn, sent ? nullptr : "the rows could not be sent") != 1)
        sent = false;
    // the statement's own result, then the end of the results
    Result done(PQgetResult(m_conn));
    // Reads the remaining results until null so the connection is ready for the next command.
    for (Result more(PQgetResult(m_conn)); more; more.reset(PQgetResult(m_conn))) {
    }
    if (!sent || !done || PQresultStatus(done.get()) != PGRES_COMMAND_OK)
        throw error(done.get(), what);
    return QByteArray(PQcmdTuples(done.get())).toInt();
}

// Escapes a value for COPY's text format: backslash, tab, newline and carriage return become
// backslash sequences, since tab separates columns and newline ends rows; other bytes, UTF-8
// included, are copied unchanged.
void ServerConnection::appendCopyText(QByteArray& out, const QByteArray& value)
{
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// The words of the statement language: never a bare column name (a column named so is written quoted).
bool isKeyword(const QString& lower)
{
    static const QSet<QString> words{
        "abort", "add", "after", "all", "alter", "analyze", "and", "as", "asc", "attach", "autoincrement",
        "before", "begin", "between", "by", "cascade", "case", "cast", "check", "collate", "column", "commit",
        "conflict", "constraint", "create", "cross", "current_date", "current_time", "current_timestamp",
        "database", "default", "deferrable", "deferred", "delete", "desc", "detach", "distinct", "drop",
        "each", "else", "end", "escape", "except", "exclusive", "exists", "explain", "fail", "false", "for",
        "foreign", "from", "full", "glob", "group", "having", "if", "ignore", "immediate", "in", "index",
        "indexed", "initially", "inner", "insert", "instead", "intersect", "into", "is", "isnull", "join",
        "left", "like", "limit", "match", "natural", "not", "notnull", "null", "of", "offset", "on", "or",
        "order", "outer", "over", "partition", "pragma", "primary", "raise", "recursive", "references",
        "regexp", "reindex", "release", "rename", "replace", "restrict", "returning", "right", "rollback",
        "savepoint", "select", "set", "table", "temp", "temporary", "then", "to", "transaction", "trigger",
        "true", "union", "unique", "update", "using", "vacuum", "values", "view", "virtual", "when", "where",
        "window", "with", "without"
    };
    // The word must already be lower-case; callers pass toLower().
    return words.contains(lower);
}

// Maps each lower-cased column name to its double-quoted form with inner quotes doubled: "price"
// maps to "\"Price\"".
void addColumnNames(QHash<QString, QString>& names, const QList<FieldDef>& columns)
{
    for (const FieldDef& f : columns) {
        QString q = f.name;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // two tables of one statement naming a column in different case: the first table's name counts
        if (!names.contains(f.name.toLower()))
            names.insert(f.name.toLower(), QLatin1Char('"') + q + QLatin1Char('"'));
    }
}

// Registers one table's column map under each name a statement can use for it: the quoted file
// part of its name, and every alias written after the table name in `sql`, with or without AS.
void addQualifiers(QHash<QString, QHash<QString, QString>>& byQualifier, const QString& sql,
                   const QString& qualifiedName, const QList<FieldDef>& columns)
{
    QHash<QString, QString> names;
    addColumnNames(names, columns);
    const int dot = qualifiedName.lastIndexOf(QLatin1String(".\""));
    // For "loc"."file" the key is "file" with its quotes, lower-cased; without a schema dot the
    // whole name is the key.
    byQualifier.insert((dot >= 0 ? qualifiedName.mid(dot + 1) : qualifiedName).toLower(), names);
    // Every occurrence of the table name is checked, so a table named twice with two aliases gets
    // both.
    for (int at = sql.indexOf(qualifiedName, 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(qualifiedName, at + 1, Qt::CaseInsensitive)) {
        int i = at + int(qualifiedName.size());
        // The first round may skip AS and the second reads the alias; a keyword, a number or
        // nothing after the name means no alias, as in "FROM t WHERE".
        for (int round = 0; round < 2; ++round) {
            while (i < sql.size() && sql[i].isSpace())
                ++i;
            int e = i;
            while (e < sql.size() && (sql[e].isLetterOrNumber() || sql[e] == QLatin1Char('_')))
                ++e;
            const QString word = sql.mid(i, e - i).toLower();
            if (round == 0 && word == QLatin1String("as")) {
                i = e;
                continue;
            }
            if (!word.isEmpty() && !word[0].isDigit() && !isKeyword(word))
                byQualifier.insert(word, names);
            break;
        }
    }
}

// Rewrites a statement in one pass: quoted texts and names are copied untouched, '?' becomes $n,
// rowid becomes rowidExpr, LIKE becomes ILIKE, IS and IS NOT between values become null-aware
// comparisons, and bare column names become their quoted forms from `columns` or from the map of
// the qualifier before them. COLLATE NOCASE comparisons are then rewritten with lower().
QString ServerConnection::translate(const QString& sql, const QString& rowidExpr, const QHash<QString, QString>* columns,
                                    const QHash<QString, QHash<QString, QString>>* byQualifier)
{
    QString out;
    out.reserve(sql.size() + 16);
    int param = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted name: copied as it is
            int j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote, not the end; an unclosed literal runs
                    // to the end of the statement.
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < sql.size() && sql[j].isDigit())
                ++j;
            if (j > i + 1) { // a numbered parameter keeps its number
                out += QLatin1Char('$') + sql.mid(i + 1, j - i - 1);
                i = j - 1;
            } else {
                // Unnumbered placeholders count from 1 in order, so "a = ? AND b = ?" gives $1 and
                // $2; numbered ones do not advance the count.
                out += QLatin1Char('$') + QString::number(++param);
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString word = sql.mid(i, j - i);
            int next = j;
            while (next < sql.size() && sql[next].isSpace())
                ++next;
            // A word followed by '(' is a function and a word right after '$' is a parameter;
            // neither is looked up as a column.
            const bool call = next < sql.size() && sql[next] == QLatin1Char('(');
            const bool afterDollar = i > 0 && sql[i - 1] == QLatin1Char('$');
            QString column;
            if (columns && !call && !afterDollar && !isKeyword(word.toLower())) {
                const QHash<QString, QString>* names = columns;
                // After a dot the qualifier chooses the map; an unknown qualifier falls back to
                // `columns`.
                if (byQualifier && i > 1 && sql[i - 1] == QLatin1Char('.')) {
                    // the qualifier before the dot: an alias or a quoted table name
                    QString qualifier;
                    if (sql[i - 2] == QLatin1Char('"')) {
                        // For a quoted qualifier the text from its opening quote up to the dot,
                        // quotes included, is taken, matching the keys addQualifiers stores.
                        const int open = sql.lastIndexOf(QLatin1Char('"'), i - 3);
                        if (open >= 0)
                            qualifier = sql.mid(open, i - 1 - open);
                    } else {
                        int b = i - 1;
                        while (b > 0 && (sql[b - 1].isLetterOrNumber() || sql[b - 1] == QLatin1Char('_')))
                            --b;
                        qualifier = sql.mid(b, i - 1 - b);
                    }
                    const auto it = byQualifier->constFind(qualifier.toLower());
                    if (it != byQualifier->constEnd())
                        names = &it.value();
                }
                // An unknown word gives an empty column and is copied as written.
                column = names->value(word.toLower());
            }
            auto wordAt = [&](int at, int* end) {
                while (at < sql.size() && sql[at].isSpace())
                    ++at;
                int e = at;
                while (e < sql.size() && (sql[e].isLetterOrNumber() || sql[e] == QLatin1Char('_')))
                    ++e;
                *end = e;
                return sql.mid(at, e - at).toLower();
            };
            if (word.compare(QLatin1String("is"), Qt::CaseInsensitive) == 0) {
                // the files' "a IS b" and "a IS NOT b" compare with nulls as values
                auto special = [](const QString& w) {
                    return w == QLatin1String("null") || w == QLatin1String("distinct") || w == QLatin1String("true") ||
                           w == QLatin1String("false");
                };
                int afterNext = 0;
                const QString nextWord = wordAt(j, &afterNext);
                int afterValue = 0;
                // "a IS NOT b" becomes "a IS DISTINCT FROM b" and "a IS b" becomes "a IS NOT
                // DISTINCT FROM b", while IS NULL, IS NOT NULL, IS TRUE, IS FALSE and IS DISTINCT
                // stay as written.
                if (nextWord == QLatin1String("not") && !special(wordAt(afterNext, &afterValue))) {
                    out += QStringLiteral("IS DISTINCT FROM");
                    // i moves to the end of NOT, so the value after it goes through the following
                    // iterations as usual.
                    i = afterNext - 1;
                    continue;
                }
                if (nextWord != QLatin1String("not") && !special(nextWord)) {
                    out += QStringLiteral("IS NOT DISTINCT FROM");
                    i = j - 1;
                    continue;
                }
            }
            if (word.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
                out += rowidExpr;
            else if (word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
                out += QStringLiteral("ILIKE"); // the files' LIKE ignores case
            else if (!column.isEmpty())
                out += column;
            else
                out += word;
            // i is left on the word's last character; the loop's ++i steps past it.
            i = j - 1;
        } else {
            out += c;
        }
    }
    // "\"Name\" = $1 COLLATE NOCASE" becomes "lower(\"Name\") = lower($1)"; "\"Name\" COLLATE
    // NOCASE = $1" is first lowered on the column, and the third pattern then lowers the parameter
    // as well.
    if (out.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive)) {
        static const QRegularExpression cmp(
            QStringLiteral("(\"(?:[^\"]|\"\")*\")\\s*(=|>=|<=|>|<)\\s*(\\$\\d+)\\s+COLLATE\\s+NOCASE"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression col(QStringLiteral("(\"(?:[^\"]|\"\")*\")\\s+COLLATE\\s+NOCASE"),
                                            QRegularExpression::CaseInsensitiveOption);
        out.replace(cmp, QStringLiteral("lower(\\1) \\2 lower(\\3)"));
        out.replace(col, QStringLiteral("lower(\\1)"));
        static const QRegularExpression lowered(
            QStringLiteral("(lower\\(\"(?:[^\"]|\"\")*\"\\))\\s*(=|>=|<=|>|<)\\s*(\\$\\d+)"));
        out.replace(lowered, QStringLiteral("\\1 \\2 lower(\\3)"));
    }
    return out;
}

void ServerConnection::begin()
{
    exec(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    // Set only after BEGIN succeeded, so a failed BEGIN leaves later statements unguarded.
    m_inTx = true;
}

void ServerConnection::commit()
{
    // Cleared first so that COMMIT itself is not sent under a savepoint; a failed COMMIT is
    // followed by ROLLBACK to end the transaction before the error is rethrown.
    m_inTx = false;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        Result(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}

void ServerConnection::rollback()
{
    m_inTx = false;
    // ROLLBACK's result is cleared unread, so rollback never throws.
    Result(PQexec(m_conn, "ROLLBACK"));
}

// Asks for a PostgreSQL advisory lock on the key's hashtext without waiting, shared or exclusive;
// the callback reads the single answer and stops, and true means the server granted it.
bool ServerConnection::tryLock(const QString& key, bool exclusive)
{
    bool got = false;
    exec(exclusive ? QStringLiteral("SELECT pg_try_advisory_lock(hashtext($1))")
                   : QStringLiteral("SELECT pg_try_advisory_lock_shared(hashtext($1))"),
         {key}, [&](const RowReader& r) {
             got = r.value(0, FieldType::Logical).toBool();
             return false;
         });
    return got;
}

// Releases one hold taken by tryLock with the same key and mode; the server's answer is not read.
void ServerConnection::unlock(const QString& key, bool exclusive)
{
    exec(exclusive ? QStringLiteral("SELECT pg_advisory_unlock(hashtext($1))")
                   : QStringLiteral("SELECT pg_advisory_unlock_shared(hashtext($1))"),
         {key});
}

namespace {
// Double-quotes a name with inner quotes doubled, so any text is read as one identifier.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The JSON form of an index in a catalog entry; parseServerCatalogEntry reads the same keys back.
QJsonObject indexJson(const IndexDef& i)
{
    return QJsonObject{{"name", i.name},
                       {"fields", QJsonArray::fromStringList(i.fields)},
                       {"primary", i.primary},
                       {"ci", i.caseInsensitive}};
}
} // namespace

// Both parts are lower-cased before quoting, so ("Shop", "Stock") gives "shop"."stock" and names
// that differ only in case meet in one server table.
QString serverTableName(const QString& location, const QString& fileName)
{
    return quoted(location.toLower()) + QLatin1Char('.') + quoted(fileName.toLower());
}

// IF NOT EXISTS makes repeated calls do nothing; the key keeps one row per location and file.
void ensureServerCatalog(ServerConnection& server)
{
    server.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.dv_catalog (location TEXT NOT NULL, "
                               "file TEXT NOT NULL, definition TEXT NOT NULL, PRIMARY KEY (location, file))"));
}

// Serializes a table's layout as compact JSON for dv_catalog; required is kept only when the
// table's rules live in its file.
QString serverCatalogEntry(const TableDef& def)
{
    QJsonArray cols;
    for (const FieldDef& f : def.fields)
        cols.append(QJsonObject{{"name", f.name},
                                {"type", int(f.type)},
                                {"width", f.width},
                                {"required", f.required && def.rulesInFile}});
    QJsonArray idx;
    QStringList pk;
    QString autoInc;
    // When several fields are AutoInc, the last one is taken.
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            autoInc = f.name;
    for (const IndexDef& i : def.indexes) {
        // Without an auto-increment field the primary index becomes the primary key and is not
        // listed among the indexes; with one, that field is the key and every index, the primary
        // one included, is listed as non-primary.
        if (i.primary && autoInc.isEmpty()) {
            pk = i.fields;
            continue; // the PRIMARY KEY clause itself
        }
        IndexDef copy = i;
        if (!autoInc.isEmpty())
            copy.primary = false;
        idx.append(indexJson(copy));
    }
    if (!autoInc.isEmpty())
        pk = QStringList{autoInc};
    const QJsonObject o{{"file", def.fileName},
                        {"columns", cols},
                        {"primaryKey", QJsonArray::fromStringList(pk)},
                        {"autoInc", autoInc},
                        {"indexes", idx}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Reads back what serverCatalogEntry wrote; invalid JSON or missing keys give empty or default
// values, not an error.
ServerTableSchema parseServerCatalogEntry(const QString& entry)
{
    const QJsonObject o = QJsonDocument::fromJson(entry.toUtf8()).object();
    ServerTableSchema s;
    for (const QJsonValue& v : o.value("columns").toArray()) {
        const QJsonObject c = v.toObject();
        FieldDef f(c.value("name").toString(), FieldType(c.value("type").toInt()), c.value("width").toInt());
        f.required = c.value("required").toBool();
        s.columns.append(f);
    }
    for (const QJsonValue& v : o.value("primaryKey").toArray())
        s.primaryKey.append(v.toString());
    s.autoInc = o.value("autoInc").toString();
    for (const QJsonValue& v : o.value("indexes").toArray()) {
        const QJsonObject i = v.toObject();
        IndexDef d;
        d.name = i.value("name").toString();
        for (const QJsonValue& f : i.value("fields").toArray())
            d.fields.append(f.toString());
        d.primary = i.value("primary").toBool();
        d.caseInsensitive = i.value("ci").toBool();
        s.indexes.append(d);
    }
    return s;
}

// Returns the entry with one more index appended and its other keys kept; an index of the same
// name is not looked for.
QString serverCatalogAddIndex(const QString& entry, const IndexDef& index)
{
    QJsonObject o = QJsonDocument::fromJson(entry.toUtf8()).object();
    QJsonArray idx = o.value("indexes").toArray();
    idx.append(indexJson(index));
    o.insert("indexes", idx);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace dv
