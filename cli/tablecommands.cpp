// init, tables, dump: the installation and its tables.
#include "cli/clicommand.h"
#include "data/installer.h"
#include "cli/installextras.h"
#include "data/engine/tablefile.h"
#include "data/tableio.h"
#include "data/engine/serverconnection.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace dv::cli {
namespace {

// A connection URI that carries a password would put it into locations.ini: refused.
bool uriHasPassword(const QString& uri)
{
    // Any "password=" key refuses the URI, whatever its case and whether it sits in a query string
    // or in key/value form.
    if (uri.contains(QLatin1String("password="), Qt::CaseInsensitive))
        return true;
    if (uri.startsWith(QLatin1String("postgres://")) || uri.startsWith(QLatin1String("postgresql://"))) {
        const QString authority = uri.section(QLatin1String("://"), 1).section(QLatin1Char('/'), 0, 0);
        // Only a colon before the first "@" counts: "u:p@host" is refused, while "u@host:5432"
        // passes because its colon is the port's.
        return authority.contains(QLatin1Char('@')) && authority.section(QLatin1Char('@'), 0, 0).contains(QLatin1Char(':'));
    }
    return false;
}

int init(Context& ctx, QStringList args)
{
    const QString server = takeOption(args, QStringLiteral("--server"));
    if (args.size() > 1)
        throw UsageError{QStringLiteral("name at most one folder")};
    // A program folder already set in the context wins, and any folder named on the command line
    // is then ignored; otherwise the named folder is made absolute, or the default folder is used
    // when none is named.
    QString folder = ctx.programFolder;
    if (folder.isEmpty())
        folder = args.isEmpty() ? Locations::defaultProgramFolder() : QDir(args.first()).absolutePath();
    if (!server.isEmpty()) {
        // Refused with exit code 2 before anything is installed or saved.
        if (uriHasPassword(server)) {
            ctx.err << "The server's URI must not carry a password: put it into the libpq password file "
                       "(~/.pgpass or the file PGPASSFILE names)\n";
            return 2;
        }
        // run again for the same folder and server: the seat keeps its number (and its work in progress)
        int known = 0;
        // The recorded seat is passed on only when the saved locations name the same server and
        // their diploma folder resolves to the same absolute path as this folder's; otherwise 0 is
        // passed.
        if (Locations recorded; recorded.load() && recorded.server == server &&
                                QFileInfo(recorded.diploma).absoluteFilePath() ==
                                    QFileInfo(Locations::forProgramFolder(folder).diploma).absoluteFilePath())
            known = recorded.seat;
        Installer::ServerSeat seat;
        try {
            seat = Installer::installOnServer(folder, server, installExtras(), known);
        } catch (const DataError& e) {
            ctx.err << e.text() << "\n";
            return 1;
        }
        // The locations are saved only after the server install has succeeded, with the seat
        // number it returned.
        Locations loc = Locations::forProgramFolder(folder);
        loc.server = server;
        loc.seat = seat.seat;
        loc.save();
        // "created" is tested before "kept", so a seat that was created is reported as created.
        ctx.out << "Seat " << seat.seat << " in " << folder
                << (seat.created ? ": created the shared tables on the server with the demo data\n"
                    : seat.kept  ? ": joined the shared tables on the server again, keeping its number and its tables\n"
                                 : ": joined the shared tables on the server\n");
        return 0;
    }
    const bool created = Installer::install(folder, installExtras());
    // Success is judged by the folder and not by install's result: false there with an
    // installation present means one already existed.
    if (!Installer::isInstalled(folder)) {
        ctx.err << "Cannot create the installation in " << folder << "\n";
        return 1;
    }
    Locations::forProgramFolder(folder).save();
    ctx.out << (created ? "Created the installation in " : "An installation is already in ") << folder << "\n";
    return 0;
}

int tables(Context& ctx, QStringList)
{
    const QString folder = ctx.engine.locationFolder(QStringLiteral("diploma"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        try {
            auto t = ctx.engine.table(QStringLiteral("diploma"), f);
            int n = 0;
            // count(*) yields one row; the callback returns false to stop reading after it.
            t->query(QStringLiteral("SELECT count(*) FROM %1").arg(t->qualifiedName()), {}, [&](const RowReader& st) {
                n = int(st.int64(0));
                return false;
            });
            ctx.out << f << ";" << n << "\n";
        } catch (const DataError& e) {
            ctx.out << f << ";" << e.text() << "\n";
        }
    }
    return 0;
}

int dump(Context& ctx, QStringList args)
{
    QString location = takeOption(args, QStringLiteral("--location"));
    if (location.isEmpty())
        location = QStringLiteral("diploma");
    if (args.size() != 1)
        throw UsageError{QStringLiteral("name one table")};
    if (!ctx.engine.hasLocation(location))
        throw UsageError{QStringLiteral("unknown location %1").arg(location)};
    QString name = args.first();
    // A bare name gets ".db": "tblvevo" becomes "tblvevo.db", while "x.DB" stays as given.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".db");
    if (!ctx.engine.tableExists(location, name)) {
        // The message names the table as typed, without the added suffix.
        ctx.err << "No table " << args.first() << " in location " << location << "\n";
        return 1;
    }
    tableio::dumpCsv(ctx.engine, location, name, ctx.out);
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"init", "init [DIR] [--server URL]",
                       "create an installation with the demo data in DIR; with a server (a libpq URI), a seat "
                       "whose shared tables live there (created when the server holds none)",
                       false, init});
DV_CLI_COMMAND(Command{"tables", "tables", "list every table of the data folder with its row count", true, tables});
DV_CLI_COMMAND(Command{"dump", "dump TABLE [--location L]", "write a table as CSV (L: diploma, preis or data)", true, dump});

} // namespace dv::cli
