#include "shell/pricelistloader.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/messages.h"
#include "common/settingsstore.h"
#include "data/engine/tablefile.h"
#include "data/engine/numberrules.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace dv {

namespace {

const QString Preis = QStringLiteral("preis");
const QString Diploma = QStringLiteral("diploma");
const QString Delivery = QStringLiteral("Arlista.db");
const QString Working = QStringLiteral("arlista.db");
const QString Discounts = QStringLiteral("rabat.db");
constexpr int Slice = 100;
// Rows one statement changes: every multi-row statement copies each page it writes into its statement
// journal once, so a few large statements copy far fewer pages than a statement per progress slice. The
// progress is still told at the end of every slice.
constexpr int StatementRows = 50 * Slice;

// Blanks and control characters, as the old string trim removed them.
QString trimmed(const QString& expr)
{
    return QStringLiteral("dv_trim(%1)").arg(expr);
}

// Trimmed text cut to the width the target column keeps; an empty text counts as missing.
QString textValue(const QString& expr, const std::shared_ptr<TableFile>& target, const QString& column)
{
    const int i = target->columnIndex(column);
    const int width = i >= 0 ? target->columns().at(i).width : 0;
    return QStringLiteral("dv_text(%1, %2)").arg(expr).arg(std::max(width, 0));
}

qint64 countRows(Transaction& tx, const QString& table)
{
    qint64 n = 0;
    tx.rows(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}, [&](const RowReader& row) {
        n = row.int64(0);
        return false;
    });
    return n;
}

// The numbers a delivery may bring (the shared rules of the price list's fields): anything else (text, a
// value outside the range, a fraction in a whole-number field) stops the load before anything changes.
const char* const NumberFields[] = {"PREIS", "Epreis", "Kpreis", "PE", "Kpe", "Grupp"};

QString partName(const RowReader& row, int column)
{
    const QString part = row.text(column).trimmed();
    return part.isEmpty() ? QStringLiteral("(without BSNR)") : part;
}

// The SQL words in which the two back ends differ, for the statements both run: how a statement names
// the working list's row and its columns, compares with nulls as values, and writes truth.
struct Dialect {
    QString target; // the working list's row: its qualified name on files, an alias on the server
    bool server = false;
    QString column(const QString& name) const { return server ? quoteIdent(name) : name; }
    QString old(const QString& name) const { return target + QLatin1Char('.') + column(name); }
    QString same(const QString& a, const QString& b) const
    {
        return (server ? QStringLiteral("%1 IS NOT DISTINCT FROM %2") : QStringLiteral("%1 IS %2")).arg(a, b);
    }
    QString notSame(const QString& a, const QString& b) const
    {
        return (server ? QStringLiteral("%1 IS DISTINCT FROM %2") : QStringLiteral("%1 IS NOT %2")).arg(a, b);
    }
    QString truth(bool v) const
    {
        if (server)
            return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return v ? QStringLiteral("1") : QStringLiteral("0");
    }
};

using Runner = std::function<void(const QString& sql, const std::function<bool(const RowReader&)>& row)>;

// The checks of a delivery, each asked of every row in one pass per table (most deliveries pass them all);
// only a check that fails is asked again for the row to name. Throws DataError naming the first row (by
// its BSNR) and the field that the load cannot take.
class DeliveryChecks {
public:
    DeliveryChecks(Runner run, const QString& file) : m_run(std::move(run)), m_file(file) {}

