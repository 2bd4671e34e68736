// explode, zbir, order: the explosion of one entered window and the two summaries, priced.
#include "clicommand.h"
#include "entry.h"
#include "entryscript.h"
#include "explosionstore.h"
#include "memoryentrycatalog.h"
#include "memoryentryrecord.h"
#include "messages.h"
#include "settingsstore.h"
#include "summaryoperations.h"
#include "summarypricing.h"
#include "windowdescription.h"

#include <sqlite3.h>

#include <QLocale>

namespace dv::cli {
namespace {

// Messages of the operations go to stderr; questions are answered Yes.
class StreamMessages : public Messages
{
public:
    explicit StreamMessages(QTextStream& err) : m_err(err) {}
    void inform(const QString& text) override { m_err << text << "\n"; }
    void error(const QString& text) override { m_err << text << "\n"; }
    bool askYesNo(const QString& text) override { return inform(text), true; }
    bool askOkCancel(const QString& text) override { return inform(text), true; }

private:
    QTextStream& m_err;
};

QString text(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

// The entry's master data read from the tables, in table order.
MemoryEntryCatalog readCatalog(Engine& engine)
{
    const QString loc = QStringLiteral("diploma");
    Transaction tx(engine, {{loc, QStringLiteral("tipus.DB")},
                            {loc, QStringLiteral("szinnev.DB")},
                            {loc, QStringLiteral("nyitasirany.DB")}});
    QList<TypeRow> types;
    tx.query(QStringLiteral(
                 "SELECT Sorsz, Tipuskod, Megnevezes, Nemet, Szerb, Roman, Angol, Szmin, Szmax, Mmin, Mmax, "
                 "Rudzar FROM %1 ORDER BY rowid")
                 .arg(tx.name(loc, QStringLiteral("tipus.DB"))),
             {}, [&](sqlite3_stmt* st) {
                 TypeRow r;
                 r.sorsz = sqlite3_column_int(st, 0);
                 r.code = sqlite3_column_int(st, 1);
                 r.megnevezes = text(st, 2);
                 r.nemet = text(st, 3);
                 r.szerb = text(st, 4);
                 r.roman = text(st, 5);
                 r.angol = text(st, 6);
                 r.szmin = sqlite3_column_int(st, 7);
                 r.szmax = sqlite3_column_int(st, 8);
                 r.mmin = sqlite3_column_int(st, 9);
                 r.mmax = sqlite3_column_int(st, 10);
                 r.rudzar = sqlite3_column_int(st, 11);
                 types.append(r);
                 return true;
             });
    QList<ColourRow> colours;
    tx.query(QStringLiteral("SELECT Szinkod, Szinnev FROM %1 ORDER BY rowid")
                 .arg(tx.name(loc, QStringLiteral("szinnev.DB"))),
             {}, [&](sqlite3_stmt* st) {
                 colours.append({sqlite3_column_int(st, 0), text(st, 1)});
                 return true;
             });
    QList<DirectionRow> directions;
    tx.query(QStringLiteral("SELECT Nyitaskod, Megnevezes FROM %1 ORDER BY rowid")
                 .arg(tx.name(loc, QStringLiteral("nyitasirany.DB"))),
             {}, [&](sqlite3_stmt* st) {
                 directions.append({sqlite3_column_int(st, 0), text(st, 1)});
                 return true;
             });
    tx.commit();
    return MemoryEntryCatalog(types, colours, directions);
}

// The basic settings the explosion and the entry read; the installation values when the settings
// key does not exist yet.
struct CliSettings
{
    EntryBasicSettings entry;
    bool handles = true;
    bool hoppe = true;
};

CliSettings readSettings()
{
    CliSettings s;
    s.entry.language = 3;
    try {
        SettingsStore store(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        auto flag = [&](const char* name, bool fallback) {
            try {
                return store.readFlag(QString::fromLatin1(name));
            } catch (...) {
                return fallback;
            }
        };
        s.handles = flag("hebel", true);
        s.hoppe = flag("rb2", true);
        s.entry.brelFilter = flag("brel", false);
        try {
            s.entry.language = store.readInteger(QStringLiteral("nyelv"));
        } catch (...) {
        }
    } catch (...) {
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
    const MemoryEntryCatalog catalog = readCatalog(ctx.engine);
    MemoryEntryRecord record(script->type);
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
        ctx.err << (enabled
                        ? "The quantity is not an integer: \"&Specifikacija\" stops.\n"
                        : "\"&Specifikacija\" is disabled: the sizes are outside the limits of the type.\n");
        s.exitCode = 3;
        return s;
    }
    s.description = WindowDescription::fromEntry(*s.entry, &entry.state());
    return s;
}

int explode(Context& ctx, QStringList args)
{
    const CliSettings settings = readSettings();
    const Specified s = specify(ctx, args, settings);
    if (!s.entry) return s.exitCode;
    {
        Transaction tx(ctx.engine, {{QStringLiteral("diploma"), QStringLiteral("tarolo.DB")}});
        tx.exec(QStringLiteral("UPDATE %1 SET Kod = ?, KR = 1")
                    .arg(tx.name(QStringLiteral("diploma"), QStringLiteral("tarolo.DB"))),
                {s.entry->type});
        tx.commit();
    }
    StreamMessages messages(ctx.err);
    ExplosionStore(ctx.engine)
        .explode(ExplosionInput::fromEntry(*s.entry, settings.handles, settings.hoppe), &messages);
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
    SummaryOperations(ctx.engine).zbir(line);
    return printPriced(ctx, SummaryList::Order);
}

int order(Context& ctx, QStringList)
{
    return printPriced(ctx, SummaryList::Order);
}

} // namespace

DV_CLI_COMMAND(Command{"explode", "explode --type T [entry options]",
                       "enter one window, explode it into the partial summary and print it priced (CSV)",
                       true, explode});
DV_CLI_COMMAND(Command{
    "zbir", "zbir [--type T entry options]",
    "add the partial summary into the order; with the window's entry options also its log line", true, zbir});
DV_CLI_COMMAND(Command{"order", "order", "print the order summary priced (CSV)", true, order});

} // namespace dv::cli
