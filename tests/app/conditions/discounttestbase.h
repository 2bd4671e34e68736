/*
 * Fixture for the discount tests. SetUp installs a program folder into a temporary directory,
 * points an engine at it, opens the data module, puts a settings store in the same folder and
 * opens DiscountOperations over them. The helpers then write and read tables of the "diploma" data
 * folder directly, without going through views. Members are destroyed in reverse declaration
 * order, so ops, settings and dm go before messages, the engine and the directory.
 */
#pragma once

#include "data/datamodule.h"
#include "conditions/discountoperations.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "data/paths.h"
#include "common/settingsstore.h"
#include "data/engine/tablefile.h"
#include "data/spreadsheet/xlswriter.h"
#include "tests/support/fixedpricebook.h"

#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh installation with the data module, a private settings store and the discount rules over it.
class DiscountTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(dv::Installer::install(dir.path()));
        locations = dv::Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        paths = locations.paths();
        dm = std::make_unique<dv::DataModule>(engine, messages);
        dm->openAtCreation();
        // The settings file lives in the temporary folder, so settings such as rabnev start fresh
        // for each test.
        settings = std::make_unique<dv::SettingsStore>(dir.filePath("kelvar.ini"));
        ops = std::make_unique<dv::DiscountOperations>(*dm, messages, *settings, paths);
        // ops is opened here so every test starts with it open.
        ops->open();
    }

    void exec(const QString& file, const QString& sql, const QVariantList& params = {})
    {
        // Each call runs in its own transaction over that one table and commits at once. The
        // statement must use %1 for the table, e.g. "DELETE FROM %1 WHERE PG = -7".
        dv::Transaction tx(engine, QList<dv::Transaction::Table>{{"diploma", file}});
        tx.exec(sql.arg(tx.name("diploma", file)), params);
        tx.commit();
    }
    QVariant scalar(const QString& file, const QString& sql, const QVariantList& params = {})
    {
        auto t = engine.table("diploma", file);
        QVariant out;
        // Only column 0 of the first row is read, since the callback returns false. NULL becomes
        // an invalid QVariant and text becomes a QString; every other type is read as a double, so
        // integers come back as doubles.
        t->exec(sql.arg(t->qualifiedName()), params, [&](sqlite3_stmt* st) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL)
                out = QVariant();
            else if (sqlite3_column_type(st, 0) == SQLITE_TEXT)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else
                out = sqlite3_column_double(st, 0);
            return false;
        });
        // This stays invalid when no row matches; groupExists depends on that.
        return out;
    }
    QVariant rab(int pg) { return scalar("rabat.db", "SELECT Rab FROM %1 WHERE PG = ?", {pg}); }
    bool groupExists(int pg) { return scalar("rabat.db", "SELECT 1 FROM %1 WHERE PG = ?", {pg}).isValid(); }
    double fpreis(const QString& bsnr)
    {
        return scalar("arlista.db", "SELECT Fpreis FROM %1 WHERE BSNR = ?", {bsnr}).toDouble();
    }
    // The default condition "1" counts every row; any other where text is pasted into the
    // statement as given.
    int count(const QString& file, const QString& where = "1")
    {
        return scalar(file, "SELECT COUNT(*) FROM %1 WHERE " + where).toInt();
    }
    // A fixed-price workbook as the "Excel" way reads it: first sheet, A = order number, B = price.
    void writeFixedPrices(const QString& name, const QList<QPair<QString, QVariant>>& rows)
    {
        // The workbook goes into the installation's rabat folder, where loadConditions looks for
        // "<code>f.xls".
        dv::test::writeFixedPriceBook(paths.file("rabat", name), rows);
    }

    QTemporaryDir dir;
    dv::Locations locations;
    dv::Paths paths;
    dv::Engine engine;
    dv::ScriptedMessages messages;
    std::unique_ptr<dv::DataModule> dm;
    std::unique_ptr<dv::SettingsStore> settings;
    std::unique_ptr<dv::DiscountOperations> ops;
};
