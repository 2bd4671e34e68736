// customers-export, customers-import, orders-save, orders-export, orders-delete: customers and saved
// orders without windows. Questions are answered Yes; every text the operation shows is printed.
#include "cli/clicommand.h"
#include "conditions/customerlist.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "conditions/savedorders.h"
#include "data/views.h"

#include <QDir>

namespace dv::cli {
namespace {

// The shared setup of every customer command. Construction opens the data module and six tables,
// and finish prints the texts the operation showed, then passes the exit code through.
struct Session
{
    explicit Session(Context& ctx) : dm(ctx.engine, messages)
    {
        dm.openAtCreation();
        // A table is opened only when it is not open yet, so tables already opened by
        // openAtCreation are left as they are.
        for (const char* name :
             {"Tblvevo", "tblrkapcs", "Tblmkapcs", "Tblrendel", "tblkigyujt", "Tblreszossz"})
            if (!dm.view(QString::fromLatin1(name)).isOpen()) dm.view(QString::fromLatin1(name)).open();
    }
    int finish(Context& ctx, int rc)
    {
        // The collected texts come after anything the command printed itself, for example after
        // the path of an export.
        for (const QString& text : messages.shown())
            ctx.out << text << "\n";
        return rc;
    }
    // This member is declared before dm on purpose. Members are built in declaration order, so the
    // messages already exist when dm's constructor receives them.
    ScriptedMessages messages{true};
    DataModule dm;
};

QString folderArg(QStringList& args)
{
    // Only the first argument is used. With none, the home folder is used; a relative one is made
    // absolute against the working directory, so "out" run in /tmp gives /tmp/out.
    return args.isEmpty() ? QDir::homePath() : QDir(args.takeFirst()).absolutePath();
}

int customersExport(Context& ctx, QStringList args)
{
    Session s(ctx);
    CustomerList list(s.dm, s.messages, ctx.paths());
    list.exportFolder = folderArg(args);
    const QString path = list.exportCsv();
    if (!path.isEmpty()) ctx.out << path << "\n";
    // An empty path means the export failed. The messages are still printed, then the exit code is
    // 1.
    return s.finish(ctx, path.isEmpty() ? 1 : 0);
}

int customersImport(Context& ctx, QStringList)
{
    Session s(ctx);
    CustomerList list(s.dm, s.messages, ctx.paths());
    return s.finish(ctx, list.importWorkbook() ? 0 : 1);
}

int ordersSave(Context& ctx, QStringList args)
{
    // The arguments are checked before the Session is built, so a usage error opens no tables.
    if (args.size() != 1) throw UsageError{QStringLiteral("name one customer code")};
    Session s(ctx);
    SavedOrders orders(s.dm, s.messages, ctx.paths());
    // locate puts the customer list on CODE before save, which takes no code. An unknown code
    // returns before finish, so no collected texts are printed.
    if (!orders.customers().locate(QStringLiteral("Vevokod"), args.first())) {
        ctx.err << "No customer " << args.first() << "\n";
        return 1;
    }
    const SavedOrders::SaveResult r = orders.save();
    // Nothing and any result other than Created both give exit code 1. Only Nothing gets this
    // extra line.
    if (r == SavedOrders::SaveResult::Nothing) ctx.out << "The order summary is empty: nothing saved\n";
    return s.finish(ctx, r == SavedOrders::SaveResult::Created ? 0 : 1);
}

int ordersExport(Context& ctx, QStringList args)
{
    // --customer is taken before folderArg, so "--customer K1 out" leaves "out" as the directory.
    const QString customer = takeOption(args, QStringLiteral("--customer"));
    Session s(ctx);
    SavedOrders orders(s.dm, s.messages, ctx.paths());
    orders.exportFolder = folderArg(args);
    orders.activateOpenWindow();
    if (!customer.isEmpty()) {
        orders.chooseCustomer(customer);
        // The selection is switched on only after a customer is chosen. Without --customer it is
        // left as it is.
        orders.setSelection(true);
    }
    const QString path = orders.exportCsv();
    if (!path.isEmpty()) ctx.out << path << "\n";
    return s.finish(ctx, path.isEmpty() ? 1 : 0);
}

int ordersDelete(Context& ctx, QStringList args)
{
    bool ok = false;
    // value(0) gives an empty string when no argument was given, and that fails toInt. So a
    // missing argument and a word like "12x" are refused in the same way.
    const int number = args.value(0).toInt(&ok);
    if (args.size() != 1 || !ok) throw UsageError{QStringLiteral("name one order number")};
    Session s(ctx);
    SavedOrders orders(s.dm, s.messages, ctx.paths());
    // The selection is turned off before searching, so the order number is looked for in the list
    // without the customer selection.
    orders.setSelection(false);
    if (!orders.list().locate(QStringLiteral("Rszam"), number)) {
        ctx.err << "No order " << number << "\n";
        return 1;
    }
    return s.finish(ctx, orders.removeCurrent() ? 0 : 1);
}

} // namespace

DV_CLI_COMMAND(Command{"customers-export", "customers-export [DIR]",
                       "write every customer to Vevo_db_exp.csv in DIR (default: the home folder)", true,
                       customersExport});
DV_CLI_COMMAND(Command{"customers-import", "customers-import",
                       "merge the customers of text/vevo.xls (range or sheet import)", true,
                       customersImport});
DV_CLI_COMMAND(Command{"orders-save", "orders-save CODE",
                       "save the order summary as a new order of customer CODE", true, ordersSave});
DV_CLI_COMMAND(Command{"orders-export", "orders-export [--customer CODE] [DIR]",
                       "write the saved orders (of one customer) to Rendeles_db_exp.csv in DIR", true,
                       ordersExport});
DV_CLI_COMMAND(Command{"orders-delete", "orders-delete NUMBER", "delete a saved order with all its lines",
                       true, ordersDelete});

} // namespace dv::cli
