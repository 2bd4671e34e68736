// import-paradox: brings the tables of an old installation across.
#include "cli/clicommand.h"
#include "data/paradoxconversion.h"

#include <QDir>

namespace dv::cli {
namespace {

int importParadox(Context& ctx, QStringList args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("name one folder")};
    // A relative folder is made absolute, so the error message and the conversion both use the
    // full path.
    const QString folder = QDir(args.first()).absolutePath();
    if (!QDir(folder).exists()) {
        ctx.err << "No folder " << folder << "\n";
        return 1;
    }
    QStringList failed;
    // Converted tables are listed and failures reported separately. Even a partial success prints
    // what was converted, but it exits 1 when any table failed.
    const QStringList done = convertParadoxFolder(folder, &failed);
    for (const QString& f : done)
        ctx.out << f << "\n";
    ctx.out << done.size() << " Paradox tables converted; the originals are kept as *.paradox\n";
    for (const QString& f : failed)
        ctx.err << "Not converted: " << f << "\n";
    // An empty folder converts nothing and still exits 0.
    return failed.isEmpty() ? 0 : 1;
}

} // namespace

DV_CLI_COMMAND(Command{"import-paradox", "import-paradox FOLDER",
                       "convert every Paradox table of a folder into tables of ours", false, importParadox});

} // namespace dv::cli
