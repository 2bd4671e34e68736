/*
 * Google Test fixture that installs a fresh program folder in a temporary directory, points the
 * engine at it, opens the data module and installs position pricing before each test. Its helpers
 * work on one "diploma" table at a time with plain SQL, each inside its own Transaction that is
 * committed before the helper returns. Statements name their table through the "$T" placeholder,
 * which is replaced by the transaction's own name for that table. Tests use these helpers to seed
 * master data and summaries directly and to read results back without going through views.
 */
#pragma once

// A fresh installation with the data module and position pricing, plus helpers that write master
// data and read summaries with plain SQL.
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/messages.h"
#include "data/paths.h"
#include "summary/summarypricing.h"

#include <sqlite3.h>

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

class InstalledSummary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        installPositionPricing(*dm);
    }

    void exec(const QString& file, const QString& sqlWithT, const QVariantList& params = {})
    {
        // The transaction covers only the table passed in, and tx.name gives the name that SQL
        // inside it must use; the replace works on a copy because sqlWithT is const.
        Transaction tx(engine, {{"diploma", file}});
        tx.exec(QString(sqlWithT).replace("$T", tx.name("diploma", file)), params);
        tx.commit();
    }
    // BSNR -> Darab of a summary table
    QMap<QString, qint64> rows(const QString& file)
    {
        QMap<QString, qint64> out;
        Transaction tx(engine, {{"diploma", file}});
        // Returning true from the callback keeps stepping, so every row is read; a BSNR that
        // occurs twice keeps the Darab of the row read last, because QMap::insert overwrites.
        tx.query(QStringLiteral("SELECT BSNR, Darab FROM %1").arg(tx.name("diploma", file)), {},
                 [&](sqlite3_stmt* st) {
                     out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                sqlite3_column_int64(st, 1));
                     return true;
                 });
        tx.commit();
        return out;
    }
    int count(const QString& file)
    {
        int n = 0;
        Transaction tx(engine, {{"diploma", file}});
        // COUNT(*) yields exactly one row, so the callback stops after it by returning false; n
        // stays 0 only if no row comes back.
        tx.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tx.name("diploma", file)), {},
                 [&](sqlite3_stmt* st) {
                     n = sqlite3_column_int(st, 0);
                     return false;
                 });
        tx.commit();
        return n;
    }
    // Replaces the whole table content, but the delete and each insert are separate transactions,
    // so a failure midway leaves a partial table; rows go in in key order because a QMap iterates
    // sorted.
    void setSummary(const QString& file, const QMap<QString, qint64>& content)
    {
        exec(file, "DELETE FROM $T");
        for (auto it = content.begin(); it != content.end(); ++it)
            exec(file, "INSERT INTO $T (BSNR, Darab) VALUES (?, ?)", {it.key(), it.value()});
    }
    // BSNR2 falls back to the part's own number when empty, ARTIKEL becomes "A-" plus the number,
    // the three name columns get fixed texts, and the weight argument is written into the Kpreis
    // column.
    void addPart(const QString& bsnr, double preis, int pe, int kpe, double weight, int group,
                 const QString& bsnr2 = {}, double epreis = 0, double fpreis = 0)
    {
        exec("arlista.db",
             "INSERT INTO $T (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe, Szerb, Grupp, "
             "Epreis, Fpreis) "
             "VALUES (?, ?, ?, 'H', 'D', ?, ?, ?, ?, 'S', ?, ?, ?)",
             {bsnr, bsnr2.isEmpty() ? bsnr : bsnr2, "A-" + bsnr, preis, weight, pe, kpe, group, epreis,
              fpreis});
    }

    QTemporaryDir dir;
    Locations locations;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

} // namespace dv::test
