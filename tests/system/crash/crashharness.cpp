// dv_crash: kills the program's operations with SIGKILL at random moments and checks that every table
// of the installation still opens and holds either the state before or the state after the operation
// (or one of the whole states between two transactions of it), never a mixture.
//
//   dv_crash [--cli PATH] [--kills N] [--ops a,b,...] [--seed S] [--parts N] [--keep DIR]
//
// Every run works on a fresh copy of one prepared temporary installation (the demo data plus generated
// parts, summary lines, stock rows and orders, so that each operation takes long enough to be hit in
// the middle). The operations are those of daverev-cli (zbir, orders-save, load-pricelist, import-xls of the
// parts workbook into a new table, backup, restore, the summary repair, import-paradox of an old
// installation's Paradox tables, the price-list loading of a Paradox delivery converted on first use, the
// overwriting discount save), and for stock booking and the replacing import of the price list from
// text/arlista.xls ("Import Excel" of the maintenance window) this program's own "op" commands, which run
// the same core code. After a kill, the program is opened once ("tables"), as the user's next start would:
// that completes or undoes a replacement of several files that the kill interrupted.
//
// ctest runs a short round of it (dv_crash_short); the long run stays a command of its own.
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "tests/system/crash/generatedinstallation.h"
#include "tests/system/crash/installationstate.h"
#include "masterdata/masterdataimport.h"
#include "data/messages.h"
#include "data/paths.h"
#include "data/paradoxconversion.h"
#include "data/paradox/paradoxtable.h"
#include "data/paradox/paradoxwriter.h"
#include "stock/stockkeeping.h"
#include "data/engine/tablefile.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using dv::crash::InstallationState;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// ---- the operations this program runs itself (child processes) ----------------------------------------

const QList<dv::ParadoxField> kDeliveryFields{
    {QStringLiteral("BSNR"), dv::ParadoxFieldKind::Text, 15},     {QStringLiteral("BSNR2"), dv::ParadoxFieldKind::Text, 15},
    {QStringLiteral("ARTIKEL"), dv::ParadoxFieldKind::Text, 20},  {QStringLiteral("BEZEICHN"), dv::ParadoxFieldKind::Text, 50},
    {QStringLiteral("Nemet"), dv::ParadoxFieldKind::Text, 50},    {QStringLiteral("PREIS"), dv::ParadoxFieldKind::Number},
    {QStringLiteral("Kpreis"), dv::ParadoxFieldKind::Number},     {QStringLiteral("PE"), dv::ParadoxFieldKind::Integer},
    {QStringLiteral("Kpe"), dv::ParadoxFieldKind::Integer},       {QStringLiteral("Szerb"), dv::ParadoxFieldKind::Text, 50},
    {QStringLiteral("Grupp"), dv::ParadoxFieldKind::Integer},     {QStringLiteral("Epreis"), dv::ParadoxFieldKind::Number}};

bool paradoxDelivery(dv::Engine& engine)
{
    const QString path = dv::Engine::findFile(engine.locationFolder(QStringLiteral("preis")), QStringLiteral("Arlista.db"));
    QList<QVariantList> rows;
    {
        auto table = engine.tableAt(path);
        QStringList cols;
        for (const dv::ParadoxField& f : kDeliveryFields)
            cols.append(dv::quoteIdent(f.name));
        table->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY BSNR").arg(cols.join(QLatin1Char(',')), table->qualifiedName()), {},
                    [&](sqlite3_stmt* st) {
                        QVariantList row;
                        for (int c = 0; c < kDeliveryFields.size(); ++c) {
                            if (sqlite3_column_type(st, c) == SQLITE_NULL)
                                row.append(QVariant());
                            else if (kDeliveryFields[c].kind == dv::ParadoxFieldKind::Text)
                                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                            else if (kDeliveryFields[c].kind == dv::ParadoxFieldKind::Number)
                                row.append(sqlite3_column_double(st, c));
                            else
                                row.append(sqlite3_column_int(st, c));
                        }
                        rows.append(row);
                        return true;
                    });
    }
    engine.closeTable(path);
    QFile::remove(path);
    dv::ParadoxWriter::write(path, kDeliveryFields, rows, {1250, 1, false});
    return dv::ParadoxTable::isParadoxFile(path);
}

