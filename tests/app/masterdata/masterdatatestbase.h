/*
 * Provides a gtest fixture that installs a fresh copy of the program into a temporary folder,
 * points the engine at it and opens the data module. It also offers helpers that read and append
 * rows through the module's views.
 */
#pragma once

#include "data/datamodule.h"
#include "data/installer.h"
#include "data/paths.h"
#include "data/engine/view.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh installation with the data module over it, and helpers to put small fixtures into tables.
class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(dv::Installer::install(dir.path()));
        locations = dv::Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<dv::DataModule>(engine, messages);
        dm->openAtCreation();
    }
    // Returns the data module's shared view, opening it only on first use, so later calls see its
    // current position and filter.
    dv::View& open(const QString& name)
    {
        dv::View& v = dm->view(name);
        if (!v.isOpen())
            v.open();
        return v;
    }
    void addRow(const QString& view, const QList<QPair<QString, QVariant>>& values)
    {
        dv::View& v = open(view);
        v.append();
        for (const auto& [field, value] : values)
            v.setValue(field, value);
        v.post();
    }
    // The defaults give one piece with size code 0 and Getriebe 1.
    void addSetRow(int garkod, const QString& modul, int meretkod = 0, int darab = 1, int getriebe = 1)
    {
        addRow("Tblgarnitur", {{"Garkod", garkod}, {"Modulkod", modul}, {"Meretkod", meretkod},
                               {"Darab", darab}, {"Getriebe", getriebe}});
    }
    // Rows of a table file by a condition, counted without any view.
    int count(const QString& view, const std::function<bool(dv::View&)>& pred)
    {
        dv::View& v = open(view);
        int n = 0;
        for (v.first(); !v.eof(); v.next())
            if (pred(v))
                ++n;
        return n;
    }

    QTemporaryDir dir;
    dv::Locations locations;
    dv::Engine engine;
    dv::ScriptedMessages messages;
    // Declared last, so it is destroyed first, while the engine and messages it was built with
    // still exist.
    std::unique_ptr<dv::DataModule> dm;
};