    [[noreturn]] void refuse(const QString& what) const
    {
        throw DataError(QStringLiteral("The delivery %1 cannot be loaded: %2. Nothing was changed.")
                            .arg(QDir::toNativeSeparators(m_file), what));
    }
    bool first(const QString& sql)
    {
        found.reset();
        m_run(sql, [&](const RowReader& row) {
            found = partName(row, 0) + QLatin1Char('\x1f') + row.text(1);
            return false;
        });
        return found.has_value();
    }
    QList<bool> failing(const QString& table, const QStringList& conditions)
    {
        QStringList any;
        for (const QString& c : conditions)
            any.append(QStringLiteral("max(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(c));
        QList<bool> out(conditions.size(), false);
        m_run(QStringLiteral("SELECT %1 FROM %2").arg(any.join(QStringLiteral(", ")), table), [&](const RowReader& row) {
            for (int i = 0; i < out.size(); ++i)
                out[i] = row.int64(i) != 0;
            return false;
        });
        return out;
    }
    std::optional<QString> found;

private:
    Runner m_run;
    QString m_file;
};

// What can be checked on the delivery file `d` alone (SQLite): every row has a key, every number fits
// its field.
void checkDeliveryAlone(DeliveryChecks& checks, const QString& d)
{
    std::optional<QString>& found = checks.found;
    // the delivery's keys as they are stored are the trimmed keys of temp.dl
    const QString noKey = QStringLiteral("%1 IS NULL OR %1 = ''").arg(trimmed(QStringLiteral("BSNR")));
    if (checks.failing(QStringLiteral("temp.dl"), {QStringLiteral("k IS NULL OR k = ''")}).first()
        && checks.first(QStringLiteral("SELECT '', rowid FROM %1 WHERE %2 LIMIT 1").arg(d, noKey)))
        checks.refuse(QStringLiteral("Field 'BSNR' must have a value (row %1)").arg(found->section(QLatin1Char('\x1f'), 1)));
    // A text or a blob sorts after every number, so comparing with the rule's limits alone flags every value
    // either check refuses (and no null): one cheap pass, and the exact checks only for a flagged column.
    QStringList numberChecks, flags;
    for (const char* column : NumberFields) {
        const NumberRule rule = *numberRuleFor(QString::fromLatin1(column));
        const QString f = quoteIdent(rule.column);
        numberChecks << QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(f) << outsideSql(f, rule);
        flags << QStringLiteral("%1 < %2 OR %1 > %3%4")
                     .arg(f, QString::number(rule.min, 'g', 17), QString::number(rule.max, 'g', 17),
                          rule.whole ? QStringLiteral(" OR %1 <> CAST(%1 AS INTEGER)").arg(f) : QString());
    }
    const QList<bool> columnsFlagged = checks.failing(d, flags);
    for (int i = 0; i < numberChecks.size(); ++i) {
        if (!columnsFlagged[i / 2])
            continue;
        const NumberRule rule = *numberRuleFor(QString::fromLatin1(NumberFields[i / 2]));
        const QString f = quoteIdent(rule.column);
        if (!checks.first(QStringLiteral("SELECT BSNR, %1 FROM %2 WHERE %3 ORDER BY BSNR LIMIT 1").arg(f, d, numberChecks[i])))
            continue;
        const QString part = found->section(QLatin1Char('\x1f'), 0, 0), value = found->section(QLatin1Char('\x1f'), 1);
        checks.refuse(QStringLiteral("Field '%1' of part %2 %3")
                          .arg(rule.column, part, i % 2 == 0 ? notANumberText(value) : outsideText(value, rule)));
    }
}

// Required values, checked where the delivery rows `dl` (in `from`) meet the working list `a`: a new part
// takes every column of its row; a known part the columns chosen.
void checkRequired(DeliveryChecks& checks, const RefreshChoices& c, const QString& from, const QString& a, const Dialect& q)
{
    struct Required {
        QString column, dl;
        bool always;
    };
    const QList<Required> required{
        {QStringLiteral("BSNR2"), QStringLiteral("bsnr2"), true},
        {QStringLiteral("ARTIKEL"), QStringLiteral("artikel"), true},
        {QStringLiteral("BEZEICHN"), QStringLiteral("bezeichn"), c.nameHungarian},
        {QStringLiteral("Nemet"), QStringLiteral("nemet"), c.nameGerman},
        {QStringLiteral("Szerb"), QStringLiteral("szerb"), c.nameSerbian},
        {QStringLiteral("PE"), QStringLiteral("pe"), c.packingUnit},
        {QStringLiteral("Kpe"), QStringLiteral("kpe"), c.packingUnit},
        {QStringLiteral("PREIS"), QStringLiteral("preis"), c.price || c.fixedPriceEffective()},
        {QStringLiteral("Kpreis"), QStringLiteral("kpreis"), c.weight},
        {QStringLiteral("Grupp"), QStringLiteral("grupp"), c.group || c.fixedPriceEffective()},
    };
    const QString isNew = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = dl.k)").arg(a, q.column(QStringLiteral("BSNR")));
    QStringList requiredChecks;
    for (const Required& r : required) {
        QString when = q.truth(r.always);
        if (c.newParts)
            when += QStringLiteral(" OR ") + isNew;
        requiredChecks.append(QStringLiteral("%1 IS NULL AND (%2)").arg(r.dl, when));
    }
    const QList<bool> requiredFail = checks.failing(from, requiredChecks);
    for (int i = 0; i < required.size(); ++i)
        if (requiredFail[i] && checks.first(QStringLiteral("SELECT k, '' FROM %1 WHERE %2 ORDER BY rn LIMIT 1").arg(from, requiredChecks[i])))
            checks.refuse(QStringLiteral("Field '%1' must have a value (part %2)")
                              .arg(required[i].column, checks.found->section(QLatin1Char('\x1f'), 0, 0)));
}

// The delivery in key order with its values as they will be stored, in temp.dl of the transaction's
// connection; `first` and `last` mark the first and the last delivery row of each trimmed key.
void prepareDelivery(Transaction& tx, const QString& d, const std::shared_ptr<TableFile>& target)
{
    tx.exec(QStringLiteral("DROP TABLE IF EXISTS temp.dl"));
    tx.exec(QStringLiteral(
        "CREATE TEMP TABLE dl (rn INTEGER PRIMARY KEY, k TEXT, bsnr2 TEXT, artikel TEXT, bezeichn TEXT, nemet TEXT,"
        " szerb TEXT, pe INTEGER, kpe INTEGER, preis REAL, epreis REAL, kpreis REAL, grupp INTEGER,"
        " first INTEGER DEFAULT 1, last INTEGER DEFAULT 1)"));
    tx.exec(QStringLiteral("INSERT INTO temp.dl (k, bsnr2, artikel, bezeichn, nemet, szerb, pe, kpe, preis, epreis,"
                           " kpreis, grupp) SELECT %1, %2, %3, %4, %5, %6, PE, Kpe, PREIS, Epreis, Kpreis, Grupp"
                           " FROM %7 ORDER BY BSNR")
                .arg(trimmed(QStringLiteral("BSNR")), textValue(QStringLiteral("BSNR2"), target, QStringLiteral("BSNR2")),
                     textValue(QStringLiteral("substr(ARTIKEL, 1, 80)"), target, QStringLiteral("ARTIKEL")),
                     textValue(QStringLiteral("BEZEICHN"), target, QStringLiteral("BEZEICHN")),
                     textValue(QStringLiteral("Nemet"), target, QStringLiteral("Nemet")),
                     textValue(QStringLiteral("Szerb"), target, QStringLiteral("Szerb")), d));
    tx.exec(QStringLiteral("CREATE INDEX temp.dl_k ON dl (k, rn)"));
    // Only keys delivered more than once have a row that is not both first and last; one pass over the
    // key index finds them.
    tx.exec(QStringLiteral("UPDATE temp.dl SET first = (dl.rn = m.lo), last = (dl.rn = m.hi) FROM (SELECT k, min(rn) AS lo,"
                           " max(rn) AS hi FROM temp.dl GROUP BY k HAVING count(*) > 1) AS m WHERE dl.k = m.k"));
}

// Column and new value of a matched part (the delivery row is `d`); conditions read the group as it was
// before this row (the old values).
QList<std::pair<QString, QString>> refreshedColumns(const RefreshChoices& c, const Dialect& q)
{
    QList<std::pair<QString, QString>> set{{QStringLiteral("BSNR2"), QStringLiteral("d.bsnr2")},
                                           {QStringLiteral("ARTIKEL"), QStringLiteral("d.artikel")}};
    if (c.nameHungarian)
        set.append({QStringLiteral("BEZEICHN"), QStringLiteral("d.bezeichn")});
    if (c.nameGerman)
        set.append({QStringLiteral("Nemet"), QStringLiteral("d.nemet")});
    if (c.nameSerbian)
        set.append({QStringLiteral("Szerb"), QStringLiteral("d.szerb")});
    if (c.packingUnit)
        set << std::pair{QStringLiteral("PE"), QStringLiteral("d.pe")} << std::pair{QStringLiteral("Kpe"), QStringLiteral("d.kpe")};
    const QString hundred = QString::number(PriceListLoader::FixedPriceGroup);
    QStringList priceWhen;
    if (c.price)
        priceWhen << q.notSame(q.old(QStringLiteral("Grupp")), hundred);
    if (c.fixedPriceEffective())
        priceWhen << q.same(q.old(QStringLiteral("Grupp")), hundred);
    if (!priceWhen.isEmpty()) {
        const QString when = priceWhen.join(QStringLiteral(" OR "));
        set << std::pair{QStringLiteral("PREIS"), QStringLiteral("CASE WHEN %1 THEN d.preis ELSE %2 END").arg(when, q.old(QStringLiteral("PREIS")))}
            << std::pair{QStringLiteral("Epreis"), QStringLiteral("CASE WHEN %1 THEN d.epreis ELSE %2 END").arg(when, q.old(QStringLiteral("Epreis")))};
    }
    if (c.weight)
        set.append({QStringLiteral("Kpreis"), QStringLiteral("d.kpreis")});
    // "Fix cena" gives a group-100 part the delivered group; "Áru csoport" then gives it again unless it is
    // 100, so either way the part ends with the delivered group. Other parts take it through "Áru csoport".
    QStringList groupWhen;
    if (c.fixedPriceEffective())
        groupWhen << q.same(q.old(QStringLiteral("Grupp")), hundred);
    if (c.group)
        groupWhen << q.notSame(q.old(QStringLiteral("Grupp")), hundred);
    if (!groupWhen.isEmpty())
        set.append({QStringLiteral("Grupp"), QStringLiteral("CASE WHEN %1 THEN d.grupp ELSE %2 END")
                                                 .arg(groupWhen.join(QStringLiteral(" OR ")), q.old(QStringLiteral("Grupp")))});
    return set;
}

// The row ids of the working list in their order.
std::vector<qint64> rowidsOf(Transaction& tx, const QString& a, size_t expected)
{
    std::vector<qint64> rowids;
    rowids.reserve(expected);
    tx.rows(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(a), {}, [&](const RowReader& row) {
        rowids.push_back(row.int64(0));
        return true;
    });
    return rowids;
}

// The groups whose missing parts are marked (PriceListLoader::shiftsGroup), as a condition on `grupp`.
QString shiftedGroupSql(const QString& grupp)
{
    return QStringLiteral("(%1 BETWEEN 0 AND 43 OR %1 BETWEEN 45 AND 99 OR %1 BETWEEN 101 AND 200)").arg(grupp);
}

} // namespace

