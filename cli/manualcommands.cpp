// manual-add, manual-list: the parts typed by hand in the window "Unos robe" (table manual). A part
// number that is not in the price list is refused with the window's "Hibás kód!".
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "conditions/manualparts.h"
#include "cli/pricedlist.h"
#include "data/engine/view.h"

namespace dv::cli {
namespace {

void printList(Context& ctx, ManualParts& manual)
{
    View& v = manual.rows();
    ctx.out << "BSNR;Kom.;Naziv\n";
    for (v.first(); !v.isEmpty();) {
        ctx.out << v.value(QStringLiteral("BSNR")).toString() << ";" << v.value(QStringLiteral("Db")).toString()
                << ";" << v.value(QStringLiteral("Megnevezés")).toString() << "\n";
        v.next();
        if (v.eof()) break;
    }
    ctx.out << manual.rowCountText() << "\n";
}

// A row typed into the grid and stored: "BSNR" and "Kom.".
int manualAdd(Context& ctx, QStringList args)
{
    if (args.size() != 2) throw UsageError{QStringLiteral("name a part number and a quantity")};
    StreamMessages messages(ctx.err);
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    ManualParts manual(dm, messages);
    manual.activate();
    View& v = manual.rows();
    v.append();
    try {
        v.field(QStringLiteral("BSNR")).setFromUser(args[0].toUpper());
        v.field(QStringLiteral("Db")).setFromUser(args[1]);
        v.post();
    } catch (const Abort&) {
        return 1; // "Hibás kód!" told
    } catch (const DataError&) {
        if (v.isEditing()) v.cancel();
        throw;
    }
    printList(ctx, manual);
    return 0;
}

int manualList(Context& ctx, QStringList args)
{
    if (!args.isEmpty()) throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
    StreamMessages messages(ctx.err);
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    ManualParts manual(dm, messages);
    manual.activate();
    printList(ctx, manual);
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"manual-add", "manual-add BSNR QTY",
                       "type a part and its quantity into the list of \"Unos robe\" (refused when not in the price list)",
                       true, manualAdd});
DV_CLI_COMMAND(Command{"manual-list", "manual-list", "the list of \"Unos robe\" with its row count", true,
                       manualList});

} // namespace dv::cli
