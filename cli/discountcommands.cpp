// discounts-*: the customer conditions and the discount groups without the discount window.
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "conditions/discountoperations.h"
#include "common/settingsstore.h"
#include "data/engine/view.h"

namespace dv::cli {
namespace {

// Messages on the console; questions take the answer given on the command line.
class ConsoleMessages : public Messages
{
public:
    // The answer is fixed for the whole run, so every question the operation asks gets the same
    // yes or no.
    ConsoleMessages(Context& ctx, bool yes) : m_ctx(ctx), m_yes(yes) {}
    void inform(const QString& text) override { m_ctx.out << text << "\n"; }
    void error(const QString& text) override
    {
        m_ctx.err << text << "\n";
        // The operations report failures through error instead of throwing, so this count is what
        // withOperations turns into the exit code.
        ++errors;
    }
    bool askYesNo(const QString& text) override { return answer(text); }
    bool askOkCancel(const QString& text) override { return answer(text); }
    int errors = 0;

private:
    bool answer(const QString& text)
    {
        // The question is echoed with the answer chosen, for example "Overwrite? -> no", so the
        // output shows what was decided.
        m_ctx.out << text << (m_yes ? " -> yes\n" : " -> no\n");
        return m_yes;
    }
    Context& m_ctx;
    bool m_yes;
};

// Runs one operation over the data module of the installation with the user's settings.
int withOperations(Context& ctx, bool yes, const std::function<void(DiscountOperations&)>& fn)
{
    ConsoleMessages messages(ctx, yes);
    DataModule dm(ctx.engine, messages);
    // The module is opened and the operations are opened before fn runs. fn may close the
    // operations itself, as load, reset and import do.
    dm.openAtCreation();
    SettingsStore settings;
    DiscountOperations ops(dm, messages, settings, ctx.paths());
    ops.open();
    fn(ops);
    // Any number of reported errors gives exit code 1, whether it is one or three.
    return messages.errors ? 1 : 0;
}

DiscountOperations::SheetWay wayOf(QStringList& args)
{
    const QString way = takeOption(args, QStringLiteral("--way"));
    // An absent option means Excel. The comparison is case-sensitive, so "Excel" falls through to
    // the usage error.
    if (way.isEmpty() || way == QLatin1String("excel")) return DiscountOperations::SheetWay::Excel;
    if (way == QLatin1String("openoffice")) return DiscountOperations::SheetWay::OpenOffice;
    throw UsageError{QStringLiteral("--way is excel or openoffice")};
}

int load(Context& ctx, QStringList args)
{
    const QString name = takeOption(args, QStringLiteral("--name"));
    const auto way = wayOf(args);
    // The options are taken out first, so "K1 --name X" leaves just "K1" as the one code.
    if (args.size() != 1) throw UsageError{QStringLiteral("name one customer code")};
    // Every question during a load is answered no.
    return withOperations(ctx, false, [&](DiscountOperations& ops) {
        ops.loadConditions(args.first(), name, way);
        ops.close();
    });
}

int save(Context& ctx, QStringList args)
{
    const QString name = takeOption(args, QStringLiteral("--name"));
    // --overwrite becomes the answer to every question the save asks, not only an overwrite
    // question.
    const bool yes = takeFlag(args, QStringLiteral("--overwrite"));
    const bool all = takeFlag(args, QStringLiteral("--with-twins"));
    if (args.size() != 1) throw UsageError{QStringLiteral("name one customer code")};
    return withOperations(ctx, yes, [&](DiscountOperations& ops) {
        // The filter stays on unless --with-twins is given, which turns it off.
        ops.setFilter(!all);
        // Unlike load, reset and import, the save does not call close afterwards.
        ops.saveWithCustomer(args.first(), name);
    });
}

int reset(Context& ctx, QStringList)
{
    return withOperations(ctx, false, [](DiscountOperations& ops) {
        ops.reset();
        ops.close();
    });
}

int exportGroups(Context& ctx, QStringList)
{
    return withOperations(ctx, false, [&](DiscountOperations& ops) {
        const QString path = ops.exportGroups();
        if (!path.isEmpty()) ctx.out << path << "\n";
    });
}

int import(Context& ctx, QStringList)
{
    return withOperations(ctx, false, [](DiscountOperations& ops) {
        ops.importSheet();
        ops.close();
    });
}

int addGroup(Context& ctx, QStringList args)
{
    if (args.size() < 2 || args.size() > 3)
        throw UsageError{QStringLiteral("give a code, a name and an alias")};
    // The alias is optional: value(2) gives an empty string when only a code and a name are given.
    return withOperations(ctx, false,
                          [&](DiscountOperations& ops) { ops.addGroup(args[0], args[1], args.value(2)); });
}

int deleteGroup(Context& ctx, QStringList args)
{
    if (args.size() != 1) throw UsageError{QStringLiteral("name one group code")};
    return withOperations(ctx, false, [&](DiscountOperations& ops) { ops.deleteGroup(args.first()); });
}

// The grid of the window "Fix árak": the parts with a fixed price of the loaded customer.
int fixedPrices(Context& ctx, QStringList args)
{
    // The rows are printed semicolon-separated under a fixed header; errors from the module go to
    // stderr.
    if (!args.isEmpty()) throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
    StreamMessages messages(ctx.err);
    DataModule dm(ctx.engine, messages);
    // openAtCreation is not called here. Only the Tblfix view is opened.
    View& v = dm.view(QStringLiteral("Tblfix"));
    // The filter keeps rows whose Fpreis is not zero. It is set before open and takes effect once
    // setFiltered and refresh have run.
    v.setFilter([](View& row) { return row.field(QStringLiteral("Fpreis")).asFloat() != 0; });
    v.open();
    v.setFiltered(true);
    v.refresh();
    ctx.out << "BSNR;Megnevezés;Fix ár\n";
    // The isEmpty check ends the loop at once when the filter leaves no rows.
    for (v.first(); !v.isEmpty() && !v.eof(); v.next())
        ctx.out << v.value(QStringLiteral("BSNR")).toString() << ";" << v.value(QStringLiteral("BEZEICHN")).toString()
                << ";" << v.field(QStringLiteral("Fpreis")).asFloat() << "\n";
    v.close();
    return 0;
}

} // namespace

// Every discount command needs the installation, because the operations and paths come from its
// locations.
DV_CLI_COMMAND(Command{"fixed-prices", "fixed-prices",
                       "the window \"Fix árak\": the loaded customer's fixed prices (BSNR;Megnevezés;Fix ár)", true,
                       fixedPrices});
DV_CLI_COMMAND(Command{"discounts-load", "discounts-load CODE [--name NAME] [--way excel|openoffice]",
                       "load a customer's discounts and fixed prices from the folder rabat", true, load});
DV_CLI_COMMAND(Command{"discounts-save", "discounts-save CODE [--name NAME] [--overwrite] [--with-twins]",
                       "save the group discounts with a customer (rabat/CODE.xls)", true, save});
DV_CLI_COMMAND(Command{"discounts-reset", "discounts-reset",
                       "no discounts, no fixed prices, no loaded customer", true, reset});
DV_CLI_COMMAND(Command{"discounts-export", "discounts-export",
                       "write the whole group table to text/rabat.xls", true, exportGroups});
DV_CLI_COMMAND(Command{"discounts-import", "discounts-import",
                       "import text/krabat.xls through text/erabat.xls", true, import});
DV_CLI_COMMAND(Command{"group-add", "group-add CODE NAME [ALIAS]", "create a discount group and its twin",
                       true, addGroup});
DV_CLI_COMMAND(Command{"group-delete", "group-delete CODE", "delete a discount group and its twin", true,
                       deleteGroup});

} // namespace dv::cli
