/*
 * Turns a Request of up to three field/operator/value lines, joined by OR or AND, into a
 * parameterised WHERE clause over the price list joined with the group table, then runs it. It can
 * also copy the selected part numbers into the partial summary table. build is static and touches
 * no data: column and operator text come only from fixed tables indexed by the enums, and each
 * typed value becomes a bound parameter. run wraps build and the read in one Transaction, and
 * gives nullopt both for a request that cannot run and for a DataError.
 */
#include "masterdata/partgroupquery.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"

namespace dv {

namespace {

// The order matches fieldCaptions and kColumns, so one index picks both a condition's caption and
// its column; NoField (0) has no column.
enum Field { NoField, Artikel, Bezeichn, Nemet, Szerb, Bsnr, Grupp, Wg };
// The order matches kOperators and operatorCaptions.
enum Op { Like, Eq, Ne, NotLike, Lt, Gt, Le, Ge };
// The order matches logicCaptions; Dash ends the chain of conditions.
enum Logic { Dash, Or, And };

const char* const kColumns[] = {nullptr, "a.\"ARTIKEL\"", "a.\"BEZEICHN\"", "a.\"Nemet\"", "a.\"Szerb\"",
                                "a.\"BSNR\"", "a.\"Grupp\"", "c.\"WG\""};
const char* const kOperators[] = {"LIKE", "=", "<>", "NOT LIKE", "<", ">", "<=", ">="};

// Grupp and Wg are bound as integers and never accept LIKE or NOT LIKE.
bool numeric(int field) { return field == Grupp || field == Wg; }

// An incomplete line is not an error: build simply stops the chain at it.
bool complete(const PartGroupQuery::Condition& c)
{
    return c.field > NoField && c.field <= Wg && c.op >= Like && c.op <= Ge && !c.value.isEmpty();
}

// "%" stands for any sequence; every other character, "_" and "\" included, stands for itself.
QString likePattern(const QString& value)
{
    QString out;
    for (const QChar ch : value) {
        // A backslash goes before each backslash and underscore, matching the ESCAPE '\' that
        // appendCondition adds. For example, "A_1%" becomes "A\_1%": the underscore then matches
        // only itself, while "%" stays a wildcard.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(ch);
    }
    return out;
}

// Appends "(column operator ?)" and binds the value. It returns false for a numeric field with a
// non-integer value or a LIKE operator, which is the case failureText describes.
bool appendCondition(const PartGroupQuery::Condition& c, QString& sql, QVariantList& params)
{
    const bool like = c.op == Like || c.op == NotLike;
    QString term = QStringLiteral("%1 %2 ?").arg(QLatin1String(kColumns[c.field]), QLatin1String(kOperators[c.op]));
    if (numeric(c.field)) {
        bool ok = false;
        // The value is trimmed first, so " 44 " binds as 44. A "%" fails the parse.
        const int v = c.value.trimmed().toInt(&ok);
        if (!ok || like)
            return false;
        params.append(v);
    } else if (like) {
        term += QStringLiteral(" ESCAPE '\\'");
        params.append(likePattern(c.value));
    } else {
        params.append(c.value);
    }
    sql += QLatin1Char('(') + term + QLatin1Char(')');
    return true;
}

} // namespace

const QStringList& PartGroupQuery::fieldCaptions()
{
    static const QStringList l{QStringLiteral("Nics szűrés"),      QStringLiteral("Broj artikla (Hosszú)"),
                               QStringLiteral("Naziv (Magyar)"),   QStringLiteral("Naziv (Német)"),
                               QStringLiteral("Naziv (Srpski)"),   QStringLiteral("BSNR kód (rövid)"),
                               QStringLiteral("Produkt Gruppe"),   QStringLiteral("Waren Gruppe")};
    return l;
}

const QStringList& PartGroupQuery::operatorCaptions()
{
    static const QStringList l{QStringLiteral("Like"), QStringLiteral("="),  QStringLiteral("<>"),
                               QStringLiteral("Not Like"), QStringLiteral("<"), QStringLiteral(">"),
                               QStringLiteral("<="), QStringLiteral(">=")};
    return l;
}

const QStringList& PartGroupQuery::logicCaptions()
{
    static const QStringList l{QStringLiteral("-"), QStringLiteral("OR"), QStringLiteral("AND")};
    return l;
}

QString PartGroupQuery::exampleField(int field)
{
    static const char* const names[] = {"", "ARTIKEL", "BEZEICHN", "Nemet", "Szerb", "BSNR", "Grupp", "wg"};
    return field >= 0 && field <= Wg ? QString::fromLatin1(names[field]) : QString();
}

QString PartGroupQuery::failureText()
{
    return QStringLiteral("Árucsoport kiválasztásánál az érték mezőben\ncsak egész szám adható meg százalék\n"
                          "jel nélkül, a feltétel mezőben csak\n =, vagy <> jel állhat!");
}

std::optional<PartGroupQuery::Statement> PartGroupQuery::build(const Request& request)
{
    Statement s;
    if (!complete(request.lines[0]))
        return s;
    QString first;
    if (!appendCondition(request.lines[0], first, s.params))
        return std::nullopt;
    QString where = first;
    int joined = 1;
    int usedLogic[2] = {-1, -1};
    for (int i = 1; i < 3; ++i) {
        if (joined != i || !complete(request.lines[i]))
            break;
        const int logic = request.logic[i - 1];
        // An empty logic box (-1) before a complete line makes the whole request fail, rather than
        // ending the chain as Dash does.
        if (logic < Dash || logic > And)
            return std::nullopt;
        if (logic == Dash)
            break;
        QString next;
        if (!appendCondition(request.lines[i], next, s.params))
            return std::nullopt;
        usedLogic[i - 1] = logic;
        // Conditions A, B and C joined by OR then AND give "((A) OR (B)) AND (C)". Joined by AND
        // then AND they give "(A) AND (B) AND (C)".
        const QString word = logic == Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        // two different words: the first two conditions are grouped first
        if (i == 2 && usedLogic[0] != logic)
            where = QLatin1Char('(') + where + QLatin1Char(')');
        where += word + next;
        joined = i + 1;
    }
    // The parameters were appended in the same order as the "?" marks, which keeps them matched.
    s.where = where;
    return s;
}

PartGroupQuery::PartGroupQuery(Engine& engine) : m_engine(engine) {}

// Gives nullopt without touching the database when build rejects the request.
std::optional<QList<PartGroupQuery::Row>> PartGroupQuery::run(const Request& request)
{
    const std::optional<Statement> s = build(request);
    if (!s)
        return std::nullopt;
    QList<Row> rows;
    try {
        Transaction tx(m_engine, {{QStringLiteral("diploma"), QStringLiteral("arlista.db")},
                                  {QStringLiteral("diploma"), QStringLiteral("csoport.db")}});
        // This is an inner join: a part whose Grupp has no PG row in csoport never appears, even
        // with no WHERE. Rows come sorted by BSNR.
        const QString sql =
            QStringLiteral("SELECT a.\"BSNR\", a.\"ARTIKEL\", a.\"Szerb\", a.\"BEZEICHN\", a.\"Nemet\", a.\"Grupp\", "
                           "c.\"WG\" FROM %1 a JOIN %2 c ON a.\"Grupp\" = c.\"PG\"%3 ORDER BY a.\"BSNR\"")
                .arg(tx.name(QStringLiteral("diploma"), QStringLiteral("arlista.db")),
                     tx.name(QStringLiteral("diploma"), QStringLiteral("csoport.db")),
                     s->where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + s->where);
        // The reader's column indices follow the SELECT list above.
        tx.rows(sql, s->params, [&](const RowReader& st) {
            Row r;
            r.bsnr = st.text(0);
            r.artikel = st.text(1);
            r.szerb = st.text(2);
            r.bezeichn = st.text(3);
            r.nemet = st.text(4);
            r.grupp = int(st.int64(5));
            r.wg = int(st.int64(6));
            rows.append(r);
            return true;
        });
    } catch (const DataError&) {
        return std::nullopt;
    }
    return rows;
}

void PartGroupQuery::fillPartialSummary(const QList<Row>& rows, const std::function<void(int)>& progress)
{
    const QString file = QStringLiteral("reszosszesit.db");
    // The DELETE and all inserts share this one transaction, committed only after the last row. A
    // DataError is not caught here and reaches the caller before the commit.
    Transaction tx(m_engine, {{QStringLiteral("diploma"), file}});
    const QString table = tx.name(QStringLiteral("diploma"), file);
    tx.exec(QStringLiteral("DELETE FROM %1").arg(table));
    const QString insert = QStringLiteral("INSERT INTO %1 (\"BSNR\", \"Darab\") VALUES (?, 1)").arg(table);
    // For three rows, progress gets 33, 66 and 100. The qint64 product keeps (i+1)*100 from
    // overflowing. An empty list runs no iteration, so nothing is divided by zero.
    for (int i = 0; i < rows.size(); ++i) {
        tx.exec(insert, {rows[i].bsnr});
        if (progress)
            progress(int(qint64(i + 1) * 100 / rows.size()));
    }
    tx.commit();
}

} // namespace dv
