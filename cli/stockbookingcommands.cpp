// stock-withdraw, stock-receive: the stock keeping window ("Magacin" > "Promena" > "Izlaz" / "Unos")
// opened and its booking pressed: the order summary booked against the stock, with the window's carton
// rules (a withdrawal first breaks cartons for the pieces missing). Prints the stock list the window
// then shows.
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "stock/stockkeeping.h"
#include "data/engine/view.h"

namespace dv::cli {
namespace {

int book(Context& ctx, QStringList args, BookingMode mode)
{
    if (!args.isEmpty()) throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    StockKeeping keeping(dm);
    keeping.activate(mode);
    if (!(mode == BookingMode::Withdrawal ? keeping.withdraw() : keeping.add())) {
        ctx.err << "The booking has already run since the window was opened.\n";
        return 1;
    }
    // the stock list: "BSNR", "Broj artikla", "Naziv", "K. u p.", "Porudzbina", "Stanje"
    View& list = dm.view(QStringLiteral("Tblkeszlet2"));
    if (!list.isOpen()) list.open();
    list.refresh();
    ctx.out << "BSNR;Broj artikla;Naziv;K. u p.;Porudzbina;Stanje\n";
    for (list.first(); !list.isEmpty();) {
        ctx.out << list.value(QStringLiteral("BSNR")).toString() << ";"
                << list.value(QStringLiteral("Artikel")).toString() << ";"
                << list.value(QStringLiteral("Megnevezes")).toString() << ";"
                << list.value(QStringLiteral("pe")).toString() << ";"
                << list.value(QStringLiteral("Darab")).toString() << ";"
                << list.value(QStringLiteral("keszlet")).toString() << "\n";
        list.next();
        if (list.eof()) break;
    }
    return 0;
}

int withdraw(Context& ctx, QStringList args)
{
    return book(ctx, std::move(args), BookingMode::Withdrawal);
}

int receive(Context& ctx, QStringList args)
{
    return book(ctx, std::move(args), BookingMode::Receipt);
}

} // namespace

DV_CLI_COMMAND(Command{"stock-withdraw", "stock-withdraw",
                       "\"&Skida\": the order taken from the stock (cartons broken for missing pieces); print the stock list",
                       true, withdraw});
DV_CLI_COMMAND(Command{"stock-receive", "stock-receive",
                       "\"&Dodaje\": the order added to the stock; print the stock list", true, receive});

} // namespace dv::cli
