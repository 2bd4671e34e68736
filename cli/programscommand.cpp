// programs: where the programs of the system and their shared data are found from this one.
#include "cli/clicommand.h"
#include "data/programlayout.h"

namespace dv::cli {
namespace {

// Checks five program names in turn. A missing one prints where it would be installed, after
// "missing: ", and counts towards exit 1.
int programs(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("programs takes no arguments")};
    const ProgramLayout layout = ProgramLayout::current();
    int missing = 0;
    for (const char* name : {"daverev", "daverev-cli", "Dirsel_S", "atiras", "bezar"}) {
        const QString path = layout.program(QString::fromLatin1(name));
        if (path.isEmpty())
            ++missing;
        ctx.out << name << "\t" << (path.isEmpty() ? QStringLiteral("missing: ") + layout.installedProgram(name) : path)
                << "\n";
    }
    // An empty data folder prints as "built in" and does not count as missing.
    const QString data = layout.dataDir();
    ctx.out << "data\t" << (data.isEmpty() ? QStringLiteral("built in") : data) << "\n";
    return missing ? 1 : 0;
}

} // namespace

DV_CLI_COMMAND(Command{"programs", "programs",
                       "where the main program, the companion programs and the shared data are found; exit 1 when one is missing",
                       false, programs});

} // namespace dv::cli