PriceListLoader::PriceListLoader(Engine& engine) : m_engine(engine) {}

bool PriceListLoader::shiftsGroup(int g)
{
    return (g >= 0 && g <= 43) || (g >= 45 && g <= 99) || (g >= 101 && g <= 200);
}

QString PriceListLoader::passOneText(int percent)
{
    return QStringLiteral("  Árlista beolvasás  %1 %").arg(percent);
}

QString PriceListLoader::passTwoText(int percent)
{
    return QStringLiteral("  Preisliste gelesen  %1 %").arg(percent);
}

QString PriceListLoader::mergeFailedText()
{
    return QStringLiteral("Hiba az termék kód adatbázis frissítésnél");
}

void PriceListLoader::report(qint64 counter, qint64 total, bool passTwo)
{
    if (!m_progress)
        return;
    const int percent = total > 0 ? int(std::min<qint64>(100, counter * 100 / total)) : 100;
    const QString text = counter % Slice == 0 ? (passTwo ? passTwoText(percent) : passOneText(percent)) : QString();
    m_progress(percent, text);
}

PriceListLoader::Result PriceListLoader::load(const RefreshChoices& c)
{
    struct Look {
        const std::function<void(bool)>& f;
        explicit Look(const std::function<void(bool)>& fn) : f(fn) { if (f) f(true); }
        ~Look() { if (f) f(false); }
    } look(m_look);

    // The Paradox primary index of a delivery has no use once the table is ours.
    if (const QString found = Engine::findFile(m_engine.locationFolder(Preis), QStringLiteral("arlista.px"));
        !found.isEmpty())
        QFile::remove(found);

    std::shared_ptr<TableFile> delivery = m_engine.table(Preis, Delivery);
    std::shared_ptr<TableFile> target = m_engine.table(Diploma, Working);
    // The delivery is ours alone while it is read.
    delivery->acquire(true);
    struct Release {
        std::shared_ptr<TableFile> t;
        ~Release() { t->release(true); }
    } release{delivery};

    if (target->isServer())
        return loadOnServer(c, delivery, target);

    Result r;
    Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{target, delivery});
    const QString a = tx.name(target);
    const QString d = tx.name(delivery);

    // The slices revisit the same pages: a page cache larger than SQLite's default keeps most of them in
    // memory for the whole transaction (the connection is the transaction's own), held to 16 MiB per
    // database so that the memory stays the same whatever the size of the delivery.
    for (const QString& schema : {a.section(QLatin1Char('.'), 0, 0), d.section(QLatin1Char('.'), 0, 0), QStringLiteral("temp")})
        tx.exec(QStringLiteral("PRAGMA %1.cache_size = -16384").arg(schema));
    prepareDelivery(tx, d, target);

    r.delivered = int(countRows(tx, QStringLiteral("temp.dl")));
    // Nothing changes unless the whole delivery can be taken: an empty one would mark every part as no
    // longer delivered.
    if (r.delivered == 0)
        throw DataError(QStringLiteral("The delivery %1 holds no parts: nothing was loaded.")
                            .arg(QDir::toNativeSeparators(delivery->path())));
    const Dialect q{a, false};
    DeliveryChecks checks([&](const QString& sql, const auto& row) { tx.rows(sql, {}, row); }, delivery->path());
    checkDeliveryAlone(checks, d);
    checkRequired(checks, c, QStringLiteral("temp.dl"), a, q);
    const qint64 workingRows = countRows(tx, a);

    // Pass 1. New parts first (from the first delivery row of their key), then every matched part takes the
    // last delivery row of its key: a new part's values are the ones it was inserted with, so it is unchanged.
    const QString insertSql =
        QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis, Kpreis,"
                       " Grupp) SELECT k, bsnr2, artikel, bezeichn, nemet, szerb, pe, kpe, preis, epreis, kpreis, grupp"
                       " FROM temp.dl WHERE rn BETWEEN ?1 AND ?2 AND first = 1 AND NOT EXISTS (SELECT 1 FROM %1 WHERE BSNR = k)")
            .arg(a);
    QStringList assignments, unchanged;
    for (const auto& [column, value] : refreshedColumns(c, q)) {
        assignments.append(QStringLiteral("%1 = %2").arg(column, value));
        unchanged.append(q.same(q.old(column), value));
    }
    // Driven by the slice's delivery rows, each part found through the primary index. A part whose
    // values would stay as they are is not written: rewriting its row and its index entries would change
    // nothing, and most parts of a new delivery are unchanged.
    const QString updateSql =
        QStringLiteral("UPDATE %1 SET %2 FROM temp.dl AS d WHERE d.rn BETWEEN ?1 AND ?2 AND d.last = 1 AND %1.BSNR = d.k"
                       " AND NOT (%3)")
            .arg(a, assignments.join(QStringLiteral(", ")), unchanged.join(QStringLiteral(" AND ")));
    // A part counts as matched when it was in the list before the load, or when a new part was added from
    // the first row of its key in an earlier progress slice than the one holding the key's last row.
    tx.rows(QStringLiteral("SELECT count(*) FROM temp.dl AS x WHERE last = 1 AND (EXISTS (SELECT 1 FROM %1 WHERE BSNR = x.k)"
                           " OR (?1 AND EXISTS (SELECT 1 FROM temp.dl AS y WHERE y.k = x.k AND y.first = 1"
                           " AND y.rn <= ((x.rn - 1) / %2) * %2)))")
                .arg(a)
                .arg(Slice),
            {c.newParts ? 1 : 0}, [&](const RowReader& row) {
                r.matched = int(row.int64(0));
                return false;
            });

    Passes passes{c, r, r.delivered + (c.saleStatus ? workingRows : 0)};
    passOne(passes, [&](qint64 from, qint64 to) {
        tx.exec(insertSql, {from, to});
        return tx.changes();
    }, [&](qint64 from, qint64 to) { tx.exec(updateSql, {from, to}); });

    // Pass 2: parts whose key the delivery lacks (compared trimmed, as pass 1 matched them) are marked.
    if (c.saleStatus) {
        const QString markSql =
            QStringLiteral("UPDATE %1 SET Grupp = Grupp + 100 WHERE rowid BETWEEN ?1 AND ?2 AND %2"
                           " AND NOT EXISTS (SELECT 1 FROM temp.dl WHERE k = %1.BSNR)")
                .arg(a, shiftedGroupSql(QStringLiteral("Grupp")));
        passTwo(passes, rowidsOf(tx, a, size_t(workingRows) + size_t(r.added)), [&](qint64 from, qint64 to) {
            tx.exec(markSql, {from, to});
            return tx.changes();
        });
    }
    tx.exec(QStringLiteral("DROP TABLE temp.dl"));
    tx.commit();
    return r;
}

