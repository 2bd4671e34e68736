/*
 * Carries out the summary window's table changes on the partial summary, the order, the log, the
 * store rows, the price list and the conversion tables. Each method opens one Transaction that
 * lists every table file it touches, all at location kLoc. SQL table names come from tx.name for
 * those files. Methods that must look before they write first gather rows through tx.rows
 * callbacks. Callbacks that need only the first row return false, and scanning callbacks return
 * true. The writes then run in the same transaction before commit().
 */
#include "summary/summaryoperations.h"

#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"

#include <QHash>
#include <QList>

namespace dv {

namespace {

// All tables of this file are addressed at this one location together with their file name.
const QString kLoc = QStringLiteral("diploma");
const QString kPartial = QStringLiteral("reszosszesit.db");
const QString kOrder = QStringLiteral("osszesit.db");
const QString kNaplo = QStringLiteral("naplo.db");
const QString kTarolo = QStringLiteral("tarolo.DB");
const QString kArlista = QStringLiteral("arlista.db");

// Parts added in order of first appearance, summed by key.
struct PartSums
{
    // Keys in the order they were first added, so inserts later follow the scan order rather than
    // hash order.
    QList<QString> order;
    QHash<QString, qint64> sums;
    void add(const QString& part, qint64 n)
    {
        // A repeated key adds to its sum without a second entry in order. For example, add(A,3),
        // add(B,1), add(A,2) gives the order A, B with A = 5.
        if (!sums.contains(part)) order.append(part);
        sums[part] += n;
    }
};

} // namespace

// Empty means no refusal. That is the case when no explosion is recorded, or when the recorded key
// equals the line's working key. Otherwise the refusal names the recorded key.
QString SummaryOperations::foreignWindowRefusal(const QString& exploded, const LogLine& line)
{
    if (exploded.isEmpty() || exploded == line.workingKey())
        return {};
    return QStringLiteral("reszosszesit.db holds the parts of another window (%1), exploded meanwhile by another "
                          "program: nothing was added to the order.")
        .arg(exploded);
}

bool SummaryOperations::zbir(const std::optional<LogLine>& line, const Progress& progress)
{
    Transaction tx(m_engine, {{kLoc, kPartial}, {kLoc, kOrder}, {kLoc, kNaplo}, {kLoc, kTarolo}});
    const QString p = tx.name(kLoc, kPartial);
    const QString o = tx.name(kLoc, kOrder);
    const QString t = tx.name(kLoc, kTarolo);
    bool any = false;
    // Probes for any partial row. The callback stops at the first row it sees.
    tx.rows(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(p), {}, [&](const RowReader&) {
        any = true;
        return false;
    });
    // The explicit rollback leaves the store flags and the log untouched when there is nothing to
    // add.
    if (!any) {
        tx.rollback();
        return false;
    }
    // Only store rows whose KR is null or false change. Konv is therefore reset only by the first
    // Zbir after KR was cleared.
    tx.exec(QStringLiteral("UPDATE %1 SET KR = TRUE, Konv = FALSE WHERE KR IS NULL OR KR = FALSE").arg(t));
    // The order of steps matters. Existing order rows grow first, then only parts not yet in the
    // order are inserted, so no part is both increased and inserted. Example: order A=5, partial
    // A=-5 and B=3. A becomes 0 with Keszet 0, B is inserted with 3, and the delete below removes
    // A.
    tx.exec(
        QStringLiteral(
            "UPDATE %1 SET Darab = COALESCE(Darab, 0) + (SELECT p.Darab FROM %2 p WHERE p.BSNR = %1.BSNR), "
            "Keszet = 0 WHERE BSNR IN (SELECT BSNR FROM %2 WHERE Darab <> 0)")
            .arg(o, p));
    tx.exec(QStringLiteral(
                "INSERT INTO %1 (BSNR, Darab, Keszet) SELECT BSNR, Darab, 0 FROM %2 p WHERE p.Darab <> 0 "
                "AND NOT EXISTS (SELECT 1 FROM %1 o WHERE o.BSNR = p.BSNR) ORDER BY p.BSNR")
                .arg(o, p));
    // Only zero rows that a nonzero partial row touched are removed. An order row that was already
    // 0 stays.
    tx.exec(
        QStringLiteral("DELETE FROM %1 WHERE Darab = 0 AND BSNR IN (SELECT BSNR FROM %2 WHERE Darab <> 0)")
            .arg(o, p));
    // The partial summary is emptied in the same transaction as the additions, so its parts cannot
    // be added to the order a second time.
    tx.exec(QStringLiteral("DELETE FROM %1").arg(p));
    // The log row is written only when a line is given. Its thirteen values bind in the listed
    // column order.
    if (line)
        tx.exec(
            QStringLiteral(
                "INSERT INTO %1 (Tpus, Szel, Mag, ERab, Darab, Anyag, Pant, Eckband, Szin, Nyitas, Profil, "
                "Ts, Rzar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(tx.name(kLoc, kNaplo)),
            {line->tpus, line->szel, line->mag, line->erab, line->darab, line->anyag, line->pant,
             line->eckband, line->szin, line->nyitas, line->profil, line->ts, line->rzar});
    tx.commit();
    // Progress is reported once, at 100, after the commit.
    if (progress) progress(100);
    return true;
}

void SummaryOperations::cartonSplit(const Progress& progress)
{
    Transaction tx(m_engine, {{kLoc, kPartial}, {kLoc, kOrder}, {kLoc, kArlista}, {kLoc, kTarolo}});
    // KR is cleared on every store row, whatever the split produces.
    tx.exec(QStringLiteral("UPDATE %1 SET KR = FALSE").arg(tx.name(kLoc, kTarolo)));
    PartSums sums;
    // The LEFT JOIN keeps order parts that are missing from the price list. For those, column 2 is
    // null and known is false.
    tx.rows(QStringLiteral("SELECT o.BSNR, COALESCE(o.Darab, 0), a.PE, a.Kpe, a.BSNR2 FROM %1 o "
                            "LEFT JOIN %2 a ON a.BSNR = o.BSNR ORDER BY o.BSNR")
                 .arg(tx.name(kLoc, kOrder), tx.name(kLoc, kArlista)),
             {}, [&](const RowReader& r) {
                 const QString part = r.text(0);
                 const qint64 n = r.int64(1);
                 const bool known = !r.isNull(2);
                 const qint64 pe = r.int64(2);
                 const qint64 kpe = r.int64(3);
                 const QString carton = r.text(4).trimmed();
                 // A part without a carton number keeps its pieces under its own number.
                 if (known && kpe > 0 && pe < kpe && n >= kpe && !carton.isEmpty()) {
                     if (n % kpe != 0) sums.add(part, n % kpe);
                     // Parts that share a carton number add into one carton row.
                     sums.add(carton, n / kpe);
                 } else {
                     sums.add(part, n);
                 }
                 return true;
             });
    const QString p = tx.name(kLoc, kPartial);
    // The partial summary is emptied and refilled from sums. The order table is only read.
    tx.exec(QStringLiteral("DELETE FROM %1").arg(p));
    const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(p);
    // Rows go in first-seen order from the BSNR-sorted scan. A carton number appears where it was
    // first met.
    for (const QString& part : sums.order)
        tx.exec(insert, {part, sums.sums.value(part)});
    tx.commit();
    if (progress) progress(100);
}

void SummaryOperations::roundUpToCartons()
{
    Transaction tx(m_engine, {{kLoc, kOrder}, {kLoc, kArlista}});
    const QString o = tx.name(kLoc, kOrder);
    // Adds the pieces missing to the next whole carton. Darab 23 with Kpe 10 gets 10 - 3 = 7 and
    // becomes 30. Rows already at a multiple of Kpe, rows whose PE is not below Kpe, and parts
    // absent from the price list keep their quantity.
    tx.exec(QStringLiteral(
                "UPDATE %1 SET Darab = Darab + (SELECT a.Kpe - (%1.Darab % a.Kpe) FROM %2 a WHERE a.BSNR = "
                "%1.BSNR) "
                "WHERE EXISTS (SELECT 1 FROM %2 a WHERE a.BSNR = %1.BSNR AND a.PE < a.Kpe AND a.Kpe > 0 "
                "AND %1.Darab % a.Kpe <> 0)")
                .arg(o, tx.name(kLoc, kArlista)));
    tx.commit();
}

void SummaryOperations::clearPartial()
{
    Transaction tx(m_engine, {{kLoc, kPartial}});
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kLoc, kPartial)));
    tx.commit();
}

