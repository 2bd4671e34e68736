// daverev-cli print: the summary reports written as PDF.
#include "conditions/basicsettings.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "data/messages.h"
#include "report/reportrenderer.h"
#include "common/settingsstore.h"
#include "summary/summaryprinting.h"
#include "summary/summarypricing.h"
#include "data/engine/view.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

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
    QDate installed;
    // the separator the program's first start stores, unless the settings keep one
    setDecimalSeparator(QLocale().decimalPoint().at(0));
    try {
        SettingsStore store(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        basic.load(store);
        if (store.exists(QStringLiteral("inst")) && store.kindOf(QStringLiteral("inst")) == SettingKind::Date)
            installed = store.readDate(QStringLiteral("inst"));
    } catch (...) {
        // no settings yet: the installation's choices
    }
    if (!installed.isValid()) {
        // the program has not started on this installation yet: the day its data folder was made
        const QFileInfo data(ctx.paths().data());
        installed = (data.birthTime().isValid() ? data.birthTime() : data.lastModified()).date();
    }
    ScriptedMessages messages{false};
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    installPositionPricing(dm);

    // as the window prints: the version, the installation date and the local-currency format of the
    // exchange rate ("Primena" sets it at start)
    SummaryPrinting printing(dm, messages, basic);
    printing.report().setVersion(QStringLiteral("Verzió: 26.12.1"));
    printing.report().setInstallDate(installed);
    View& tarolo = dm.view(QStringLiteral("Tbltarol"));
    if (!tarolo.isOpen()) tarolo.open();
    tarolo.first();
    printing.report().setLocalCurrencyFormat(BasicSettings::localCurrencyFormat(
        tarolo.isEmpty() ? 260.0 : tarolo.field(QStringLiteral("Arfolyam")).asFloat()));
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
