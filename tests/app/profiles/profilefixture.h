/*
 * Shared base for the profile tests. It installs the data into a temporary folder, opens the data
 * module views the profile code uses, and offers helpers that run SQL on one data-folder table
 * with %1 replaced by that table's name.
 */
#pragma once

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "data/paths.h"
#include "profiles/profilesheets.h"
#include "profiles/profiletables.h"
#include "common/settingsstore.h"

#include <QTemporaryDir>

#include <memory>

namespace dv::test {

// A fresh installation with the demo profiles, the data module over it and a private settings store.
class ProfileFixture {
public:
    ProfileFixture()
    {
        // ok turns false if the folder is invalid or the install fails; construction goes on
        // anyway, and the tests check ok in SetUp.
        ok = dir.isValid() && Installer::install(dir.path());
        locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        for (const char* v : {"Tbltarol", "Tblprofil", "Tblarlista", "Tblprofineve", "tblprofildat", "Tblreszossz", "tblkigyujt"})
            dm->view(QString::fromLatin1(v)).open();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("kelvar.ini")));
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, locations.paths()});
    }

    // Runs a statement over one table of the data folder.
    void exec(const QString& file, const QString& sqlWithTable, const QVariantList& params = {})
    {
        // The transaction covers only the table named by file; the statement runs with %1 replaced
        // by that table's name, and commit keeps the change.
        Transaction tx(engine, {ProfileTables::table(file)});
        tx.exec(sqlWithTable.arg(tx.name(ProfileTables::location(), file)), params);
        tx.commit();
    }
    QVector<QVariantList> rows(const QString& file, const QString& sqlWithTable, const QVariantList& params,
                               const QList<FieldType>& types)
    {
        Transaction tx(engine, {ProfileTables::table(file)});
        // A read only, so there is no commit; the transaction is dropped on return.
        return ProfileTables::select(tx, sqlWithTable.arg(tx.name(ProfileTables::location(), file)), params, types);
    }
    int count(const QString& file, const QString& where = QStringLiteral("1"), const QVariantList& params = {})
    {
        // where defaults to "1", which counts every row; an empty result gives 0 through the
        // default values returned by value(0).
        return rows(file, QStringLiteral("SELECT count(*) FROM %1 WHERE ") + where, params, {FieldType::Integer})
            .value(0)
            .value(0)
            .toInt();
    }

    // Declared first, the folder is destroyed last, after the engine, data module and settings
    // that use its files.
    QTemporaryDir dir;
    bool ok = false;
    Locations locations;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
};

} // namespace dv::test