void SummaryOperations::clearOrder()
{
    Transaction tx(m_engine, {{kLoc, kOrder}, {kLoc, kNaplo}, {kLoc, kTarolo}});
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kLoc, kOrder)));
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(kLoc, kNaplo)));
    // Konv is set true on every store row, as markOrderConvertible also does.
    tx.exec(QStringLiteral("UPDATE %1 SET Konv = TRUE").arg(tx.name(kLoc, kTarolo)));
    tx.commit();
}

void SummaryOperations::markOrderConvertible()
{
    setFlag(QStringLiteral("Konv"), true);
}

void SummaryOperations::orderRowDeleted()
{
    Transaction tx(m_engine, {{kLoc, kOrder}, {kLoc, kNaplo}});
    // The log is emptied only when the order has no rows left. While any order row remains, NOT
    // EXISTS is false and nothing is deleted.
    tx.exec(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM %2)")
                .arg(tx.name(kLoc, kNaplo), tx.name(kLoc, kOrder)));
    tx.commit();
}

void SummaryOperations::convertPartialProfile()
{
    Transaction tx(m_engine, {{kLoc, kPartial}, {kLoc, QStringLiteral("converter.DB")}});
    const QString p = tx.name(kLoc, kPartial);
    QList<QPair<QString, QString>> pairs;
    // All pairs are read, in the converter's row order, before any write. Later pairs therefore
    // see the results of earlier ones.
    tx.rows(
        QStringLiteral("SELECT TRIM(REHAU), TRIM(ACTUAL) FROM %1 WHERE REHAU IS NOT ACTUAL ORDER BY rowid")
            .arg(tx.name(kLoc, QStringLiteral("converter.DB"))),
        {}, [&](const RowReader& r) {
            pairs.append({r.text(0), r.text(1)});
            return true;
        });
    for (const auto& [rehau, actual] : pairs) {
        // The IS NOT filter compares untrimmed values, so pairs that are equal after trimming are
        // skipped here. Pairs with an empty target are skipped as well.
        if (rehau == actual || actual.isEmpty()) continue;
        std::optional<qint64> remembered;
        // A row already under the target number is removed and its quantity remembered. This keeps
        // the rename below from leaving two rows with one number.
        tx.rows(QStringLiteral("SELECT COALESCE(Darab, 0) FROM %1 WHERE BSNR = ?").arg(p), {actual},
                 [&](const RowReader& r) {
                     remembered = r.int64(0);
                     return false;
                 });
        if (remembered) tx.exec(QStringLiteral("DELETE FROM %1 WHERE BSNR = ?").arg(p), {actual});
        bool found = false;
        tx.rows(QStringLiteral("SELECT 1 FROM %1 WHERE BSNR = ?").arg(p), {rehau}, [&](const RowReader&) {
            found = true;
            return false;
        });
        // When the source row exists, it takes the target number plus the remembered quantity:
        // source 4 and target 3 give one target row of 7. Without a source row, a target row
        // removed above is put back unchanged.
        if (found)
            tx.exec(QStringLiteral("UPDATE %1 SET BSNR = ?, Darab = COALESCE(Darab, 0) + ? WHERE BSNR = ?")
                        .arg(p),
                    {actual, remembered.value_or(0), rehau});
        else if (remembered)
            tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(p),
                    {actual, *remembered});
    }
    tx.commit();
}

