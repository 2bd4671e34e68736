#include "entry/explosionstore.h"

#include "data/engine/engine.h"
#include "data/messages.h"
#include "data/engine/tablefile.h"

#include <sqlite3.h>

#include <QHash>

namespace dv {

namespace {

QString text(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

} // namespace

ExplosionResult ExplosionStore::explode(const ExplosionInput& in, Messages* messages)
{
    const QString loc = QStringLiteral("diploma");
    const int setCode = in.setCode();

    // The master data is read on the tables' own connections; only the two written files join the
    // transaction.
    QList<SetRow> set;
    QStringList moduleCodes;
    auto garnitura = m_engine.table(loc, QStringLiteral("garnitura.DB"));
    garnitura->exec(
        QStringLiteral("SELECT Modulkod, Meretkod, Darab, Getriebe FROM %1 WHERE Garkod = ? ORDER BY rowid")
            .arg(garnitura->qualifiedName()),
        {setCode}, [&](sqlite3_stmt* st) {
            const QString module = text(st, 0);
            set.append({module.trimmed(), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                        sqlite3_column_int(st, 3)});
            if (!moduleCodes.contains(module)) moduleCodes.append(module);
            return true;
        });

    QHash<QString, QList<ModuleRow>> modules;
    if (!moduleCodes.isEmpty()) {
        auto modul = m_engine.table(loc, QStringLiteral("modul.DB"));
        QStringList marks(moduleCodes.size(), QStringLiteral("?"));
        QVariantList params;
        for (const QString& m : moduleCodes)
            params.append(m);
        modul->exec(
            QStringLiteral("SELECT Modulkod, BSNR, TSBSNR, Min, Max, Szinkod, Nyitaskod, Mennyiseg FROM %1 "
                           "WHERE Modulkod IN (%2) ORDER BY rowid")
                .arg(modul->qualifiedName(), marks.join(QLatin1Char(','))),
            params, [&](sqlite3_stmt* st) {
                modules[text(st, 0).trimmed()].append({text(st, 1), text(st, 2), sqlite3_column_int(st, 3),
                                                       sqlite3_column_int(st, 4), sqlite3_column_int(st, 5),
                                                       sqlite3_column_int(st, 6), sqlite3_column_int(st, 7)});
                return true;
            });
    }

    Transaction tx(m_engine, {{loc, QStringLiteral("reszosszesit.db")}, {loc, QStringLiteral("tarolo.DB")}});
    const QString partial = tx.name(loc, QStringLiteral("reszosszesit.db"));
    const QString tarolo = tx.name(loc, QStringLiteral("tarolo.DB"));
    int previous = 0;
    tx.query(QStringLiteral("SELECT Meret FROM %1 LIMIT 1").arg(tarolo), {}, [&](sqlite3_stmt* st) {
        previous = sqlite3_column_int(st, 0);
        return false;
    });

    ExplosionResult r = Explosion::run(
        in, set, [&](const QString& m) { return modules.value(m); }, previous);

    tx.exec(QStringLiteral("DELETE FROM %1").arg(partial));
    const QString insert = QStringLiteral("INSERT INTO %1 (BSNR, Darab) VALUES (?, ?)").arg(partial);
    for (const PartQuantity& p : r.parts)
        tx.exec(insert, {p.part, p.quantity});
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
    const QString loc = QStringLiteral("diploma");
    Transaction tx(m_engine, {{loc, QStringLiteral("reszosszesit.db")}});
    tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name(loc, QStringLiteral("reszosszesit.db"))));
    tx.commit();
}

} // namespace dv
