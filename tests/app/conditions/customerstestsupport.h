/*
 * Gives each test a freshly installed program folder in a temporary directory, an engine pointed
 * at it, a data module and the start-up views opened. It also offers helpers that read one number
 * straight from a table and that refill the order summary view. SetUp must succeed before any
 * helper is used. Members are destroyed in reverse declaration order, so dm goes before messages
 * and engine, and the temporary directory is removed last.
 */
#pragma once

#include "data/datamodule.h"
#include "data/installer.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/engine/tablefile.h"
#include "data/views.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

// A fresh installation with the data module over it and the start-up views open.
class InstalledTest : public ::testing::Test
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
        for (const QString& name : dv::views::openAtStart())
            if (!dm->view(name).isOpen()) dm->view(name).open();
    }

    dv::View& view(const QString& name) { return dm->view(name); }

    // One number from a statement over a table of the data folder.
    qint64 scalar(const QString& table, const QString& sqlWithT, const QVariantList& params = {})
    {
        // The table is looked up in the "diploma" data folder, whatever file name the caller
        // passes.
        auto t = engine.table("diploma", table);
        qint64 n = -1;
        // Each %T in the statement is replaced by the table's qualified name, e.g. "SELECT
        // COUNT(*) FROM %T" becomes a count over that table.
        t->exec(QString(sqlWithT).replace("%T", t->qualifiedName()), params, [&](sqlite3_stmt* st) {
            n = sqlite3_column_int64(st, 0);
            // Returning false stops after the first row, so only column 0 of the first row is
            // read.
            return false;
        });
        // This stays -1 when the statement yields no row.
        return n;
    }

    void setOrderSummary(const QList<QPair<QString, int>>& positions)
    {
        dv::View& s = view("tblkigyujt");
        // The view is emptied first, so afterwards it holds exactly the given positions, one
        // record per (BSNR, Darab) pair.
        s.emptyTable();
        for (const auto& [bsnr, n] : positions) {
            s.append();
            s.setValue("BSNR", bsnr);
            s.setValue("Darab", n);
            s.post();
        }
    }

    QTemporaryDir dir;
    dv::Locations locations;
    dv::Paths paths;
    dv::Engine engine;
    dv::ScriptedMessages messages;
    std::unique_ptr<dv::DataModule> dm;
};
