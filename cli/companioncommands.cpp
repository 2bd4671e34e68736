// datafolder, rewrite, close-main, update-check: the companion programs and the online update.
#include "cli/clicommand.h"
#include "tools/dirsel/datapathsetup.h"
#include "data/engine/engine.h"
#include "data/engine/errors.h"
#include "tools/atiras/fieldrewriter.h"
#include "data/messages.h"
#include "tools/bezar/processtable.h"
#include "common/settingserror.h"
#include "common/settingsstore.h"
#include "tools/bezar/updatecloser.h"
#include "shell/updateservice.h"

namespace dv::cli {
namespace {

// With no argument this only prints the current folder. With one, the argument is compared without
// regard to case against both the choice name and the folder name at each index, so either
// spelling picks the same entry.
int datafolder(Context& ctx, QStringList args)
{
    if (args.isEmpty()) {
        ctx.out << DataPathSetup::currentFolder() << "\n";
        return 0;
    }
    int index = -1;
    // The loop does not stop at a match, so if several entries match, the last matching index is
    // the one used.
    for (int i = 0; i < DataPathSetup::choices().size(); ++i)
        if (args.first().compare(DataPathSetup::choices().at(i), Qt::CaseInsensitive) == 0
            || args.first().compare(DataPathSetup::folders().at(i), Qt::CaseInsensitive) == 0)
            index = i;
    // An argument that matches nothing is a usage error, which main reports with the usage line
    // and exit code 2.
    if (index < 0)
        throw UsageError{QStringLiteral("choose one of: ") + DataPathSetup::folders().join(QStringLiteral(", "))};
    if (!DataPathSetup::choose(index)) {
        // choose can refuse the folder. The refusal text goes to stderr and the exit code is 1.
        ctx.err << DataPathSetup::refusedMessage() << "\n";
        return 1;
    }
    ctx.out << DataPathSetup::currentFolder() << "\n";
    return 0;
}

int rewrite(Context& ctx, QStringList args)
{
    // Taking --check out first lets it stand anywhere. The four words left are then FILE, FIELD,
    // FIND and REPLACE in that order.
    const bool check = takeFlag(args, QStringLiteral("--check"));
    if (args.size() != 4)
        throw UsageError{QStringLiteral("rewrite needs FILE FIELD FIND REPLACE")};
    try {
        FieldRewriter r(ctx.engine);
        r.open(args.at(0));
        ctx.out << r.run(args.at(1), FieldRewriter::normalizedFind(args.at(2)), args.at(3), check) << "\n";
        return 0;
    } catch (const DataError& e) {
        ctx.err << e.text() << "\n";
        return 1;
    }
}

int closeMain(Context& ctx, QStringList)
{
    try {
        // Existing mode means the settings file must already be there. A SettingsError from this
        // or from the closer ends in exit code 1.
        SettingsStore settings(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        const auto outcome = UpdateCloser::run(settings, ProcessTable::snapshot(),
                                               [](const QString& name) { ProcessTable::terminate(name); });
        // Only the last balloon's title and text are printed, each on its own line.
        ctx.out << outcome.balloons.last().title << "\n" << outcome.balloons.last().text << "\n";
        return 0;
    } catch (const SettingsError& e) {
        ctx.err << e.text() << "\n";
        return 1;
    }
}

int updateCheck(Context& ctx, QStringList)
{
    SettingsStore settings;
    // The update test's messages go to stdout, as part of the command's result.
    StreamMessages messages(ctx.out);
    const bool ok = UpdateService::testUpdateIndex(settings, ctx.paths(), messages,
                                                   [&](const QString& file) { ctx.out << file << "\n"; });
    return ok ? 0 : 1;
}

} // namespace

// The first three commands run without the table locations applied. Only update-check takes its
// paths from the installation.
DV_CLI_COMMAND(Command{"datafolder", "datafolder [adatok|adat10|adat20|adat30]",
                       "show or switch the data folder (kept only when it holds arlista.db)", false, datafolder});
DV_CLI_COMMAND(Command{"rewrite", "rewrite FILE FIELD FIND REPLACE [--check]",
                       "replace (or with --check count) one value of a field of a table file", false, rewrite});
DV_CLI_COMMAND(Command{"close-main", "close-main", "end the running main programs before an update (bezar)", false,
                       closeMain});
DV_CLI_COMMAND(Command{"update-check", "update-check", "download the update index into text/updata.txt", true,
                       updateCheck});

} // namespace dv::cli
