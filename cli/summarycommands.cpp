// explode, zbir, order: the explosion of one entered window and the two summaries, priced.
#include "conditions/basicsettings.h"
#include "cli/clicommand.h"
#include "conditions/storeentrysettings.h"
#include "data/datamodule.h"
#include "entry/entry.h"
#include "entry/entryscript.h"
#include "entry/explosionstore.h"
#include "entry/memoryentryrecord.h"
#include "data/messages.h"
#include "common/settingsstore.h"
#include "summary/summaryoperations.h"
#include "summary/summarypricing.h"
#include "summary/summarysettings.h"
#include "shell/tableentry.h"
#include "summary/windowdescription.h"
#include "data/workinglock.h"

#include <QLocale>

namespace dv::cli {
namespace {

// The basic settings the explosion and the entry read; the installation values when the settings
// key does not exist yet.
struct CliSettings
{
    EntryBasicSettings entry{false, 3};
    SummarySettings summary;
};

CliSettings readSettings()
{
    CliSettings s;
    try {
        SettingsStore store(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        s.summary = SummarySettings::read(store);
        BasicSettings basic;
        basic.load(store);
        s.entry = StoreEntrySettings(store, basic).basicSettings();
    } catch (...) {
        // no settings yet
    }
    return s;
}

QString number(double v)
{
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

int printPriced(Context& ctx, SummaryList list)
{
    StreamMessages messages(ctx.err);
    SummaryPricing::removeMissing(ctx.engine, list, messages);
    ctx.out << "BSNR;Darab;ar;ar2;ear;ear2;gew\n";
    for (const PricedPosition& p : SummaryPricing::positions(ctx.engine, list))
        ctx.out << p.part << ";" << p.quantity << ";" << number(p.values.ar) << ";" << number(p.values.ar2)
                << ";" << number(p.values.ear) << ";" << number(p.values.ear2) << ";" << number(p.values.gew)
                << "\n";
    return 0;
}

// Plays the entry options as a user would and presses "&Specifikacija"; exit code 3 when it is disabled.
struct Specified
{
    std::optional<SpecifiedEntry> entry;
    std::optional<WindowDescription> description;
    int exitCode = 0;
};

Specified specify(Context& ctx, const QStringList& args, const CliSettings& settings)
{
    QString error;
    const std::optional<EntryScript> script = parseEntryScript(args, &error);
    if (!script) throw UsageError{error};
    ScriptedMessages scratch;
    DataModule dm(ctx.engine, scratch);
    dm.openAtCreation();
    const TableEntryCatalog catalog(dm);
    MemoryEntryRecord record(dm.view(QStringLiteral("Tbltarol")).field(QStringLiteral("Kod")).asInteger());
    Entry entry(catalog, record);
    entry.setBasicSettings(settings.entry);
    const QStringList refused = playEntryScript(entry, *script);
    for (const QString& line : refused)
        ctx.err << line << "\n";
    Specified s;
    const bool enabled = entry.state().Btnkivalaszt.enabled;
    s.entry = entry.specify();
    for (const QString& m : entry.takeMessages())
        ctx.err << m << "\n";
    if (!s.entry) {
        // a quantity that is no whole number stops the explosion after it emptied the partial summary
        if (enabled) ExplosionStore(ctx.engine).emptyPartial();
        ctx.err << (enabled
                        ? "The quantity is not an integer: \"&Specifikacija\" stops.\n"
                        : "\"&Specifikacija\" is disabled: the sizes are outside the limits of the type.\n");
        s.exitCode = 3;
        return s;
    }
    s.description = WindowDescription::fromEntry(*s.entry, &entry.state());
    return s;
}

// The working tables are this process's from here to the end of the command (see WorkingLock).
WorkingLock workingLock(Context& ctx)
{
    return WorkingLock(ctx.engine.locationFolder(QStringLiteral("data")));
}

int explode(Context& ctx, QStringList args)
{
    const CliSettings settings = readSettings();
    const Specified s = specify(ctx, args, settings);
    if (!s.entry) return s.exitCode;
    WorkingLock lock = workingLock(ctx);
    // noted before the parts are written: a Zbir never takes them for another window's
    const QString previous = lock.explodedWindow();
    lock.setExplodedWindow(s.description->logLine(false, {}).workingKey());
    StreamMessages messages(ctx.err);
    try {
        Transaction tx(ctx.engine, {{QStringLiteral("diploma"), QStringLiteral("tarolo.DB")}});
        tx.exec(QStringLiteral("UPDATE %1 SET Kod = ?, KR = TRUE")
                    .arg(tx.name(QStringLiteral("diploma"), QStringLiteral("tarolo.DB"))),
                {s.entry->type});
        tx.commit();
        ExplosionStore(ctx.engine)
            .explode(ExplosionInput::fromEntry(*s.entry, settings.summary.handles, settings.summary.hoppeHandles),
                     &messages);
    } catch (...) {
        lock.setExplodedWindow(previous); // the partial summary still holds the window it held
        throw;
    }
    return printPriced(ctx, SummaryList::Partial);
}

int zbir(Context& ctx, QStringList args)
{
    std::optional<LogLine> line;
    if (!args.isEmpty()) {
        const Specified s = specify(ctx, args, readSettings());
        if (!s.entry) return s.exitCode;
        line = s.description->logLine(false, {});
    }
    WorkingLock lock = workingLock(ctx);
    // the partial summary must hold the parts of the window this Zbir describes, not those of a window
    // that another program exploded meanwhile
    const QString exploded = lock.explodedWindow();
    if (const QString refused = line ? SummaryOperations::foreignWindowRefusal(exploded, *line) : QString();
        !refused.isEmpty()) {
        ctx.err << refused << "\n";
        return 1;
    }
    if (!SummaryOperations(ctx.engine).zbir(line)) {
        ctx.err << "The partial summary (reszosszesit.db) holds no parts: nothing to add to the order.\n";
        return 3;
    }
    lock.setExplodedWindow(QString());
    return printPriced(ctx, SummaryList::Order);
}

int order(Context& ctx, QStringList)
{
    return printPriced(ctx, SummaryList::Order);
}

} // namespace

// The entry options of both commands, as the entry command lists them.
#define DV_ENTRY_OPTIONS                                                                                   \
    "[--hinge H] [--material M] [--colour C] [--direction D] --width W --height H [--rab R] [--qty Q] "   \
    "[--eckband] [--ts] [--rod3] [--rod15] [--serbian]"
DV_CLI_COMMAND(Command{"explode", "explode --type T " DV_ENTRY_OPTIONS,
                       "enter one window, explode it into the partial summary and print it priced (CSV)",
                       true, explode});
DV_CLI_COMMAND(Command{
    "zbir", "zbir [--type T " DV_ENTRY_OPTIONS "]",
    "add the partial summary into the order; with the window's entry options also its log line", true, zbir});
DV_CLI_COMMAND(Command{"order", "order", "print the order summary priced (CSV)", true, order});

} // namespace dv::cli
