#include "data/installer.h"

#include "data/engine/engine.h"
#include "data/paths.h"
#include "data/programlayout.h"
#include "data/startuprepairs.h"
#include "data/tableio.h"
#include "data/tables.h"
#include "data/engine/errors.h"
#include "data/engine/filereplace.h"
#include "data/replacejournal.h"
#include "data/engine/serverconnection.h"
#include "data/engine/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace dv {

QStringList Installer::folders()
{
    return {QStringLiteral("adatok"), QStringLiteral("preis"), QStringLiteral("import"), QStringLiteral("ment"),
            QStringLiteral("text"),   QStringLiteral("icon"),  QStringLiteral("help"),   QStringLiteral("rabat"),
            QStringLiteral("rendel")};
}

bool Installer::isInstalled(const QString& programFolder)
{
    return !Engine::findFile(QDir(programFolder).filePath(QStringLiteral("adatok")), QStringLiteral("arlista.db")).isEmpty();
}

// The demo master data: the copy an installation ships in share/daverev/demo (which an administrator may
// replace with the maker's current master data), else the copy built into the program.
static QString demoText(const QString& fileName)
{
    const QString name = QFileInfo(fileName).completeBaseName().toLower() + QStringLiteral(".csv");
    QString source = ProgramLayout::current().dataFile(QStringLiteral("demo/") + name);
    if (source.isEmpty())
        source = QStringLiteral(":/demo/") + name;
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool Installer::install(const QString& programFolder, const ExtraFiles& extraFiles)
{
    // an installation killed while its tables were moved into place is completed first
    if (QFileInfo(programFolder).isDir())
        ReplaceJournal::recover(programFolder);
    const Locations loc = Locations::forProgramFolder(programFolder);
    const Paths paths = loc.paths();
    if (isInstalled(programFolder)) {
        // what a killed installation staged and the recovery has moved into place
        QDir(paths.sub(QStringLiteral("adatok.new"))).removeRecursively();
        return false;
    }
    for (const QString& f : folders())
        if (f != QLatin1String("adatok"))
            QDir().mkpath(paths.sub(f));
    // Work in a fresh folder and move it into place at the end, so that a broken install leaves nothing
    // that looks like an installation.
    const QString staging = paths.sub(QStringLiteral("adatok.new"));
    QDir(staging).removeRecursively();
    QDir().mkpath(staging);
    {
        Engine engine;
        engine.setLocation(QStringLiteral("diploma"), staging);
        for (const TableDef& def : tables::dataFolder()) {
            engine.createTable(QStringLiteral("diploma"), def, true);
            // the discounts saved with a customer start as the delivered discount groups
            const QString text = demoText(def.fileName.compare(QLatin1String("rabatexc.db"), Qt::CaseInsensitive) == 0
                                              ? QStringLiteral("rabat.db")
                                              : def.fileName);
            if (!text.isEmpty())
                tableio::loadCsv(engine, QStringLiteral("diploma"), def.fileName, text);
        }
        if (demoText(QStringLiteral("tarolo.DB")).isEmpty())
            tableio::loadCsv(engine, QStringLiteral("diploma"), QStringLiteral("tarolo.DB"),
                             QStringLiteral("Kod;Vezkod;Szinkod;Nyitaskod;ORV;MOVA;LM;Nyelv;Grupp1;Grupp2;Grupp3;Grupp4;"
                                            "Arfolyam;HS;Profil\n1;1;1;1;0;0;0;3;0;0;0;0;260;0;0\n"));
        // empty templates of the summary tables and the log
        engine.setLocation(QStringLiteral("ment"), paths.sub(QStringLiteral("ment")));
        for (const QString& t : {QStringLiteral("osszesit.db"), QStringLiteral("reszosszesit.db"), QStringLiteral("naplo.db")})
            engine.createTable(QStringLiteral("ment"), *tables::find(t), true);
    }
    // deliveries: the price list, foreign parts and discount groups as the maker sends them
    const QString preis = paths.sub(QStringLiteral("preis"));
    const QString import = paths.sub(QStringLiteral("import"));
    copyFileSilently(staging + QStringLiteral("/arlista.db"), preis + QStringLiteral("/Arlista.db"));
    copyFileSilently(staging + QStringLiteral("/Import.DB"), preis + QStringLiteral("/import.DB"));
    copyFileSilently(staging + QStringLiteral("/rabat.db"), preis + QStringLiteral("/rabat.db"));
    copyFileSilently(staging + QStringLiteral("/Import.DB"), import + QStringLiteral("/import.db"));
    copyFileSilently(staging + QStringLiteral("/fix.db"), import + QStringLiteral("/fix.db"));

    // the pictures and help are written before the tables move, so a killed install still has them; they
    // read the new tables (the window types) where they are staged
    if (extraFiles) {
        Paths staged = paths;
        staged.dataName = QStringLiteral("adatok.new");
        extraFiles(staged);
    }

    // Move the tables into the data folder (a file already there is left alone) through the replace
    // journal: all of them or none, so a kill between two moves never leaves a data folder that holds
    // the price list without the rest. The next opening of the installation completes a committed move.
    const QString target = paths.data();
    QDir().mkpath(target);
    {
        ReplaceJournal journal(programFolder, QStringLiteral("installation"));
        for (const QString& f : QDir(staging).entryList(QDir::Files)) {
            if (!Engine::findFile(target, f).isEmpty())
                continue;
            const QString staged = staging + QLatin1Char('/') + f;
            if (!syncFile(staged) || !journal.add(staged, target + QLatin1Char('/') + f))
                throw DataError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(staged)));
        }
        syncFolder(staging);
        const QStringList failed = journal.commit();
        if (!failed.isEmpty())
            throw DataError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(failed.join(QStringLiteral(", ")))));
    }
    QDir(staging).removeRecursively();
    return true;
}

