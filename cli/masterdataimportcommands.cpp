// The master-data buttons of the maintenance dialog without windows: the four "Import" buttons, the
// price and weight updates, the foreign parts' workbook import and the sort numbers of the window types.
// Each prints the messages the window shows and ends with 1 where the window reports a failure.
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "masterdata/foreignparts.h"
#include "masterdata/masterdataimport.h"
#include "data/messages.h"
#include "masterdata/sortnumbers.h"
#include "data/engine/view.h"

namespace dv::cli {
namespace {

// The shared ending of these commands: the collected messages go to stdout in the order they were
// shown, and ok becomes exit 0 and failure exit 1.
int shown(Context& ctx, const ScriptedMessages& messages, bool ok)
{
    for (const QString& m : messages.shown())
        ctx.out << m << "\n";
    return ok ? 0 : 1;
}

// Each command builds its own MasterDataImport over the engine, the given messages and the
// installation's paths.
MasterDataImport tool(Context& ctx, Messages& messages)
{
    // the decimal separator of dif.csv and of the CSV export, as the windows write them
    return MasterDataImport(ctx.engine, messages, ctx.paths(), QLatin1Char(','));
}

// Exactly one word picks which replace or merge runs. An unknown word throws before ok is used, so
// no table is touched.
int importMaster(Context& ctx, QStringList args)
{
    if (args.size() != 1)
        throw UsageError{QStringLiteral("import-master types|sets|modules|module-names")};
    ScriptedMessages messages;
    MasterDataImport t = tool(ctx, messages);
    const QString what = args.first();
    bool ok = false;
    if (what == QLatin1String("types"))
        ok = t.replaceTypes();
    else if (what == QLatin1String("sets"))
        ok = t.replaceSets();
    else if (what == QLatin1String("modules"))
        ok = t.replaceModuleRows();
    else if (what == QLatin1String("module-names"))
        ok = t.mergeModuleNames();
    else
        throw UsageError{QStringLiteral("'%1' is none of types, sets, modules, module-names").arg(what)};
    return shown(ctx, messages, ok);
}

int updatePrices(Context& ctx, QStringList args)
{
    // --groups is removed first. Any word left after that is a usage error.
    const bool groups = takeFlag(args, QStringLiteral("--groups"));
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("update-prices takes no arguments")};
    ScriptedMessages messages;
    const bool ok = tool(ctx, messages).updatePrices(groups);
    return shown(ctx, messages, ok);
}

int updateWeights(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("update-weights takes no arguments")};
    ScriptedMessages messages;
    // This command opens the parts view itself and closes it once updateWeights has run over it.
    DataModule dm(ctx.engine, messages);
    View& parts = dm.view(QStringLiteral("Tblarlista")); // every part: no part-group filter here
    parts.open();
    const int found = tool(ctx, messages).updateWeights(parts);
    parts.close();
    // A negative count is the failure case. Zero updated parts still exits 0.
    return shown(ctx, messages, found >= 0);
}

int foreignPartsImport(Context& ctx, QStringList args)
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("foreign-parts-import takes no arguments")};
    ScriptedMessages messages;
    const bool ok = ForeignParts(ctx.engine, messages, ctx.paths()).importExcel();
    return shown(ctx, messages, ok);
}

int wholeNumber(const QString& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("'%1' is not a valid integer value").arg(s)};
    return v;
}

// TYPE names what is renumbered: the sort numbers of the window types ("types").
int sortNumbers(Context& ctx, QStringList args)
{
    if (args.size() != 3)
        throw UsageError{QStringLiteral("sort-numbers types START STEP")};
    if (args[0] != QLatin1String("types"))
        throw UsageError{QStringLiteral("only the window types have sort numbers: sort-numbers types START STEP")};
    // Both numbers are parsed before any table is opened, so a bad number changes nothing.
    const int start = wholeNumber(args[1]);
    const int step = wholeNumber(args[2]);
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    View& types = dm.view(QStringLiteral("tbltipus"));
    types.open();
    // After the renumbering, every row prints its code and its new Sorsz in the view's order. For
    // example, START 10 and STEP 5 give 10, 15, 20.
    SortNumbers::renumber(types, start, step);
    // The field indexes are looked up once, then values are read by row number.
    const int sorsz = types.fieldIndex(QStringLiteral("Sorsz"));
    const int code = types.fieldIndex(QStringLiteral("Tipuskod"));
    for (int r = 0; r < types.recordCount(); ++r)
        ctx.out << types.valueAt(r, code).toString() << "\t" << types.valueAt(r, sorsz).toString() << "\n";
    types.close();
    // The exit status is always 0 here; only a thrown error ends this command otherwise.
    return shown(ctx, messages, true);
}

} // namespace

DV_CLI_COMMAND(Command{"import-master", "import-master types|sets|modules|module-names",
                       "the \"Import\" buttons: tipus, garnitura, modul from tipus1, garnitur1, modul1; modulnev1 merged",
                       true, importMaster});
DV_CLI_COMMAND(Command{"update-prices", "update-prices [--groups]",
                       "\"Ár frissít\" from text/ar.xls (--groups: the part groups too)", true, updatePrices});
DV_CLI_COMMAND(Command{"update-weights", "update-weights", "\"Súly frissít\" from text/suly.xls", true, updateWeights});
DV_CLI_COMMAND(Command{"foreign-parts-import", "foreign-parts-import",
                       "the foreign parts' \"&Import excel\": text/import.xls merged into Import.DB", true,
                       foreignPartsImport});
DV_CLI_COMMAND(Command{"sort-numbers", "sort-numbers types START STEP",
                       "renumbers the window types' Sorsz in their order: START, START+STEP, ...", true, sortNumbers});

} // namespace dv::cli
