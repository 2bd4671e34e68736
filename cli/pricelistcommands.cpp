// load-pricelist: the price-list loading of the main menu, with the refresh choices as options.
#include "cli/clicommand.h"
#include "data/messages.h"
#include "shell/pricelistloader.h"
#include "common/settingsstore.h"

namespace dv::cli {
namespace {

int loadPriceList(Context& ctx, QStringList args)
{
    // Each flag is removed from args wherever it stands, and anything left afterwards is refused.
    RefreshChoices c;
    c.nameHungarian = takeFlag(args, QStringLiteral("--names-hu"));
    c.nameGerman = takeFlag(args, QStringLiteral("--names-de"));
    c.nameSerbian = takeFlag(args, QStringLiteral("--names-sr"));
    c.packingUnit = takeFlag(args, QStringLiteral("--units"));
    c.price = takeFlag(args, QStringLiteral("--prices"));
    c.fixedPrice = takeFlag(args, QStringLiteral("--fixed"));
    c.weight = takeFlag(args, QStringLiteral("--weights"));
    c.group = takeFlag(args, QStringLiteral("--groups"));
    // Sale status and new parts are on by default; --no-status and --no-new turn them off.
    c.saleStatus = !takeFlag(args, QStringLiteral("--no-status"));
    c.newParts = !takeFlag(args, QStringLiteral("--no-new"));
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unknown argument %1").arg(args.first())};
    // --fixed on its own is refused, since it only counts together with --prices.
    if (c.fixedPrice && !c.price)
        throw UsageError{QStringLiteral("--fixed counts only with --prices")};

    SettingsStore settings;
    StreamMessages messages(ctx.err);
    PriceListLoader loader(ctx.engine);
    PriceListLoader::Result r;
    // On failure the loader's messages have already gone to stderr and the counts are not printed.
    if (!loader.run(c, settings, messages, &r))
        return 1;
    // The four counters are printed only after a successful run.
    ctx.out << r.delivered << " delivered, " << r.matched << " refreshed, " << r.added << " added, " << r.marked
            << " marked as no longer delivered\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"load-pricelist",
                       "load-pricelist [--names-hu] [--names-de] [--names-sr] [--units] [--prices] [--fixed] "
                       "[--weights] [--groups] [--no-status] [--no-new]",
                       "merge the delivery preis/Arlista.db into the working price list", true, loadPriceList});

} // namespace dv::cli
