// daverev-cli print: the summary reports written as PDF.
#include "basicsettings.h"
#include "clicommand.h"
#include "datamodule.h"
#include "messages.h"
#include "reportrenderer.h"
#include "settingsstore.h"
#include "summaryprinting.h"
#include "summarypricing.h"

#include <QFile>

namespace {

using namespace dv;
using namespace dv::cli;

int print(Context& ctx, QStringList args)
{
    const QString pdf = takeOption(args, QStringLiteral("--pdf"));
    if (args.size() != 1 || pdf.isEmpty())
        throw UsageError{QStringLiteral("print needs partial, order or log and --pdf FILE")};
    const QString which = args.first();
    if (which != QLatin1String("partial") && which != QLatin1String("order") && which != QLatin1String("log"))
        throw UsageError{QStringLiteral("unknown list: ") + which};

    BasicSettings basic;
    try {
        SettingsStore store(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        basic.load(store);
    } catch (...) {
        // no settings yet: the installation's choices
    }
    ScriptedMessages messages{false};
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    installPositionPricing(dm);

    SummaryPrinting printing(dm, messages, basic);
    printing.report().setVersion(QStringLiteral("Verzió: 26.12.1"));
    QFile footnote(ctx.paths().data() + QStringLiteral("/labj.txt"));
    if (footnote.open(QIODevice::ReadOnly))
        printing.report().setFootnote(QString::fromUtf8(footnote.readAll()));
    bool written = false;
    QString error;
    printing.preview = [&](const ReportDefinition& definition, const RowSource& rows) {
        if (!written)
            written = ReportRenderer(definition, rows).writePdf(pdf, &error);
    };
    if (which == QLatin1String("log"))
        printing.previewLog();
    else
        printing.fromSummaryWindow(which == QLatin1String("partial") ? 2 : 4, std::nullopt);
    if (!written) {
        ctx.err << "The PDF could not be written: " << error << "\n";
        return 1;
    }
    ctx.out << pdf << "\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"print", "print partial|order|log --pdf FILE",
                       "write the partial summary, the order summary or the window log as PDF", true, print});