// On a seat of a server the delivery is a file of the seat and the working list a table on the server:
// the delivery is prepared and checked in a transaction of its file alone, its rows go into a temporary
// table of the server, and the rest runs in one server transaction, as on files. A seat pricing meanwhile
// sees the whole old or the whole new list.
PriceListLoader::Result PriceListLoader::loadOnServer(const RefreshChoices& c, const std::shared_ptr<TableFile>& delivery,
                                                      const std::shared_ptr<TableFile>& target)
{
    if (delivery->isServer())
        throw DataError(QStringLiteral("The delivery %1 must be a file of this seat: nothing was loaded.")
                            .arg(delivery->fileName()));
    Result r;
    // The prepared rows in COPY's text format, in pieces of about a MiB.
    std::vector<QByteArray> rows;
    {
        Transaction file(m_engine, QList<std::shared_ptr<TableFile>>{delivery});
        const QString d = file.name(delivery);
        prepareDelivery(file, d, target);
        r.delivered = int(countRows(file, QStringLiteral("temp.dl")));
        if (r.delivered == 0)
            throw DataError(QStringLiteral("The delivery %1 holds no parts: nothing was loaded.")
                                .arg(QDir::toNativeSeparators(delivery->path())));
        DeliveryChecks checks([&](const QString& sql, const auto& row) { file.rows(sql, {}, row); }, delivery->path());
        checkDeliveryAlone(checks, d);
        // rn, first and last and the whole numbers as integers, the prices and weights as the doubles they are
        enum Kind { Whole, Real, Text };
        static constexpr Kind kinds[] = {Whole, Text, Text, Text, Text, Text, Text, Whole,
                                         Whole, Real, Real, Real, Whole, Whole, Whole};
        QByteArray piece;
        file.rows(QStringLiteral("SELECT rn, k, bsnr2, artikel, bezeichn, nemet, szerb, pe, kpe, preis, epreis, kpreis,"
                                 " grupp, first, last FROM temp.dl ORDER BY rn"),
                  {}, [&](const RowReader& row) {
                      for (int i = 0; i < int(std::size(kinds)); ++i) {
                          if (i > 0)
                              piece += '\t';
                          if (row.isNull(i))
                              piece += "\\N";
                          else if (kinds[i] == Whole)
                              piece += QByteArray::number(row.int64(i));
                          else if (kinds[i] == Real)
                              piece += QByteArray::number(row.number(i), 'g', 17);
                          else
                              ServerConnection::appendCopyText(piece, row.text(i).toUtf8());
                      }
                      piece += '\n';
                      if (piece.size() >= (1 << 20))
                          rows.push_back(std::exchange(piece, QByteArray()));
                      return true;
                  });
        rows.push_back(std::move(piece));
    } // the file's transaction changed nothing of the delivery and is rolled back

    Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{target});
    ServerConnection& s = *m_engine.server();
    const QString what = target->fileName();
    const QString a = tx.name(target);
    // one load at a time: a second seat loading meanwhile is told, as on files, that the list is in use
    bool mine = false;
    s.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext($1))"), {QStringLiteral("daverev price-list load")},
           [&](const RowReader& row) {
               mine = row.value(0, FieldType::Logical).toBool();
               return false;
           });
    if (!mine)
        throw EngineError(EngineError::TableBusy, QStringLiteral("%1: the table is in use by another program.").arg(what));
    s.exec(QStringLiteral("CREATE TEMPORARY TABLE dv_dl (rn INTEGER PRIMARY KEY, k TEXT COLLATE \"C\", bsnr2 TEXT COLLATE \"C\","
                          " artikel TEXT COLLATE \"C\", bezeichn TEXT COLLATE \"C\", nemet TEXT COLLATE \"C\","
                          " szerb TEXT COLLATE \"C\", pe INTEGER, kpe INTEGER,"
                          " preis DOUBLE PRECISION, epreis DOUBLE PRECISION, kpreis DOUBLE PRECISION, grupp INTEGER,"
                          " first SMALLINT, last SMALLINT) ON COMMIT DROP"),
           {}, {}, what);
    s.copyIn(QStringLiteral("COPY pg_temp.dv_dl (rn, k, bsnr2, artikel, bezeichn, nemet, szerb, pe, kpe, preis, epreis,"
                            " kpreis, grupp, first, last) FROM STDIN"),
             rows, what);
    rows = {};
    s.exec(QStringLiteral("CREATE INDEX ON pg_temp.dv_dl (k, rn)"), {}, {}, what);
    s.exec(QStringLiteral("ANALYZE pg_temp.dv_dl"), {}, {}, what);

    const Dialect q{QStringLiteral("w"), true};
    const QString dl = QStringLiteral("pg_temp.dv_dl AS dl");
    DeliveryChecks checks([&](const QString& sql, const auto& row) { s.exec(sql, {}, row, what); }, delivery->path());
    checkRequired(checks, c, dl, a + QStringLiteral(" AS w"), q);
    qint64 workingRows = 0;
    s.exec(QStringLiteral("SELECT count(*) FROM %1").arg(a), {}, [&](const RowReader& row) {
        workingRows = row.int64(0);
        return false;
    }, what);

    // The statements of the files in the server's words; see load().
    const QString insertSql =
        QStringLiteral("INSERT INTO %1 (\"BSNR\", \"BSNR2\", \"ARTIKEL\", \"BEZEICHN\", \"Nemet\", \"Szerb\", \"PE\", \"Kpe\","
                       " \"PREIS\", \"Epreis\", \"Kpreis\", \"Grupp\") SELECT k, bsnr2, artikel, bezeichn, nemet, szerb, pe,"
                       " kpe, preis, epreis, kpreis, grupp FROM pg_temp.dv_dl AS dl WHERE rn BETWEEN $1 AND $2 AND first = 1"
                       " AND NOT EXISTS (SELECT 1 FROM %1 AS w WHERE w.\"BSNR\" = dl.k) ORDER BY rn")
            .arg(a);
    QStringList assignments, unchanged;
    for (const auto& [column, value] : refreshedColumns(c, q)) {
        assignments.append(QStringLiteral("%1 = %2").arg(q.column(column), value));
        unchanged.append(q.same(q.old(column), value));
    }
    const QString updateSql =
        QStringLiteral("UPDATE %1 AS w SET %2 FROM pg_temp.dv_dl AS d WHERE d.rn BETWEEN $1 AND $2 AND d.last = 1"
                       " AND w.\"BSNR\" = d.k AND NOT (%3)")
            .arg(a, assignments.join(QStringLiteral(", ")), unchanged.join(QStringLiteral(" AND ")));
    s.exec(QStringLiteral("SELECT count(*) FROM pg_temp.dv_dl AS x WHERE last = 1 AND (EXISTS (SELECT 1 FROM %1 AS w"
                          " WHERE w.\"BSNR\" = x.k) OR ($1 AND EXISTS (SELECT 1 FROM pg_temp.dv_dl AS y WHERE y.k = x.k"
                          " AND y.first = 1 AND y.rn <= ((x.rn - 1) / %2) * %2)))")
               .arg(a)
               .arg(Slice),
           {c.newParts}, [&](const RowReader& row) {
               r.matched = int(row.int64(0));
               return false;
           }, what);

    Passes passes{c, r, r.delivered + (c.saleStatus ? workingRows : 0)};
    passOne(passes, [&](qint64 from, qint64 to) { return s.exec(insertSql, {from, to}, {}, what); },
            [&](qint64 from, qint64 to) { s.exec(updateSql, {from, to}, {}, what); });
    if (c.saleStatus) {
        const QString markSql =
            QStringLiteral("UPDATE %1 AS w SET \"Grupp\" = w.\"Grupp\" + 100 WHERE w.rowid BETWEEN $1 AND $2 AND %2"
                           " AND NOT EXISTS (SELECT 1 FROM pg_temp.dv_dl AS dl WHERE dl.k = w.\"BSNR\")")
                .arg(a, shiftedGroupSql(QStringLiteral("w.\"Grupp\"")));
        std::vector<qint64> rowids;
        rowids.reserve(size_t(workingRows) + size_t(r.added));
        s.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(a), {}, [&](const RowReader& row) {
            rowids.push_back(row.int64(0));
            return true;
        }, what);
        passTwo(passes, rowids, [&](qint64 from, qint64 to) { return s.exec(markSql, {from, to}, {}, what); });
    }
    tx.commit();
    return r;
}

