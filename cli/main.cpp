// daverev-cli: the system's operations without windows, on the installation that the table locations
// name (or the one --program-folder gives). Each command lives in its own file and registers itself.

#include "clicommand.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace dv::cli {

QList<Command>& Registry::all()
{
    static QList<Command> commands;
    return commands;
}

bool Registry::add(Command c)
{
    all().append(std::move(c));
    return true;
}

QString takeOption(QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return QString();
    if (i + 1 >= args.size())
        throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

bool takeFlag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

} // namespace dv::cli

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
    err() << "usage: daverev-cli [--program-folder DIR] COMMAND [ARGS]\ncommands:\n";
    auto commands = dv::cli::Registry::all();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : commands)
        err() << "  " << c.usage.leftJustified(44) << " " << c.summary << "\n";
    err().flush();
    return 2;
}

bool openInstallation(dv::cli::Context& ctx)
{
    if (!ctx.programFolder.isEmpty()) {
        ctx.locations = dv::Locations::forProgramFolder(ctx.programFolder);
    } else if (!ctx.locations.load()) {
        err() << "No installation: " << dv::Locations::configFile() << " is missing. Run 'daverev-cli init'.\n";
        return false;
    }
    if (!QFileInfo(ctx.locations.diploma).isDir()) {
        err() << "The data folder " << ctx.locations.diploma << " does not exist.\n";
        return false;
    }
    for (const QString& line : ctx.locations.applyTo(ctx.engine))
        err() << line << "\n";
    err().flush();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // a file-size limit is a write error with a message, as a full disk is, not a silent death
    std::signal(SIGXFSZ, SIG_IGN);
    // pictures are painted by some commands: a GUI application without a screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    dv::cli::Context ctx{{}, {}, out(), err(), {}};
    try {
        const QString pf = dv::cli::takeOption(args, QStringLiteral("--program-folder"));
        if (!pf.isEmpty())
            ctx.programFolder = QDir(pf).absolutePath();
    } catch (const dv::cli::UsageError& e) {
        err() << e.text << "\n";
        return usage();
    }
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const auto& c : dv::cli::Registry::all()) {
        if (c.name != name)
            continue;
        try {
            if (c.needsInstallation && !openInstallation(ctx))
                return 1;
            const int rc = c.run(ctx, args);
            out().flush();
            err().flush();
            return rc;
        } catch (const dv::cli::UsageError& e) {
            err() << e.text << "\nusage: daverev-cli " << c.usage << "\n";
            return 2;
        } catch (const dv::Abort&) {
            return 1;
        } catch (const dv::DataError& e) {
            out().flush();
            err() << e.text() << "\n";
            return 1;
        } catch (const std::exception& e) {
            // any other failure (a settings file that cannot be written ...) is a message, not an abort
            out().flush();
            err() << QString::fromStdString(e.what()) << "\n";
            return 1;
        }
    }
    err() << "Unknown command: " << name << "\n";
    return usage();
}
