// daverev-cli: the system's operations without windows, on the installation that the table locations
// name (or the one --program-folder gives). Each command lives in its own file and registers itself.

#include "cli/clicommand.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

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

// The whole usage: on stdout with exit code 0 when asked for (--help), else on stderr with 2.
int usage(QTextStream& to = err(), int exitCode = 2)
{
    to << "usage: daverev-cli [--program-folder DIR] COMMAND [ARGS]\n"
          "       daverev-cli --help | --version | COMMAND --help\ncommands:\n";
    auto commands = dv::cli::Registry::all();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : commands)
        to << "  " << c.usage.leftJustified(44) << " " << c.summary << "\n";
    to.flush();
    return exitCode;
}

bool isHelp(const QString& arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

// The options a command's usage names: "--name VALUE" takes a value, "--flag" (or "[--flag]") none.
struct UsageOptions {
    QSet<QString> valued;
    QSet<QString> flags;
};

UsageOptions optionsOf(const QString& usage)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression option(QStringLiteral("^\\[*(--[A-Za-z0-9][A-Za-z0-9-]*)(\\]*)$"));
    UsageOptions o;
    o.valued.insert(QStringLiteral("--program-folder")); // the global option may also stand after the command
    const QStringList words = usage.split(space, Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const auto m = option.match(words[i]);
        if (!m.hasMatch())
            continue;
        const bool closed = !m.captured(2).isEmpty();
        const bool valued = !closed && i + 1 < words.size() && !words[i + 1].startsWith(u'[')
                            && !words[i + 1].startsWith(QLatin1String("--"));
        (valued ? o.valued : o.flags).insert(m.captured(1));
    }
    return o;
}

// Refuses, before the command runs, every "--option" that the command's usage does not name.
void refuseUnknownOptions(const dv::cli::Command& c, const QStringList& args)
{
    const UsageOptions o = optionsOf(c.usage);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")))
            continue;
        if (o.valued.contains(a))
            ++i; // its value, whatever it looks like
        else if (!o.flags.contains(a))
            throw dv::cli::UsageError{QStringLiteral("Unknown option %1").arg(a)};
    }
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
    if (isHelp(args.first()))
        return usage(out(), 0);
    if (args.first() == QLatin1String("--version")) {
        out() << "daverev-cli " << DV_VERSION << "\n";
        out().flush();
        return 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : dv::cli::Registry::all()) {
        if (c.name != name)
            continue;
        if (std::any_of(args.begin(), args.end(), isHelp)) {
            out() << "usage: daverev-cli " << c.usage << "\n  " << c.summary << "\n";
            out().flush();
            return 0;
        }
        try {
            refuseUnknownOptions(c, args);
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
