// split-cartons, round-up, export-exp, export-order: the operations of the summary window's menu
// "Porudzbina" and its button "Exp.txt" without the window. Messages go to stderr; each prints what the
// window then shows.
#include "conditions/basicsettings.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "summary/orderexport.h"
#include "summary/orderexportnumbers.h"
#include "summary/orderexportrows.h"
#include "cli/pricedlist.h"
#include "common/settingsstore.h"
#include "common/spreadsheetapp.h"
#include "summary/summaryoperations.h"
#include "summary/summarypricing.h"
#include "data/engine/view.h"

#include <QDir>
#include <QHash>

namespace dv::cli {
namespace {

void noArguments(const QStringList& args)
{
    if (!args.isEmpty()) throw UsageError{QStringLiteral("unexpected argument %1").arg(args.first())};
}

// "Preoblikovati B0/B1": the order split into carton and single-piece numbers in the partial summary.
int splitCartons(Context& ctx, QStringList args)
{
    noArguments(args);
    SummaryOperations(ctx.engine).cartonSplit();
    printPricedList(ctx, SummaryList::Partial);
    return 0;
}

// "Dopuniti": the order rounded up to whole cartons.
int roundUp(Context& ctx, QStringList args)
{
    noArguments(args);
    SummaryOperations(ctx.engine).roundUpToCartons();
    printPricedList(ctx, SummaryList::Order);
    return 0;
}

// "Exp.txt": text/exp.txt and text/exp.xls from the order's carton numbers.
int exportExp(Context& ctx, QStringList args)
{
    noArguments(args);
    StreamMessages messages(ctx.err);
    OrderExportNumbers exporter(ctx.engine, ctx.paths(), messages);
    if (!exporter.run()) return 1;
    ctx.out << QDir::toNativeSeparators(exporter.textPath()) << "\n"
            << QDir::toNativeSeparators(exporter.workbookPath()) << "\n";
    return 0;
}

// The files stay where the export wrote them: no program is started from the command line.
class KeptFiles : public SpreadsheetApp
{
public:
    bool open(const QString&) override { return true; }
    bool mail(const QString&, const QString&) override { return false; }
    bool startCalc(const QString&) override { return true; }
};

// "Export excel" > "Gornja tabela" (partial) or "Donja tabela" (order).
int exportOrder(Context& ctx, QStringList args)
{
    const bool partial = takeFlag(args, QStringLiteral("--partial"));
    noArguments(args);
    StreamMessages messages(ctx.err);
    BasicSettings basic;
    SettingsStore settings(SettingsStore::defaultPath());
    basic.load(settings);

    const QList<OrderExportRow> rows =
        OrderExportRows::readPriced(ctx.engine, partial, BasicSettings::partNameField(basic.language));
    OrderExportOptions o;
    if (!basic.listSeparator.isEmpty()) o.listSeparator = basic.listSeparator.at(0);
    o.decimalSeparator = decimalSeparator();
    o.cartonCodes = basic.exportCartonCode;
    o.exchangeRate = SummaryPricing::conditions(ctx.engine).rate;
    o.versionText = QStringLiteral("Verzió: 26.12.1");
    o.openOffice = basic.exportWay == 1;

    KeptFiles files;
    OrderExport exporter(ctx.paths(), messages, files);
    // as the window: the prices show in every later print
    exporter.showPrices = [&settings] { settings.writeFlag(QStringLiteral("arlat"), true); };
    if (!exporter.run(rows, o, false)) return 1;
    ctx.out << QDir::toNativeSeparators(o.openOffice ? exporter.csvPath() : exporter.workbookPath()) << "\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"split-cartons", "split-cartons",
                       "\"Preoblikovati B0/B1\": the order split into carton and piece numbers in the partial summary",
                       true, splitCartons});
DV_CLI_COMMAND(Command{"round-up", "round-up", "\"Dopuniti\": the order quantities rounded up to whole cartons",
                       true, roundUp});
DV_CLI_COMMAND(Command{"export-exp", "export-exp",
                       "\"Exp.txt\": the order's carton numbers and quantities to text/exp.txt and text/exp.xls",
                       true, exportExp});
DV_CLI_COMMAND(Command{"export-order", "export-order [--partial]",
                       "the order (or the partial) summary as the spreadsheet export writes it (text/Auftrag_exp)",
                       true, exportOrder});

} // namespace dv::cli
