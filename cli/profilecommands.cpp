// convert, profile-fill, profile-search, profile-new, profile-copy: the profile data sheets and the
// conversion of a summary without windows.
#include "profiles/actualfill.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "profiles/profileconversion.h"
#include "profiles/profilesearch.h"
#include "profiles/profilesheets.h"

#include <memory>

namespace dv::cli {
namespace {

// The data module over the installation; texts meant for message boxes are collected and printed.
struct Session {
    // messages is declared before dm, so it is constructed first and can be handed to DataModule
    // in this initializer.
    explicit Session(Context& ctx) : dm(std::make_unique<DataModule>(ctx.engine, messages))
    {
        dm->openAtCreation();
        // Tbltarol is opened in addition to the tables that openAtCreation opens.
        dm->view(QStringLiteral("Tbltarol")).open();
    }
    // Prints the collected message texts in the order they were shown.
    void printMessages(QTextStream& err) const
    {
        for (const QString& text : messages.shown())
            err << text << "\n";
    }
    ScriptedMessages messages{false};
    std::unique_ptr<DataModule> dm;
};

// A missing option gives the fallback and a non-numeric value throws. For example, "--profile 3"
// gives 3, and no --profile gives the fallback.
int takeInt(QStringList& args, const QString& option, int fallback)
{
    const QString v = takeOption(args, option);
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("%1 takes a number").arg(option)};
    return n;
}

int convert(Context& ctx, QStringList args)
{
    Session s(ctx);
    // The session opens before the arguments are checked, because the default profile is read from
    // the data. A usage error therefore still opens the tables.
    const int profile = takeInt(args, QStringLiteral("--profile"), ProfileSheets(*s.dm).currentProfile());
    if (args.size() != 1 || (args[0] != QLatin1String("partial") && args[0] != QLatin1String("order")))
        throw UsageError{QStringLiteral("name the summary: partial or order")};
    const auto which = args[0] == QLatin1String("partial") ? ProfileConversion::Summary::Partial
                                                            : ProfileConversion::Summary::Total;
    // The result carries the fill report, the positions left unfilled and whether anything was
    // exchanged.
    const auto result = ProfileConversion::convertSummary(*s.dm, which, profile);
    ActualFill::report(result.fill, s.messages);
    if (!result.unfilled.isEmpty()) s.messages.inform(ProfileConversion::unfilledWarning(result.unfilled));
    s.printMessages(ctx.err);
    // When nothing was exchanged, only the flag was cleared; the help text gives profile 0 as that
    // case.
    ctx.out << (result.exchanged ? "Converted " : "Flag cleared, nothing exchanged in ")
            << ProfileConversion::summaryFile(which) << " (profile " << profile << ")\n";
    return 0;
}

int fill(Context& ctx, QStringList args)
{
    Session s(ctx);
    const int profile = takeInt(args, QStringLiteral("--profile"), ProfileSheets(*s.dm).currentProfile());
    // The fill works on the engine directly. The session only supplies the default profile and
    // collects the report's messages.
    const auto result = ActualFill::fill(ctx.engine, profile);
    ActualFill::report(result, s.messages);
    s.printMessages(ctx.err);
    ctx.out << "ACTUAL filled from profile " << profile << "; " << result.mismatches << " rows out of step\n";
    // Any row out of step makes the exit status 1, even though the fill ran.
    return result.mismatches == 0 ? 0 : 1;
}

int search(Context& ctx, QStringList args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("name one order number")};
    // The order number is upper-cased before the search, so lower-case input finds the same part.
    const auto r = ProfileSearch::run(ctx.engine, args[0].toUpper());
    switch (r.status) {
    case ProfileSearch::Status::Missing:
        ctx.err << ProfileSearch::missingText(r.searched) << "\n";
        return 1;
    // The lines are still printed, but the note goes to stderr and the exit status is 1.
    case ProfileSearch::Status::NotProfileDependent:
        for (const QString& line : r.lines)
            ctx.out << line << "\n";
        ctx.err << ProfileSearch::notProfileDependentText() << "\n";
        return 1;
    case ProfileSearch::Status::Found:
        for (const QString& line : r.lines)
            ctx.out << line << "\n";
        return 0;
    }
    // Reached only if status holds none of the three listed values.
    return 1;
}

int create(Context& ctx, QStringList args)
{
    // The name is trimmed, and a blank name is refused before any data is opened.
    if (args.size() != 1 || args[0].trimmed().isEmpty())
        throw UsageError{QStringLiteral("name the new profile")};
    Session s(ctx);
    ctx.out << "Profile " << ProfileSheets(*s.dm).createProfile(args[0].trimmed()) << " created\n";
    return 0;
}

int copy(Context& ctx, QStringList args)
{
    bool ok1 = false, ok2 = false;
    // value() gives an empty string for a missing argument, so toInt fails cleanly before the
    // count is checked.
    const int source = args.value(0).toInt(&ok1);
    const int target = args.value(1).toInt(&ok2);
    if (args.size() != 2 || !ok1 || !ok2)
        throw UsageError{QStringLiteral("name the source and the target profile numbers")};
    Session s(ctx);
    // Equal source and target is the only outcome reported as a failure; every other result is
    // printed as copied.
    if (ProfileSheets(*s.dm).copyProfile(source, target) == ProfileSheets::CopyResult::SameProfile) {
        ctx.err << "A másolandó és cél\n profil megegyezik\n";
        return 1;
    }
    ctx.out << "Profile " << source << " copied onto profile " << target << "\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"convert", "convert partial|order [--profile N]",
                       "convert a summary to a profile (default: the current one); profile 0 only clears its flag",
                       true, convert});
DV_CLI_COMMAND(Command{"profile-fill", "profile-fill [--profile N]",
                       "fill ACTUAL of the reference table from a profile's data sheet", true, fill});
DV_CLI_COMMAND(Command{"profile-search", "profile-search BSNR", "list the profiles whose data sheets hold a part",
                       true, search});
DV_CLI_COMMAND(Command{"profile-new", "profile-new NAME", "create a profile with a \"*\" row per position", true,
                       create});
DV_CLI_COMMAND(Command{"profile-copy", "profile-copy SOURCE TARGET", "copy a profile's part numbers onto another",
                       true, copy});

} // namespace dv::cli
