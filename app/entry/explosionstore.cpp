#include "explosionstore.h"

#include "engine.h"
#include "messages.h"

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
    Transaction tx(m_engine, {{loc, QStringLiteral("garnitura.DB")},
                              {loc, QStringLiteral("modul.DB")},
                              {loc, QStringLiteral("reszosszesit.db")},
                              {loc, QStringLiteral("tarolo.DB")}});
    const QString garnitura = tx.name(loc, QStringLiteral("garnitura.DB"));
    const QString modul = tx.name(loc, QStringLiteral("modul.DB"));
    const QString partial = tx.name(loc, QStringLiteral("reszosszesit.db"));
    const QString tarolo = tx.name(loc, QStringLiteral("tarolo.DB"));
    const int setCode = in.setCode();

    QList<SetRow> set;
    tx.query(QStringLiteral("SELECT TRIM(Modulkod), Meretkod, Darab, Getriebe FROM %1 WHERE Garkod = ? ORDER BY rowid")
                 .arg(garnitura),
             {setCode}, [&](sqlite3_stmt* st) {
                 set.append({text(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                             sqlite3_column_int(st, 3)});
                 return true;
             });

    QHash<QString, QList<ModuleRow>> modules;
    tx.query(QStringLiteral("SELECT TRIM(Modulkod), BSNR, TSBSNR, Min, Max, Szinkod, Nyitaskod, Mennyiseg FROM %1 "
                            "WHERE TRIM(Modulkod) IN (SELECT TRIM(Modulkod) FROM %2 WHERE Garkod = ?) ORDER BY rowid")
                 .arg(modul, garnitura),
             {setCode}, [&](sqlite3_stmt* st) {
                 modules[text(st, 0)].append({text(st, 1), text(st, 2), sqlite3_column_int(st, 3),
                                              sqlite3_column_int(st, 4), sqlite3_column_int(st, 5),
                                              sqlite3_column_int(st, 6), sqlite3_column_int(st, 7)});
                 return true;
             });

    int previous = 0;
    tx.query(QStringLiteral("SELECT Meret FROM %1 LIMIT 1").arg(tarolo), {}, [&](sqlite3_stmt* st) {
        previous = sqlite3_column_int(st, 0);
        return false;
    });

    ExplosionResult r = Explosion::run(in, set, [&](const QString& m) { return modules.value(m); }, previous);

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

} // namespace dv
