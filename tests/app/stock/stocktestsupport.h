#pragma once

#include "data/datamodule.h"
#include "data/installer.h"
#include "data/paths.h"
#include "data/tableio.h"
#include "data/engine/view.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

// An installation with a few parts, an order summary and a stock, and the data module over it.
// Parts: P1 counted in pieces with the carton article C1 (10 pieces); P2 in pieces whose carton C2 has
// no stock row; P3 sold by 5 with the carton C1; P4 in pieces, no stock row at all.
class StockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Installer::install(dir.path()));
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        QString parts = QStringLiteral("BSNR;BSNR2;ARTIKEL;BEZEICHN;Nemet;PREIS;Kpreis;PE;Kpe;Szerb;Grupp\n");
        for (const auto& [bsnr, carton, pe] : std::initializer_list<std::tuple<const char*, const char*, int>>{
                 {"P1", "C1", 1}, {"C1", "C1", 10}, {"P2", "C2", 1}, {"C2", "C2", 10}, {"P3", "C1", 5}, {"P4", "P4", 1}})
            parts += QStringLiteral("%1;%2;ART-%1;Alkatrész %1;Teil %1;1;0.1;%3;1;Deo %1;1\n").arg(bsnr, carton).arg(pe);
        tableio::loadCsv(engine, "diploma", "arlista.db", parts);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        for (const char* v : {"Tblarlista", "tblkigyujt", "Tblkeszlet", "Tblkeszlet2"})
            dm->view(v).open();
    }

    void summary(const QString& rows) { tableio::loadCsv(engine, "diploma", "osszesit.db", "BSNR;Darab\n" + rows); }
    void stock(const QString& rows) { tableio::loadCsv(engine, "diploma", "keszlet.DB", "Bsnr;Darab\n" + rows); }

    // Darab of the first stock row of the number; -1 when it has none.
    int stockOf(const QString& bsnr)
    {
        View& v = dm->view("Tblkeszlet");
        const bool narrowed = v.filtered();
        v.setFiltered(false);
        v.refresh();
        const int n = v.locate("Bsnr", bsnr) ? v.value("Darab").toInt() : -1;
        v.setFiltered(narrowed);
        return n;
    }
    int keszetOf(const QString& bsnr)
    {
        View& v = dm->view("tblkigyujt");
        v.refresh();
        return v.locate("BSNR", bsnr) ? v.value("Keszet").toInt() : -1;
    }

    QTemporaryDir dir;
    Locations locations;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
};

} // namespace dv::test