bool SummaryOperations::replaceWood(int profile, int material, int direction, int type)
{
    // Any other combination returns false before a transaction is opened.
    const bool types = type == 28 || type == 40 || type == 41 || (type >= 80 && type <= 82);
    if (profile != 64 || material != 1 || direction != 0 || !types) return false;
    Transaction tx(m_engine, {{kLoc, kPartial}, {kLoc, QStringLiteral("holz.DB")}});
    const QString p = tx.name(kLoc, kPartial);
    QList<QPair<QString, QString>> pairs;
    tx.rows(QStringLiteral("SELECT TRIM(alt), TRIM(neu) FROM %1 ORDER BY rowid")
                 .arg(tx.name(kLoc, QStringLiteral("holz.DB"))),
             {}, [&](const RowReader& r) {
                 pairs.append({r.text(0), r.text(1)});
                 return true;
             });
    for (const auto& [alt, neu] : pairs) {
        if (alt == neu || neu.isEmpty()) continue;
        // A replacement part already in the list takes the quantity over instead of colliding with the key.
        tx.exec(QStringLiteral("UPDATE %1 SET Darab = COALESCE(Darab, 0) + COALESCE((SELECT Darab FROM %1 "
                               "WHERE BSNR = ?), 0) "
                               "WHERE BSNR = ?")
                    .arg(p),
                {alt, neu});
        // When the UPDATE changed a row, the target existed and has absorbed the source quantity,
        // so the source row is deleted. Example: alt 2 and neu 5 give one neu row of 7. Otherwise
        // the source row is simply given the new number.
        if (tx.changes() > 0)
            tx.exec(QStringLiteral("DELETE FROM %1 WHERE BSNR = ?").arg(p), {alt});
        else
            tx.exec(QStringLiteral("UPDATE %1 SET BSNR = ? WHERE BSNR = ?").arg(p), {neu, alt});
    }
    tx.commit();
    return true;
}