// Tables of an old installation, as Paradox files in regi/ of the installation.
void oldParadoxTables(const QString& programFolder, int rows)
{
    const QString folder = programFolder + QStringLiteral("/regi");
    QDir().mkpath(folder);
    const QList<dv::ParadoxField> fields{{QStringLiteral("Kod"), dv::ParadoxFieldKind::Text, 12},
                                         {QStringLiteral("Nev"), dv::ParadoxFieldKind::Text, 40},
                                         {QStringLiteral("Ar"), dv::ParadoxFieldKind::Number},
                                         {QStringLiteral("Db"), dv::ParadoxFieldKind::Integer}};
    for (int t = 0; t < 4; ++t) {
        QList<QVariantList> list;
        for (int i = 0; i < rows; ++i)
            list.append({QStringLiteral("K%1-%2").arg(t).arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Régi tétel %1").arg(i),
                         i * 0.5, i});
        dv::ParadoxWriter::write(QStringLiteral("%1/regi%2.db").arg(folder).arg(t), fields, list, {1250, 1, false});
    }
}

// One statement on a table file of the installation (outside the program).
bool sqlOn(const QString& path, const QString& text)
{
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

int runOp(const QString& op, const QString& programFolder)
{
    const dv::Locations loc = dv::Locations::forProgramFolder(programFolder);
    dv::Engine engine;
    loc.applyTo(engine);
    dv::ScriptedMessages messages(true);
    try {
        if (op == QLatin1String("stock-activate") || op == QLatin1String("stock-withdraw")) {
            dv::DataModule dm(engine, messages);
            dv::StockKeeping stock(dm);
            stock.activate(dv::BookingMode::Withdrawal);
            if (op == QLatin1String("stock-withdraw") && !stock.withdraw())
                return 1;
            return 0;
        }
        if (op == QLatin1String("import-excel") || op == QLatin1String("export-excel")) {
            dv::MasterDataImport import(engine, messages, loc.paths());
            const bool ok = op == QLatin1String("import-excel") ? import.importExcel() : import.exportExcel();
            if (!ok)
                for (const QString& m : messages.shown())
                    std::fprintf(stderr, "%s\n", qPrintable(m));
            return ok ? 0 : 1;
        }
        // the delivery as the maker sends it: preis/Arlista.db rewritten as a Paradox table
        if (op == QLatin1String("paradox-delivery"))
            return paradoxDelivery(engine) ? 0 : 1;
        // the first n Paradox tables of the old installation's folder converted (the whole states of import-paradox)
        if (op.startsWith(QLatin1String("paradox-first-"))) {
            const QString folder = programFolder + QStringLiteral("/regi");
            const QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
            const int n = op.mid(14).toInt();
            for (int i = 0; i < n && i < files.size(); ++i)
                dv::convertParadoxTable(QDir(folder).filePath(files[i]));
            return 0;
        }
    } catch (const dv::DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    std::fprintf(stderr, "unknown op %s\n", qPrintable(op));
    return 2;
}

// ---- child processes ----------------------------------------------------------------------------------

// A trial folder: prog/ (the installation), backup/, config/ and share/ (the XDG folders of the run).
struct Trial {
    QString root;
    QString prog() const { return root + QStringLiteral("/prog"); }
    QString backup() const { return root + QStringLiteral("/backup"); }
};

pid_t spawn(const Trial& t, const QStringList& command)
{
    QList<QByteArray> args;
    for (QString a : command)
        args.append(QFile::encodeName(a.replace(QStringLiteral("%P"), t.prog()).replace(QStringLiteral("%B"), t.backup())));
    const QByteArray config = QFile::encodeName(t.root + QStringLiteral("/config"));
    const QByteArray share = QFile::encodeName(t.root + QStringLiteral("/share"));
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.constData(), 1);
        setenv("XDG_DATA_HOME", share.constData(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int runToEnd(const Trial& t, const QStringList& command, double* seconds = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = spawn(t, command);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether the operation is writing: a rollback journal, a staged copy or a temporary table exists.
bool writing(const Trial& t)
{
    // the backup is built in a folder beside the backup folder
    for (const QString& folder : {t.prog() + QStringLiteral("/adatok"), t.prog() + QStringLiteral("/preis"), t.backup(),
                                  t.root + QStringLiteral("/.backup.next")}) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& n : names)
            if (n.endsWith(QLatin1String("-journal")) || n.endsWith(QLatin1String(".dvpart")) || n.startsWith(QLatin1Char('~')))
                return true;
    }
    return false;
}

// Runs a command to its end, noting when it first wrote (see writing()) and when it ended.
int runWatched(const Trial& t, const QStringList& command, double* firstWrite, double* seconds)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = spawn(t, command);
    int status = 0;
    *firstWrite = -1;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (*firstWrite < 0 && writing(t))
            *firstWrite = timer.nsecsElapsed() / 1e9;
        const timespec ts{0, 200000};
        nanosleep(&ts, nullptr);
    }
    *seconds = timer.nsecsElapsed() / 1e9;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void copyTree(const QString& from, const QString& to)
{
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                          std::filesystem::copy_options::recursive);
}

// ---- the prepared installation --------------------------------------------------------------------------

// The generated installation, a previous backup of it followed by a change that the next backup carries,
// and the parts list as text/arlista.xls for the replacing import.
bool prepare(const QString& cli, const QString& self, const Trial& t, int parts)
{
    QString error;
    if (!dv::crash::GeneratedInstallation::create(t.prog(), parts, &error)) {
        out() << error << "\n";
        return false;
    }
    if (runToEnd(t, {cli, QStringLiteral("--program-folder"), QStringLiteral("%P"), QStringLiteral("backup"),
                     QStringLiteral("--backup-folder"), QStringLiteral("%B")}) != 0)
        return false;
    if (!dv::crash::GeneratedInstallation::changeSinceBackup(t.prog(), &error)) {
        out() << error << "\n";
        return false;
    }
    oldParadoxTables(t.prog(), parts / 4);
    // a saved discount workbook of the first customer, and changed discounts that the next save carries
    const QString customer = dv::crash::GeneratedInstallation::firstCustomer(t.prog());
    if (runToEnd(t, {cli, QStringLiteral("--program-folder"), QStringLiteral("%P"), QStringLiteral("discounts-save"), customer}) != 0
        || !sqlOn(dv::Engine::findFile(t.prog() + QStringLiteral("/adatok"), QStringLiteral("rabat.db")),
                  QStringLiteral("UPDATE rabat SET Rab = Rab + 7 WHERE PG BETWEEN 1 AND 199")))
        return false;
    return runToEnd(t, {self, QStringLiteral("op"), QStringLiteral("export-excel"), QStringLiteral("%P")}) == 0;
}

// ---- the operations and their trials ---------------------------------------------------------------------

struct Operation {
    QString name;
    QStringList command;
    QList<QStringList> between; // commands whose end states are whole states inside the operation
    QStringList lastStep;       // tables that a last transaction of its own changes (after the others); "x/*": a folder
    QStringList setup = {};     // run on every fresh trial of the operation before it starts
};

struct Tally {
    int runs = 0, killed = 0, finished = 0, before = 0, between = 0, after = 0, bad = 0, leftovers = 0;
    double seconds = 0, firstWrite = -1;
    QStringList findings;
};

QString describe(const InstallationState& s, const InstallationState& before, const InstallationState& after)
{
    QStringList parts;
    if (!s.problems.isEmpty())
        parts.append(QStringLiteral("does not open: ") + s.problems.join(QStringLiteral(" | ")));
    const QStringList fromBefore = s.differences(before), fromAfter = s.differences(after);
    if (!fromBefore.isEmpty() && !fromAfter.isEmpty())
        parts.append(QStringLiteral("changed since before: %1; not yet as after: %2")
                         .arg(fromBefore.join(QLatin1Char(',')), fromAfter.join(QLatin1Char(','))));
    return parts.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("op") && args.size() == 3)
        return runOp(args[1], QDir(args[2]).absolutePath());

    auto option = [&](const QString& name, const QString& fallback) {
        const int i = args.indexOf(name);
        if (i < 0 || i + 1 >= args.size())
            return fallback;
        const QString v = args[i + 1];
        args.remove(i, 2);
        return v;
    };
    const QString self = QFileInfo(app.applicationFilePath()).absoluteFilePath();
    const QString cli = QFileInfo(option(QStringLiteral("--cli"), QStringLiteral(DV_BINARY_DIR "/cli/daverev-cli")))
                            .absoluteFilePath();
    const int kills = option(QStringLiteral("--kills"), QStringLiteral("50")).toInt();
    const int parts = option(QStringLiteral("--parts"), QStringLiteral("50000")).toInt();
    const quint32 seed = option(QStringLiteral("--seed"), QString::number(quint32(::time(nullptr)))).toUInt();
    const QStringList only = option(QStringLiteral("--ops"), {}).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString keep = option(QStringLiteral("--keep"), {});
    if (!args.isEmpty() || !QFileInfo(cli).isExecutable()) {
        std::fprintf(stderr, "usage: dv_crash [--cli PATH] [--kills N] [--ops a,b] [--seed S] [--parts N] [--keep DIR]\n"
                             "       (daverev-cli looked for at %s)\n", qPrintable(cli));
        return 2;
    }

    const QString P = QStringLiteral("%P");
    const QString cliPf = QStringLiteral("--program-folder");
    const QList<Operation> operations = {
        {QStringLiteral("zbir"), {cli, cliPf, P, QStringLiteral("zbir")}, {}, {}},
        {QStringLiteral("orders-save"), {cli, cliPf, P, QStringLiteral("orders-save"), QStringLiteral("%CUSTOMER")}, {}, {}},
        {QStringLiteral("load-pricelist"), {cli, cliPf, P, QStringLiteral("load-pricelist"), QStringLiteral("--prices"),
                                            QStringLiteral("--names-hu"), QStringLiteral("--weights"), QStringLiteral("--groups")},
         {},
         {QStringLiteral("adatok/rabat.db")}}, // the discount groups of the delivery are merged afterwards
        {QStringLiteral("stock-booking"), {self, QStringLiteral("op"), QStringLiteral("stock-withdraw"), P},
         {{self, QStringLiteral("op"), QStringLiteral("stock-activate"), P}}, {}},
        {QStringLiteral("import-excel"), {self, QStringLiteral("op"), QStringLiteral("import-excel"), P}, {}, {}},
        {QStringLiteral("import-xls"), {cli, cliPf, P, QStringLiteral("import-xls"), QStringLiteral("%P/text/arlista.xls"),
                                        QStringLiteral("arlista"), QStringLiteral("imported.db")}, {}, {}},
        {QStringLiteral("backup"), {cli, cliPf, P, QStringLiteral("backup"), QStringLiteral("--backup-folder"), QStringLiteral("%B")}, {}, {}},
        {QStringLiteral("restore"), {cli, cliPf, P, QStringLiteral("restore"), QStringLiteral("--backup-folder"), QStringLiteral("%B")}, {}, {}},
        {QStringLiteral("repair"), {cli, cliPf, P, QStringLiteral("repair")}, {}, {}},
        {QStringLiteral("import-paradox"), {cli, QStringLiteral("import-paradox"), QStringLiteral("%P/regi")},
         {{self, QStringLiteral("op"), QStringLiteral("paradox-first-1"), P},
          {self, QStringLiteral("op"), QStringLiteral("paradox-first-2"), P},
          {self, QStringLiteral("op"), QStringLiteral("paradox-first-3"), P}},
         {}},
        {QStringLiteral("first-use"), {cli, cliPf, P, QStringLiteral("load-pricelist"), QStringLiteral("--prices")},
         {{cli, cliPf, P, QStringLiteral("dump"), QStringLiteral("Arlista.db"), QStringLiteral("--location"), QStringLiteral("preis")}},
         {QStringLiteral("adatok/rabat.db")},
         {self, QStringLiteral("op"), QStringLiteral("paradox-delivery"), P}},
        {QStringLiteral("discounts-save"), {cli, cliPf, P, QStringLiteral("discounts-save"), QStringLiteral("%CUSTOMER"), QStringLiteral("--overwrite")},
         {}, {QStringLiteral("rabat/*")}},
    };

    QTemporaryDir work;
    const Trial base{work.path() + QStringLiteral("/template")};
    QDir().mkpath(base.root);
    out() << "seed " << seed << "; preparing an installation with " << parts << " generated parts...\n";
    out().flush();
    if (!prepare(cli, self, base, parts)) {
        out() << "preparation failed\n";
        return 1;
    }
    const QString customer = dv::crash::GeneratedInstallation::firstCustomer(base.prog());

    std::mt19937 random(seed);
    int serial = 0;
    const QStringList openOnce{cli, QStringLiteral("--program-folder"), QStringLiteral("%P"), QStringLiteral("tables")};
    // the installation every trial of the operation under test starts from: the prepared one, or a copy of
    // it with the operation's setup done once (so that every trial starts from the same bytes)
    Trial start = base;
    auto fresh = [&] {
        Trial t{work.path() + QStringLiteral("/t%1").arg(++serial)};
        copyTree(start.root, t.root);
        return t;
    };
    auto drop = [&](const Trial& t) { QDir(t.root).removeRecursively(); };
    bool anyBad = false;
    QList<std::pair<QString, Tally>> results;
    for (Operation op : operations) {
        if (!only.isEmpty() && !only.contains(op.name))
            continue;
        op.command.replaceInStrings(QStringLiteral("%CUSTOMER"), customer);
        start = base;
        if (!op.setup.isEmpty()) {
            start = Trial{work.path() + QStringLiteral("/setup-") + op.name};
            copyTree(base.root, start.root);
            runToEnd(start, op.setup);
        }
        Tally tally;
        // the undisturbed run: its states before and after, and its duration
        const Trial ref = fresh();
        const InstallationState before = InstallationState::read(ref.prog(), ref.backup());
        QList<InstallationState> between;
        for (const QStringList& c : std::as_const(op.between)) {
            const Trial mid = fresh();
            runToEnd(mid, c);
            between.append(InstallationState::read(mid.prog(), mid.backup()));
            drop(mid);
        }
        double firstWrite = -1;
        const int rc = runWatched(ref, op.command, &firstWrite, &tally.seconds);
        tally.firstWrite = firstWrite;
        const InstallationState after = InstallationState::read(ref.prog(), ref.backup());
        drop(ref);
        if (!op.lastStep.isEmpty()) {
            InstallationState beforeLast = after;
            for (const QString& key : std::as_const(op.lastStep)) {
                QStringList keys{key};
                if (key.endsWith(QLatin1Char('*'))) {
                    keys = (before.digests.keys() + after.digests.keys()).filter(QRegularExpression(
                        QLatin1Char('^') + QRegularExpression::escape(key.chopped(1))));
                    keys.removeDuplicates();
                }
                for (const QString& k : std::as_const(keys)) {
                    if (before.digests.contains(k))
                        beforeLast.digests[k] = before.digests.value(k);
                    else
                        beforeLast.digests.remove(k);
                }
            }
            between.append(beforeLast);
        }
        if (rc != 0 || after.sameAs(before) || !before.problems.isEmpty() || !after.problems.isEmpty()) {
            out() << op.name << ": the undisturbed run failed (exit " << rc << ", "
                  << (after.sameAs(before) ? "nothing changed" : "changed") << ") "
                  << (before.problems + after.problems).join(QStringLiteral("; ")) << "\n";
            anyBad = true;
            continue;
        }
        out() << op.name << ": " << QString::number(tally.seconds, 'f', 2) << " s undisturbed, writing from "
              << QString::number(firstWrite, 'f', 3) << " s, changes "
              << after.differences(before).join(QLatin1Char(',')) << "\n";
        out().flush();
        // half of the kills anywhere in the run, half while it writes (from its first journal or staged file)
        std::uniform_real_distribution<double> anywhere(0.0, tally.seconds);
        std::uniform_real_distribution<double> whileWriting(firstWrite < 0 ? 0.0 : firstWrite, tally.seconds);
        for (int i = 0; i < kills; ++i) {
            const Trial t = fresh();
            const double wait = i % 2 ? whileWriting(random) : anywhere(random);
            const pid_t pid = spawn(t, op.command);
            const timespec ts{time_t(wait), long((wait - time_t(wait)) * 1e9)};
            nanosleep(&ts, nullptr);
            int status = 0;
            const bool running = waitpid(pid, &status, WNOHANG) == 0;
            if (running) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            ++tally.runs;
            ++(running ? tally.killed : tally.finished);
            // the next start of the program completes or undoes what the kill interrupted
            if (running)
                runToEnd(t, openOnce);
            const InstallationState s = InstallationState::read(t.prog(), t.backup());
            if (!s.leftovers.isEmpty())
                ++tally.leftovers;
            bool whole = s.problems.isEmpty();
            if (whole && s.sameAs(before))
                ++tally.before;
            else if (whole && s.sameAs(after))
                ++tally.after;
            else if (whole && std::any_of(between.begin(), between.end(), [&](const auto& b) { return s.sameAs(b); }))
                ++tally.between;
            else
                whole = false;
            if (!whole) {
                ++tally.bad;
                anyBad = true;
                const QString text = QStringLiteral("%1 kill at %2 s: %3").arg(op.name).arg(wait, 0, 'f', 3).arg(describe(s, before, after));
                tally.findings.append(text);
                if (!keep.isEmpty()) {
                    const QString to = QDir(keep).absoluteFilePath(QStringLiteral("%1-%2").arg(op.name).arg(i));
                    QDir().mkpath(QFileInfo(to).absolutePath());
                    copyTree(t.root, to);
                }
            }
            drop(t);
        }
        results.append({op.name, tally});
    }

    out() << "\n"
          << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(QStringLiteral("operation"), -16)
                 .arg(QStringLiteral("time s"), 14)
                 .arg(QStringLiteral("runs"), 5)
                 .arg(QStringLiteral("killed"), 7)
                 .arg(QStringLiteral("before"), 7)
                 .arg(QStringLiteral("between"), 8)
                 .arg(QStringLiteral("after"), 6)
                 .arg(QStringLiteral("BAD"), 4)
                 .arg(QStringLiteral("leftovers"), 10)
          << "\n";
    for (const auto& [name, t] : std::as_const(results))
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(name, -16)
                     .arg(QStringLiteral("%1 (%2)").arg(t.seconds, 0, 'f', 2).arg(t.firstWrite, 0, 'f', 2), 14)
                     .arg(t.runs, 5)
                     .arg(t.killed, 7)
                     .arg(t.before, 7)
                     .arg(t.between, 8)
                     .arg(t.after, 6)
                     .arg(t.bad, 4)
                     .arg(t.leftovers, 10)
              << "\n";
    for (const auto& [name, t] : std::as_const(results))
        for (const QString& f : t.findings)
            out() << "  " << f << "\n";
    out() << (anyBad ? "FAILED: some kills left a half state\n" : "every kill left a whole state\n");
    return anyBad ? 1 : 0;
}
