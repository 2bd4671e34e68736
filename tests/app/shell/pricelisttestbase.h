/*
 * Sets up a fresh installation in a temporary folder, bound to an engine, and gives price-list
 * tests helpers that write and read its tables. SetUp installs into the folder and applies its
 * locations to the engine. After that, each helper opens its own dv::Transaction on one location
 * and file, resolves the table name through it and commits, so each call stands alone. fill
 * replaces a whole table with Part rows, and working and delivery aim it at the two price lists.
 * rows, part and count read tables back as maps keyed by column name, using plain SQLite calls.
 */
#pragma once

#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/paths.h"
#include "data/engine/tablefile.h"

#include <sqlite3.h>

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// A fresh installation whose working price list and delivery are filled by each test.
class PriceListTestBase : public ::testing::Test {
protected:
    // The defaults already make a complete row, so a test sets only bsnr and the columns it
    // checks.
    struct Part {
        QString bsnr;
        QVariant grupp = 1;
        QVariant preis = 1.0;
        QString bezeichn = QStringLiteral("H");
        QVariant epreis = 1.0;
        // Left empty, fill writes the trimmed bsnr into BSNR2 instead, e.g. bsnr " 123 " gives
        // BSNR2 "123".
        QString bsnr2 = {};
        QString nemet = QStringLiteral("D");
        QString szerb = QStringLiteral("S");
        QVariant kpreis = 0.5;
        QVariant pe = 1;
        QVariant kpe = 1;
        QString artikel = QStringLiteral("ART");
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(dv::Installer::install(dir.path()));
        locations = dv::Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
    }

    // The sql holds %1 for the table name, filled in from the transaction, and p binds its ?
    // placeholders.
    void exec(const QString& location, const QString& file, const QString& sql, const QVariantList& p = {})
    {
        dv::Transaction tx(engine, {{location, file}});
        tx.exec(sql.arg(tx.name(location, file)), p);
        tx.commit();
    }

    void fill(const QString& location, const QString& file, const QList<Part>& parts)
    {
        dv::Transaction tx(engine, {{location, file}});
        const QString t = tx.name(location, file);
        // Clearing first makes the table hold exactly parts; an empty list leaves it empty.
        tx.exec(QStringLiteral("DELETE FROM %1").arg(t));
        for (const Part& p : parts)
            tx.exec(QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis,"
                                   " Kpreis, Grupp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                        .arg(t),
                    {p.bsnr, p.bsnr2.isEmpty() ? p.bsnr.trimmed() : p.bsnr2, p.artikel, p.bezeichn, p.nemet, p.szerb,
                     p.pe, p.kpe, p.preis, p.epreis, p.kpreis, p.grupp});
        tx.commit();
    }
    void working(const QList<Part>& parts) { fill(QStringLiteral("diploma"), QStringLiteral("arlista.db"), parts); }
    void delivery(const QList<Part>& parts) { fill(QStringLiteral("preis"), QStringLiteral("Arlista.db"), parts); }

    QList<QVariantMap> rows(const QString& location, const QString& file, const QString& where = QStringLiteral("1"),
                            const QVariantList& p = {})
    {
        QList<QVariantMap> out;
        dv::Transaction tx(engine, {{location, file}});
        // where is pasted into the SQL as text and defaults to "1", which matches every row;
        // ordering by rowid keeps insertion order.
        tx.query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(tx.name(location, file), where), p,
                 [&](sqlite3_stmt* st) {
                     QVariantMap m;
                     for (int i = 0; i < sqlite3_column_count(st); ++i) {
                         const QString n = QString::fromUtf8(sqlite3_column_name(st, i));
                         // Each SQLite storage class maps to its own QVariant type, so integers
                         // come back as qlonglong and text as QString; blobs fall to the default
                         // branch and are read as text.
                         switch (sqlite3_column_type(st, i)) {
                         case SQLITE_NULL: m[n] = QVariant(); break;
                         case SQLITE_INTEGER: m[n] = qlonglong(sqlite3_column_int64(st, i)); break;
                         case SQLITE_FLOAT: m[n] = sqlite3_column_double(st, i); break;
                         default: m[n] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                         }
                     }
                     out.append(m);
                     return true;
                 });
        return out;
    }
    QVariantMap part(const QString& bsnr)
    {
        const auto r = rows(QStringLiteral("diploma"), QStringLiteral("arlista.db"), QStringLiteral("BSNR = ?"), {bsnr});
        // A bsnr missing from the working list gives an empty map instead of failing.
        return r.isEmpty() ? QVariantMap() : r.first();
    }
    int count(const QString& location, const QString& file)
    {
        return int(rows(location, file).size());
    }

    QTemporaryDir dir;
    dv::Locations locations;
    // Declared after dir, so it is destroyed before the temporary folder is removed.
    dv::Engine engine;
};