void PriceListLoader::passOne(Passes& p, const std::function<int(qint64, qint64)>& insert,
                              const std::function<void(qint64, qint64)>& update)
{
    for (qint64 from = 1; from <= p.result.delivered; from += StatementRows) {
        const qint64 to = std::min<qint64>(from + StatementRows - 1, p.result.delivered);
        if (p.choices.newParts)
            p.result.added += insert(from, to);
        update(from, to);
        for (p.counter = std::min<qint64>(from + Slice - 1, to);; p.counter = std::min<qint64>(p.counter + Slice, to)) {
            report(p.counter, p.total, false);
            if (p.counter == to)
                break;
        }
    }
}

void PriceListLoader::passTwo(Passes& p, const std::vector<qint64>& rowids, const std::function<int(qint64, qint64)>& mark)
{
    // Slices end where the counter reaches a multiple of 100, where the text is painted; one statement
    // marks the rows of several slices.
    std::vector<qint64> ends; // the counter at the end of each slice of the statement
    for (size_t i = 0, n = 0; i < rowids.size(); i += n) {
        ends.clear();
        n = 0;
        for (qint64 at = p.counter; i + n < rowids.size() && ends.size() < size_t(StatementRows / Slice);) {
            const size_t k = std::min<size_t>(size_t(Slice - at % Slice), rowids.size() - i - n);
            n += k;
            at += qint64(k);
            ends.push_back(at);
        }
        p.result.marked += mark(rowids[i], rowids[i + n - 1]);
        for (const qint64 end : ends) {
            p.counter = end;
            report(p.counter, p.total, true);
        }
    }
}

