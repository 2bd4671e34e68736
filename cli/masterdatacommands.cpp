// Master-data tools without windows: the part-group query and the set and module copies.
#include "cli/clicommand.h"
#include "masterdata/mastercopy.h"
#include "data/messages.h"
#include "masterdata/partgroupquery.h"

namespace dv::cli {
namespace {

// FIELD OP VALUE [LOGIC FIELD OP VALUE [LOGIC FIELD OP VALUE]], captions as the query window lists them.
int groupQuery(Context& ctx, QStringList args)
{
    // The request holds at most three condition lines, at indexes 0 to 2, plus the logic words
    // between them. Each pass of the loop takes one FIELD OP VALUE triple and, when more words
    // follow, one logic word.
    PartGroupQuery::Request request;
    int line = 0;
    while (!args.isEmpty()) {
        // Fewer than three words left means an unfinished condition, for example a field and an
        // operator with no value.
        if (line > 2 || args.size() < 3)
            throw UsageError{QStringLiteral("conditions are FIELD OP VALUE, joined by OR / AND / -")};
        auto& c = request.lines[line];
        // Field and operator captions must match the window's lists exactly, including case.
        // indexOf gives -1 for an unknown caption, and the check below rejects it.
        c.field = PartGroupQuery::fieldCaptions().indexOf(args.takeFirst());
        c.op = PartGroupQuery::operatorCaptions().indexOf(args.takeFirst(), 0);
        c.value = args.takeFirst();
        if (c.field < 0 || c.op < 0)
            throw UsageError{QStringLiteral("unknown field or operator")};
        // A word after the third condition is refused, so nine words make three conditions and ten
        // words fail.
        if (!args.isEmpty()) {
            if (line == 2)
                throw UsageError{QStringLiteral("at most three conditions")};
            // The logic word is upper-cased first, so "or" and "and" are accepted. logic[line]
            // joins condition line with condition line+1.
            request.logic[line] = PartGroupQuery::logicCaptions().indexOf(args.takeFirst().toUpper());
            if (request.logic[line] < 0)
                throw UsageError{QStringLiteral("logic words are OR, AND and -")};
        }
        ++line;
    }
    const auto rows = PartGroupQuery(ctx.engine).run(request);
    // An empty result means the query failed. Zero matching rows still reaches the count line and
    // prints 0.
    if (!rows) {
        ctx.err << PartGroupQuery::failureText() << "\n";
        return 1;
    }
    for (const auto& r : *rows)
        ctx.out << r.bsnr << "\t" << r.artikel << "\t" << r.bezeichn << "\t" << r.grupp << "\t" << r.wg << "\n";
    ctx.out << "Kiválasztott recordok száma: " << rows->size() << "\n";
    return 0;
}

// Prints every message the copy showed. The exit status is 0 only when the outcome is Copied, and
// only then is the row count printed.
int report(Context& ctx, const ScriptedMessages& messages, const MasterCopy::Result& r)
{
    for (const QString& m : messages.shown())
        ctx.out << m << "\n";
    if (r.outcome != MasterCopy::Outcome::Copied)
        return 1;
    ctx.out << r.rows << " rows copied\n";
    return 0;
}

// A strict parse: "12a" or an empty word becomes a usage error instead of being read as 0.
int toInt(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("'%1' is not a whole number").arg(s)};
    return v;
}

int copySet(Context& ctx, QStringList args)
{
    // --yes is removed wherever it stands before the positional arguments are counted. It is
    // handed to ScriptedMessages, which the help text describes as confirming the copy.
    const bool yes = takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 2)
        throw UsageError{QStringLiteral("copy-set SOURCE TARGET")};
    ScriptedMessages messages(yes);
    const auto r = MasterCopy(ctx.engine, messages).copySet(toInt(args[0]), toInt(args[1]));
    return report(ctx, messages, r);
}

int copyModule(Context& ctx, QStringList args)
{
    if (args.size() != 2)
        throw UsageError{QStringLiteral("copy-module SOURCE TARGET")};
    ScriptedMessages messages;
    const auto r = MasterCopy(ctx.engine, messages).copyModule(args[0], args[1]);
    return report(ctx, messages, r);
}

} // namespace

DV_CLI_COMMAND(Command{"group-query", "group-query [FIELD OP VALUE [LOGIC FIELD OP VALUE ...]]",
                       "parts selected like the part-group query window", true, groupQuery});
DV_CLI_COMMAND(Command{"copy-set", "copy-set SOURCE TARGET [--yes]",
                       "copies the modules of one fitting set under another set code (--yes confirms)", true,
                       copySet});
DV_CLI_COMMAND(Command{"copy-module", "copy-module SOURCE TARGET", "copies the part rows of one module to another",
                       true, copyModule});

} // namespace dv::cli