bool SummaryOperations::clearsAutoConversion(int profile, int material)
{
    // Profiles 62 to 65 count as wood. The result is true for wood with material 0 and for any
    // other profile with material 1. So (64,0) gives true, (64,1) false and (70,1) true.
    const bool wood = profile >= 62 && profile <= 65;
    return (wood && material == 0) || (!wood && material == 1);
}

void SummaryOperations::renameLogProfile(const QString& profileName)
{
    Transaction tx(m_engine, {{kLoc, kNaplo}});
    // Log rows whose profile trims to exactly '--' keep it. Every other row, including one with a
    // null profile, takes the new name.
    tx.exec(QStringLiteral("UPDATE %1 SET Profil = ? WHERE TRIM(COALESCE(Profil, '')) <> '--'")
                .arg(tx.name(kLoc, kNaplo)),
            {profileName});
    tx.commit();
}

int SummaryOperations::count(const QString& tableFile)
{
    int n = 0;
    Transaction tx(m_engine, {{kLoc, tableFile}});
    // The count is taken inside the file's own transaction at kLoc.
    tx.rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tx.name(kLoc, tableFile)), {},
             [&](const RowReader& r) {
                 n = int(r.int64(0));
                 return false;
             });
    tx.commit();
    return n;
}

int SummaryOperations::profile()
{
    int n = 0;
    Transaction tx(m_engine, {{kLoc, kTarolo}});
    // Reads Profil from the first store row the query returns. The result is 0 when the store
    // table is empty.
    tx.rows(QStringLiteral("SELECT Profil FROM %1 LIMIT 1").arg(tx.name(kLoc, kTarolo)), {},
             [&](const RowReader& r) {
                 n = int(r.int64(0));
                 return false;
             });
    tx.commit();
    return n;
}

void SummaryOperations::setFlag(const QString& field, bool value)
{
    // Any field name other than KR, compared case-insensitively, is treated as Konv. Only these
    // two column names can reach the SQL text.
    const QString f = field.compare(QLatin1String("KR"), Qt::CaseInsensitive) == 0 ? QStringLiteral("KR")
                                                                                   : QStringLiteral("Konv");
    Transaction tx(m_engine, {{kLoc, kTarolo}});
    // The value is written to every store row.
    tx.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(tx.name(kLoc, kTarolo), f), {value});
    tx.commit();
}

bool SummaryOperations::flag(const QString& field)
{
    const QString f = field.compare(QLatin1String("KR"), Qt::CaseInsensitive) == 0 ? QStringLiteral("KR")
                                                                                   : QStringLiteral("Konv");
    bool v = false;
    Transaction tx(m_engine, {{kLoc, kTarolo}});
    // Only the first store row is read. The result is false when the store table has no row.
    tx.rows(QStringLiteral("SELECT %2 FROM %1 LIMIT 1").arg(tx.name(kLoc, kTarolo), f), {},
             [&](const RowReader& r) {
                 v = int(r.int64(0)) != 0;
                 return false;
             });
    tx.commit();
    return v;
}

} // namespace dv