// Copies a table of the seat's files to the server engine's table of the same name (created anew).
static void copyToServer(Engine& files, Engine& server, const TableDef& def)
{
    server.createTable(QStringLiteral("diploma"), def, true);
    if (!files.tableExists(QStringLiteral("diploma"), def.fileName))
        return;
    QString text;
    QTextStream out(&text);
    tableio::dumpCsv(files, QStringLiteral("diploma"), def.fileName, out);
    out.flush();
    tableio::loadCsv(server, QStringLiteral("diploma"), def.fileName, text);
    // numbers given on load: the server's counter goes on after the highest
    const QString name = serverTableName(server.serverSchema(QStringLiteral("diploma"), def.fileName), def.fileName);
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            server.server()->exec(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), "
                                                 "coalesce((SELECT max(%1) FROM %2), 0) + 1, false)")
                                      .arg(quoteIdent(f.name), name),
                                  {name, f.name});
}

Installer::ServerSeat Installer::installOnServer(const QString& programFolder, const QString& uri,
                                                 const ExtraFiles& extraFiles, int seat)
{
    const Paths paths = Locations::forProgramFolder(programFolder).paths();
    Engine server; // connected first: an unreachable server leaves nothing behind
    server.setLocation(QStringLiteral("diploma"), paths.data());
    server.setServer(uri, tables::onServer);
    install(programFolder, extraFiles);
    Engine files;
    files.setLocation(QStringLiteral("diploma"), paths.data());
    // seats starting together: one fills the server, the others wait and then join
    server.server()->exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('daverev installation'))"));
    const auto unlock = [&] {
        server.server()->exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('daverev installation'))"));
    };
    ServerSeat result;
    try {
        // the price list is created last: a server that holds it holds every shared table
        if (!server.tableExists(QStringLiteral("diploma"), QStringLiteral("arlista.db"))) {
            QList<TableDef> defs;
            for (const TableDef& def : tables::dataFolder())
                if (tables::onServer(QStringLiteral("diploma"), def.fileName))
                    (def.fileName.compare(QLatin1String("arlista.db"), Qt::CaseInsensitive) == 0 ? defs.append(def)
                                                                                                   : defs.prepend(def));
            for (const TableDef& def : defs)
                copyToServer(files, server, def);
            result.created = true;
        }
        // the seat's number, then its own tables in its own schemas, as this installation made them
        server.server()->exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS public.dv_seat_number"));
        if (seat > 0) {
            // the folder's seat again: kept while the server still has its entry record
            server.setSeat(seat, tables::ownBySeat);
            if (server.tableExists(QStringLiteral("diploma"), QStringLiteral("tarolo.DB"))) {
                result.seat = seat;
                result.kept = true;
            }
        }
        if (!result.kept) {
            server.server()->exec(QStringLiteral("SELECT nextval('public.dv_seat_number')"), {}, [&](const RowReader& r) {
                result.seat = int(r.int64(0));
                return false;
            });
            server.setSeat(result.seat, tables::ownBySeat);
        }
        // a kept seat's tables hold its work in progress: only those it lacks are made
        auto wanted = [&](const TableDef& def) {
            return !result.kept || !server.tableExists(QStringLiteral("diploma"), def.fileName);
        };
        for (const TableDef& def : tables::dataFolder())
            if (tables::ownBySeat(QStringLiteral("diploma"), def.fileName) && wanted(def))
                copyToServer(files, server, def);
        for (const TableDef& def : tables::seatOnly())
            if (wanted(def))
                server.createTable(QStringLiteral("diploma"), def, true);
    } catch (...) {
        try {
            unlock();
        } catch (const DataError&) {
        }
        throw;
    }
    unlock();
    return result;
}

} // namespace dv