int PriceListLoader::mergeDiscountGroups()
{
    std::shared_ptr<TableFile> delivered = m_engine.table(Preis, Discounts);
    std::shared_ptr<TableFile> working = m_engine.table(Diploma, Discounts);
    if (working->isServer() && !delivered->isServer()) {
        // the delivered groups are read from the seat's file, then added in one server transaction
        QList<QVariantList> groups;
        {
            Transaction file(m_engine, QList<std::shared_ptr<TableFile>>{delivered});
            file.rows(QStringLiteral("SELECT CAST(PG AS INTEGER), Neve, Rab FROM %1 ORDER BY PG").arg(file.name(delivered)), {},
                      [&](const RowReader& row) {
                          groups.append({row.isNull(0) ? QVariant() : QVariant(row.int64(0)),
                                         row.value(1, FieldType::Text), row.value(2, FieldType::Number)});
                          return true;
                      });
        }
        Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{working});
        const QString w = tx.name(working);
        int added = 0;
        for (const QVariantList& g : groups)
            added += m_engine.server()->exec(
                QStringLiteral("INSERT INTO %1 (\"PG\", \"Neve\", \"Rab\") SELECT $1::integer, $2, $3::double precision"
                               " WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE \"PG\" = $1::integer)")
                    .arg(w),
                g, {}, working->fileName());
        tx.commit();
        return added;
    }
    Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{working, delivered});
    tx.exec(QStringLiteral("INSERT INTO %1 (PG, Neve, Rab) SELECT CAST(PG AS INTEGER), Neve, Rab FROM %2 AS d"
                           " WHERE NOT EXISTS (SELECT 1 FROM %1 AS w WHERE w.PG = CAST(d.PG AS INTEGER)) ORDER BY PG")
                .arg(tx.name(working), tx.name(delivered)));
    const int added = tx.changes();
    tx.commit();
    return added;
}

bool PriceListLoader::run(const RefreshChoices& choices, SettingsStore& settings, Messages& messages, Result* result)
{
    settings.writeFlag(QStringLiteral("frissit"), false);
    try {
        const Result r = load(choices);
        if (result)
            *result = r;
    } catch (const DataError& e) {
        messages.error(e.text());
        return false;
    }
    try {
        mergeDiscountGroups();
    } catch (const DataError&) {
        messages.error(mergeFailedText());
    }
    return true;
}

} // namespace dv
