// backup, restore, repair, stock-password: the "Sistem" commands of the main window and the stock password.
#include "shell/backup.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "common/settingsstore.h"
#include "stock/stockpassword.h"
#include "shell/summaryrepair.h"

#include <QDir>

#include <cstdio>

namespace dv::cli {
namespace {

// Without --backup-folder the default folder is used; a given folder is made absolute.
QString backupFolderOption(QStringList& args)
{
    const QString folder = takeOption(args, QStringLiteral("--backup-folder"));
    return folder.isEmpty() ? Backup::defaultFolder() : QDir(folder).absolutePath();
}

// Backup and restore share this code and differ only in direction. Copied and skipped files are
// both listed, and the exit status is always 0.
int copy(Context& ctx, QStringList args, Backup::Direction direction)
{
    const QString folder = backupFolderOption(args);
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    const Backup::Result r = Backup(ctx.engine, dm, ctx.paths(), folder).run(direction);
    for (const QString& f : r.copied)
        ctx.out << "copied " << f << "\n";
    for (const QString& f : r.skipped)
        ctx.out << "skipped " << f << "\n";
    return 0;
}

int backup(Context& ctx, QStringList args)
{
    return copy(ctx, std::move(args), Backup::Direction::Out);
}

int restore(Context& ctx, QStringList args)
{
    return copy(ctx, std::move(args), Backup::Direction::Back);
}

int repair(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    // The command runs with no questions asked; the fixed line below is printed whenever run
    // returns.
    SummaryRepair(ctx.engine, dm, ctx.paths()).run();
    ctx.out << "The summary tables and the window log are empty again.\n";
    return 0;
}

// Reads one line of at most 511 bytes. End of input or an error gives an empty string, and
// trimming drops the newline and the surrounding spaces.
QString readLine()
{
    char buffer[512];
    if (!std::fgets(buffer, sizeof buffer, stdin))
        return {};
    return QString::fromLocal8Bit(buffer).trimmed();
}

// The passwords come from standard input, never from the command line where other users could see them.
int stockPassword(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("the passwords are read from standard input")};
    SettingsStore settings;
    StockPassword password(settings);
    // The prompts go to stderr and are flushed before reading, so they appear first and stdout
    // holds only the result.
    ctx.err << "Current password: ";
    ctx.err.flush();
    const QString current = readLine();
    ctx.err << "New password: ";
    ctx.err.flush();
    const QString next = readLine();
    // If change refuses the pair of passwords, the fixed message is printed and the exit status is
    // 1.
    if (!password.change(current, next)) {
        ctx.err << "A jelszó hibás\n";
        return 1;
    }
    ctx.out << "The stock-deletion password has been changed.\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"backup", "backup [--backup-folder DIR]",
                       "copy customers, saved orders, stock and conditions to the backup folder (TV-BREL)", true, backup});
DV_CLI_COMMAND(Command{"restore", "restore [--backup-folder DIR]",
                       "copy the last backup back over customers, saved orders, stock and conditions", true, restore});
DV_CLI_COMMAND(Command{"repair", "repair", "rebuild the summary tables and the window log from their empty templates",
                       true, repair});
DV_CLI_COMMAND(Command{"stock-password", "stock-password",
                       "change the stock-deletion password (current and new one on standard input)", false,
                       stockPassword});

} // namespace dv::cli
