/*
 * Loads the master data of one fitting set, runs the explosion in memory and writes its outcome.
 * Set rows and their modules are read first, outside the transaction. Only the partial summary and
 * tarolo are opened in the transaction, where the previous size is read, the summary refilled and
 * tarolo updated before commit. The walk's messages reach the caller only after the commit.
 */
#include "entry/explosionstore.h"

#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"

#include <QHash>

namespace dv {

ExplosionResult ExplosionStore::explode(const ExplosionInput& in, Messages* messages)
{
    const QString loc = QStringLiteral("diploma");
    const int setCode = in.setCode();

    // The master data is read on the tables' own connections; only the two written files join the
    // transaction.
    QList<SetRow> set;
    QStringList moduleCodes;
    auto garnitura = m_engine.table(loc, QStringLiteral("garnitura.DB"));
    garnitura->query(
        QStringLiteral("SELECT Modulkod, Meretkod, Darab, Getriebe FROM %1 WHERE Garkod = ? ORDER BY rowid")
            .arg(garnitura->qualifiedName()),
        {setCode}, [&](const RowReader& r) {
            const QString module = r.text(0);
            set.append({module.trimmed(), int(r.int64(1)), int(r.int64(2)), int(r.int64(3))});
            // Codes are collected untrimmed for the module query, while the set rows and the
            // module map use trimmed codes.
            if (!moduleCodes.contains(module)) moduleCodes.append(module);
            return true;
        });

    QHash<QString, QList<ModuleRow>> modules;
    if (!moduleCodes.isEmpty()) {
        auto modul = m_engine.table(loc, QStringLiteral("modul.DB"));
        // One placeholder per distinct code builds the IN list. With no set rows the module query
        // is skipped and every lookup gives an empty list.
        QStringList marks(moduleCodes.size(), QStringLiteral("?"));
        QVariantList params;
        for (const QString& m : moduleCodes)
            params.append(m);
        modul->query(
            QStringLiteral("SELECT Modulkod, BSNR, TSBSNR, Min, Max, Szinkod, Nyitaskod, Mennyiseg FROM %1 "
                           "WHERE Modulkod IN (%2) ORDER BY rowid")
                .arg(modul->qualifiedName(), marks.join(QLatin1Char(','))),
            params, [&](const RowReader& r) {
                modules[r.text(0).trimmed()].append({r.text(1), r.text(2), int(r.int64(3)), int(r.int64(4)),
                                                     int(r.int64(5)), int(r.int64(6)), int(r.int64(7))});
                return true;
            });
    }

    Transaction tx(m_engine, {{loc, QStringLiteral("reszosszesit.db")}, {loc, QStringLiteral("tarolo.DB")}});
    const QString partial = tx.name(loc, QStringLiteral("reszosszesit.db"));
    const QString tarolo = tx.name(loc, QStringLiteral("tarolo.DB"));
    int previous = 0;
    // Only the first row's size is read; an empty tarolo leaves the previous size at 0.
    tx.rows(QStringLiteral("SELECT Meret FROM %1 LIMIT 1").arg(tarolo), {}, [&](const RowReader& r) {
        previous = int(r.int64(0));
        return false;
    });

    ExplosionResult r = Explosion::run(
        in, set, [&](const QString& m) { return modules.value(m); }, previous);

    // The partial summary is emptied before the new parts go in, so no rows of an earlier
    // explosion remain.
    tx.exec(QStringLiteral("DELETE FROM %1").arg(partial));
    const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(partial);
    for (const PartQuantity& p : r.parts)
        tx.exec(insert, {p.part, p.quantity});
    // There is no WHERE clause, so every tarolo row receives the set code, last size, colour and
    // opening code.
    tx.exec(QStringLiteral("UPDATE %1 SET Vezkod = ?, Meret = ?, Szinkod = ?, Nyitaskod = ?").arg(tarolo),
            {r.setCode, r.size, r.colourCode, r.openingCode});
    tx.commit();

    if (messages)
        for (const QString& m : r.messages)
            messages->inform(m);
    return r;
}

void ExplosionStore::emptyPartial()
{
    // Empties the partial summary in a transaction of its own and touches no other table.
    const QString loc = QStringLiteral("diploma");
    Transaction tx(m_engine, {{loc, QStringLiteral("reszosszesit.db")}});
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(loc, QStringLiteral("reszosszesit.db"))));
    tx.commit();
}

} // namespace dv
