// daverev-cli: the system's operations without windows, on the installation that the table locations
// name (or the one --program-folder gives).

#include "engine.h"
#include "installer.h"
#include "paths.h"
#include "tablefile.h"
#include "tableio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "usage: daverev-cli [--program-folder DIR] COMMAND [ARGS]\n"
             "commands:\n"
             "  init [DIR]                      create an installation with the demo data in DIR\n"
             "  tables                          list every table of the data folder with its row count\n"
             "  dump TABLE [--location L]       write a table as CSV (L: diploma, preis or data)\n";
    err().flush();
    return 2;
}

struct Context {
    dv::Locations locations;
    dv::Engine engine;
};

bool openInstallation(Context& ctx, const QString& programFolder)
{
    if (!programFolder.isEmpty()) {
        ctx.locations = dv::Locations::forProgramFolder(programFolder);
    } else if (!ctx.locations.load()) {
        err() << "No installation: " << dv::Locations::configFile() << " is missing. Run 'daverev-cli init'.\n";
        return false;
    }
    if (!QFileInfo(ctx.locations.diploma).isDir()) {
        err() << "The data folder " << ctx.locations.diploma << " does not exist.\n";
        return false;
    }
    ctx.locations.applyTo(ctx.engine);
    return true;
}

int cmdInit(const QStringList& args)
{
    const QString folder = args.isEmpty() ? dv::Locations::defaultProgramFolder() : QDir(args.first()).absolutePath();
    const bool created = dv::Installer::install(folder);
    if (!dv::Installer::isInstalled(folder)) {
        err() << "Cannot create the installation in " << folder << "\n";
        return 1;
    }
    dv::Locations::forProgramFolder(folder).save();
    out() << (created ? "Created the installation in " : "An installation is already in ") << folder << "\n";
    return 0;
}

int cmdTables(Context& ctx)
{
    const QString folder = ctx.engine.locationFolder(QStringLiteral("diploma"));
    QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        try {
            auto t = ctx.engine.table(QStringLiteral("diploma"), f);
            int n = 0;
            t->exec(QStringLiteral("SELECT count(*) FROM %1").arg(t->qualifiedName()), {}, [&](sqlite3_stmt* st) {
                n = sqlite3_column_int(st, 0);
                return false;
            });
            out() << f << ";" << n << "\n";
        } catch (const dv::DataError& e) {
            out() << f << ";" << e.text() << "\n";
        }
    }
    return 0;
}

int cmdDump(Context& ctx, QStringList args)
{
    QString location = QStringLiteral("diploma");
    const int li = args.indexOf(QStringLiteral("--location"));
    if (li >= 0) {
        if (li + 1 >= args.size())
            return usage();
        location = args[li + 1];
        args.remove(li, 2);
    }
    if (args.size() != 1 || !ctx.engine.hasLocation(location))
        return usage();
    QString name = args.first();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".db");
    if (!ctx.engine.tableExists(location, name)) {
        err() << "No table " << args.first() << " in location " << location << "\n";
        return 1;
    }
    dv::tableio::dumpCsv(ctx.engine, location, name, out());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString programFolder;
    const int pf = args.indexOf(QStringLiteral("--program-folder"));
    if (pf >= 0) {
        if (pf + 1 >= args.size())
            return usage();
        programFolder = QDir(args[pf + 1]).absolutePath();
        args.remove(pf, 2);
    }
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    try {
        if (cmd == QLatin1String("init"))
            return cmdInit(programFolder.isEmpty() ? args : QStringList{programFolder});
        Context ctx;
        if (cmd == QLatin1String("tables") || cmd == QLatin1String("dump")) {
            if (!openInstallation(ctx, programFolder))
                return 1;
            return cmd == QLatin1String("tables") ? cmdTables(ctx) : cmdDump(ctx, args);
        }
        err() << "Unknown command: " << cmd << "\n";
        return usage();
    } catch (const dv::DataError& e) {
        err() << e.text() << "\n";
        return 1;
    }
}
