// orders-open: a saved order opened into the summary with its customer's conditions, as "&Otvoriti" of
// the open window does. Its messages go to stderr; the partial summary is printed priced.
#include "conditions/basicsettings.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "conditions/discountoperations.h"
#include "cli/pricedlist.h"
#include "conditions/savedorders.h"
#include "common/settingsstore.h"
#include "summary/summarypricing.h"
#include "data/engine/view.h"

namespace dv::cli {
namespace {

int ordersOpen(Context& ctx, QStringList args)
{
    bool ok = false;
    const int number = args.value(0).toInt(&ok);
    if (args.size() != 1 || !ok) throw UsageError{QStringLiteral("name one order number")};

    StreamMessages messages(ctx.err);
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    installPositionPricing(dm);
    BasicSettings basic;
    SettingsStore settings(SettingsStore::defaultPath());
    basic.load(settings);
    DiscountOperations discounts(dm, messages, settings, ctx.paths());
    SavedOrders orders(dm, messages, ctx.paths());
    // the customer's fixed prices are read the way the basic setting "Export" names, as "Einlesen" does
    orders.loadConditions = [&](const QString& code, const QString& name) {
        discounts.loadConditions(code, name, DiscountOperations::sheetWayOf(basic.exportWay));
    };

    orders.activateOpenWindow();
    orders.setSelection(false);
    if (!orders.list().locate(QStringLiteral("Rszam"), number)) {
        ctx.err << "No order " << number << "\n";
        return 1;
    }
    // the order's customer is the current customer, whose conditions the opening loads
    const QString customer = orders.list().value(QStringLiteral("Vevokod")).toString().trimmed();
    View& customers = orders.customers();
    bool found = false;
    for (customers.first(); !found && !customers.isEmpty();) {
        found = customers.value(QStringLiteral("Vevokod")).toString().trimmed() == customer;
        if (found || customers.eof()) break;
        customers.next();
        if (customers.eof()) break;
    }
    if (!found) {
        ctx.err << "No customer " << customer << "\n";
        return 1;
    }
    if (!orders.openCurrent()) return 1;
    // what the save window then shows: the opened order's number and customer
    ctx.err << orders.openNumber() << " " << orders.openCustomerName() << "\n";
    printPricedList(ctx, SummaryList::Partial);
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"orders-open", "orders-open NUMBER",
                       "open a saved order into the partial summary with its customer's conditions; print it priced",
                       true, ordersOpen});

} // namespace dv::cli
