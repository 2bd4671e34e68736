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
#include <optional>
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
    return QStringLiteral("trim(%1, ' '||char(9,10,11,12,13))").arg(expr);
}

// Trimmed text cut to the width the target column keeps; an empty text counts as missing.
QString textValue(const QString& expr, const std::shared_ptr<TableFile>& target, const QString& column)
{
    const int i = target->columnIndex(column);
    const int width = i >= 0 ? target->columns().at(i).width : 0;
    const QString t = trimmed(expr);
    return QStringLiteral("NULLIF(%1, '')").arg(width > 0 ? QStringLiteral("substr(%1, 1, %2)").arg(t).arg(width) : t);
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

// Throws DataError naming the first row (by its BSNR) and the field that the load cannot take.
void validateDelivery(Transaction& tx, const QString& d, const QString& a, const RefreshChoices& c, const QString& file)
{
    auto refuse = [&](const QString& what) {
        throw DataError(QStringLiteral("The delivery %1 cannot be loaded: %2. Nothing was changed.")
                            .arg(QDir::toNativeSeparators(file), what));
    };
    std::optional<QString> found;
    auto first = [&](const QString& sql) {
        found.reset();
        tx.rows(sql, {}, [&](const RowReader& row) {
            found = partName(row, 0) + QLatin1Char('\x1f') + row.text(1);
            return false;
        });
        return found.has_value();
    };
    // Every check is first asked of all rows in one pass per table (most deliveries pass them all); only a
    // check that fails is asked again for the row to name.
    auto failing = [&](const QString& table, const QStringList& conditions) {
        QStringList any;
        for (const QString& c : conditions)
            any.append(QStringLiteral("max(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(c));
        QList<bool> out(conditions.size(), false);
        tx.rows(QStringLiteral("SELECT %1 FROM %2").arg(any.join(QStringLiteral(", ")), table), {}, [&](const RowReader& row) {
            for (int i = 0; i < out.size(); ++i)
                out[i] = row.int64(i) != 0;
            return false;
        });
        return out;
    };
    // the delivery's keys as they are stored are the trimmed keys of temp.dl
    const QString noKey = QStringLiteral("%1 IS NULL OR %1 = ''").arg(trimmed(QStringLiteral("BSNR")));
    if (failing(QStringLiteral("temp.dl"), {QStringLiteral("k IS NULL OR k = ''")}).first()
        && first(QStringLiteral("SELECT '', rowid FROM %1 WHERE %2 LIMIT 1").arg(d, noKey)))
        refuse(QStringLiteral("Field 'BSNR' must have a value (row %1)").arg(found->section(QLatin1Char('\x1f'), 1)));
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
    const QList<bool> columnsFlagged = failing(d, flags);
    for (int i = 0; i < numberChecks.size(); ++i) {
        if (!columnsFlagged[i / 2])
            continue;
        const NumberRule rule = *numberRuleFor(QString::fromLatin1(NumberFields[i / 2]));
        const QString f = quoteIdent(rule.column);
        if (!first(QStringLiteral("SELECT BSNR, %1 FROM %2 WHERE %3 ORDER BY BSNR LIMIT 1").arg(f, d, numberChecks[i])))
            continue;
        const QString part = found->section(QLatin1Char('\x1f'), 0, 0), value = found->section(QLatin1Char('\x1f'), 1);
        refuse(QStringLiteral("Field '%1' of part %2 %3")
                   .arg(rule.column, part, i % 2 == 0 ? notANumberText(value) : outsideText(value, rule)));
    }
    // Required values: a new part takes every column of its row; a known part the columns chosen.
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
    const QString isNew = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE BSNR = dl.k)").arg(a);
    QStringList requiredChecks;
    for (const Required& r : required) {
        QString when = r.always ? QStringLiteral("1") : QStringLiteral("0");
        if (c.newParts)
            when += QStringLiteral(" OR ") + isNew;
        requiredChecks.append(QStringLiteral("%1 IS NULL AND (%2)").arg(r.dl, when));
    }
    const QList<bool> requiredFail = failing(QStringLiteral("temp.dl"), requiredChecks);
    for (int i = 0; i < required.size(); ++i)
        if (requiredFail[i] && first(QStringLiteral("SELECT k, '' FROM temp.dl WHERE %1 ORDER BY rn LIMIT 1").arg(requiredChecks[i])))
            refuse(QStringLiteral("Field '%1' must have a value (part %2)").arg(required[i].column, found->section(QLatin1Char('\x1f'), 0, 0)));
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

    Result r;
    Transaction tx(m_engine, QList<std::shared_ptr<TableFile>>{target, delivery});
    const QString a = tx.name(target);
    const QString d = tx.name(delivery);

    // The delivery in key order with its values as they will be stored; `first` and `last` mark the first
    // and the last delivery row of each trimmed key.
    // The slices revisit the same pages: keep them in memory for the whole transaction instead of
    // spilling them to the files between slices (the connection is the transaction's own).
    for (const QString& schema : {a.section(QLatin1Char('.'), 0, 0), d.section(QLatin1Char('.'), 0, 0), QStringLiteral("temp")})
        tx.exec(QStringLiteral("PRAGMA %1.cache_size = -16384").arg(schema));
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

    r.delivered = int(countRows(tx, QStringLiteral("temp.dl")));
    // Nothing changes unless the whole delivery can be taken: an empty one would mark every part as no
    // longer delivered.
    if (r.delivered == 0)
        throw DataError(QStringLiteral("The delivery %1 holds no parts: nothing was loaded.")
                            .arg(QDir::toNativeSeparators(delivery->path())));
    validateDelivery(tx, d, a, c, delivery->path());
    const qint64 workingRows = countRows(tx, a);
    const qint64 total = r.delivered + (c.saleStatus ? workingRows : 0);
    qint64 counter = 0;

    // Pass 1. New parts first (from the first delivery row of their key), then every matched part takes the
    // last delivery row of its key: a new part's values are the ones it was inserted with, so it is unchanged.
    const QString insertSql =
        QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis, Kpreis,"
                       " Grupp) SELECT k, bsnr2, artikel, bezeichn, nemet, szerb, pe, kpe, preis, epreis, kpreis, grupp"
                       " FROM temp.dl WHERE rn BETWEEN ?1 AND ?2 AND first = 1 AND NOT EXISTS (SELECT 1 FROM %1 WHERE BSNR = k)")
            .arg(a);

    // Column and new value; conditions read the group as it was before this row (the old values).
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
    QStringList priceWhen;
    if (c.price)
        priceWhen << QStringLiteral("%1.Grupp IS NOT 100").arg(a);
    if (c.fixedPriceEffective())
        priceWhen << QStringLiteral("%1.Grupp IS 100").arg(a);
    if (!priceWhen.isEmpty()) {
        const QString when = priceWhen.join(QStringLiteral(" OR "));
        set << std::pair{QStringLiteral("PREIS"), QStringLiteral("CASE WHEN %1 THEN d.preis ELSE %2.PREIS END").arg(when, a)}
            << std::pair{QStringLiteral("Epreis"), QStringLiteral("CASE WHEN %1 THEN d.epreis ELSE %2.Epreis END").arg(when, a)};
    }
    if (c.weight)
        set.append({QStringLiteral("Kpreis"), QStringLiteral("d.kpreis")});
    // "Fix cena" gives a group-100 part the delivered group; "Áru csoport" then gives it again unless it is
    // 100, so either way the part ends with the delivered group. Other parts take it through "Áru csoport".
    QStringList groupWhen;
    if (c.fixedPriceEffective())
        groupWhen << QStringLiteral("%1.Grupp IS 100").arg(a);
    if (c.group)
        groupWhen << QStringLiteral("%1.Grupp IS NOT 100").arg(a);
    if (!groupWhen.isEmpty())
        set.append({QStringLiteral("Grupp"), QStringLiteral("CASE WHEN %1 THEN d.grupp ELSE %2.Grupp END")
                                                 .arg(groupWhen.join(QStringLiteral(" OR ")), a)});
    QStringList assignments, unchanged;
    for (const auto& [column, value] : set) {
        assignments.append(QStringLiteral("%1 = %2").arg(column, value));
        unchanged.append(QStringLiteral("%1.%2 IS %3").arg(a, column, value));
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

    for (qint64 from = 1; from <= r.delivered; from += StatementRows) {
        const qint64 to = std::min<qint64>(from + StatementRows - 1, r.delivered);
        const QVariantList range{from, to};
        if (c.newParts) {
            tx.exec(insertSql, range);
            r.added += tx.changes();
        }
        tx.exec(updateSql, range);
        for (counter = std::min<qint64>(from + Slice - 1, to);; counter = std::min<qint64>(counter + Slice, to)) {
            report(counter, total, false);
            if (counter == to)
                break;
        }
    }

    // Pass 2: parts whose key the delivery lacks (compared trimmed, as pass 1 matched them) are marked.
    if (c.saleStatus) {
        std::vector<qint64> rowids;
        rowids.reserve(size_t(workingRows) + size_t(r.added));
        tx.rows(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(a), {}, [&](const RowReader& row) {
            rowids.push_back(row.int64(0));
            return true;
        });
        const QString markSql =
            QStringLiteral("UPDATE %1 SET Grupp = Grupp + 100 WHERE rowid BETWEEN ?1 AND ?2 AND"
                           " (Grupp BETWEEN 0 AND 43 OR Grupp BETWEEN 45 AND 99 OR Grupp BETWEEN 101 AND 200)"
                           " AND NOT EXISTS (SELECT 1 FROM temp.dl WHERE k = %1.BSNR)")
                .arg(a);
        // Slices end where the counter reaches a multiple of 100, where the text is painted; one statement
        // marks the rows of several slices.
        std::vector<qint64> ends; // the counter at the end of each slice of the statement
        for (size_t i = 0, n = 0; i < rowids.size(); i += n) {
            ends.clear();
            n = 0;
            for (qint64 at = counter; i + n < rowids.size() && ends.size() < size_t(StatementRows / Slice);) {
                const size_t k = std::min<size_t>(size_t(Slice - at % Slice), rowids.size() - i - n);
                n += k;
                at += qint64(k);
                ends.push_back(at);
            }
            tx.exec(markSql, {rowids[i], rowids[i + n - 1]});
            r.marked += tx.changes();
            for (const qint64 end : ends) {
                counter = end;
                report(counter, total, true);
            }
        }
    }
    tx.exec(QStringLiteral("DROP TABLE temp.dl"));
    tx.commit();
    return r;
}

int PriceListLoader::mergeDiscountGroups()
{
    std::shared_ptr<TableFile> delivered = m_engine.table(Preis, Discounts);
    std::shared_ptr<TableFile> working = m_engine.table(Diploma, Discounts);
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
