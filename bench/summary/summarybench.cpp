// Exploding WINDOWS windows of the demo data one after the other into an order ("&Zbir" after each),
// and pricing and totalling an order of POSITIONS positions, each beside the sqlite3 shell running the
// equivalent set-based SQL on the same files.
//   summary_bench [WINDOWS] [POSITIONS]
// With --server URI (a libpq URI of a server where this user may create databases) the same work runs
// on a seat of that server, in a database of its own, beside the same work on SQLite files.
//   summary_bench WINDOWS POSITIONS --server URI
#include "bench/common/cputime.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "entry/explosionstore.h"
#include "data/installer.h"
#include "data/paths.h"
#include "summary/summaryoperations.h"
#include "summary/summarypricing.h"
#include "summary/totalstext.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace dv;

namespace {

// One window to explode: only the input that ExplosionStore::explode takes, copied and varied per
// window by demoWindows.
struct Window
{
    ExplosionInput in;
};

// Reads every set code of the demo data with its type's size limits, then picks `count` windows
// from those sets with colour, direction, quantity and gear varied by index. Returns an empty list
// when no set joins a type, whatever `count` is.
QList<Window> demoWindows(Engine& engine, int count)
{
    // every set of the demo data, with a size in the middle of its type's limits
    QList<Window> sets;
    Transaction tx(engine, {{"diploma", "garnitura.DB"}, {"diploma", "tipus.DB"}});
    // A set's type is its code modulo 100, so the join matches each garnitura row to the tipus row
    // of that type; DISTINCT keeps one row per set, and ORDER BY keeps the pick order the same
    // from run to run and back end to back end.
    tx.rows(QStringLiteral("SELECT DISTINCT g.Garkod, t.Szmin, t.Szmax, t.Mmin, t.Mmax FROM %1 g JOIN %2 t "
                            "ON t.Tipuskod = g.Garkod % 100 ORDER BY g.Garkod")
                 .arg(tx.name("diploma", "garnitura.DB"), tx.name("diploma", "tipus.DB")),
             {}, [&](const RowReader& r) {
                 // The code is split by its decimal digits: for 12345 the type is 45, the hinge 3
                 // and the material 12.
                 const int code = int(r.int64(0));
                 Window w;
                 w.in.type = code % 100;
                 w.in.hinge = (code / 100) % 10;
                 w.in.material = code / 1000;
                 // The middle of each range, rounded down by integer division: limits 400 and 1201
                 // give a width of 800.
                 w.in.width = int(r.int64(1) + r.int64(2)) / 2;
                 w.in.height = int(r.int64(3) + r.int64(4)) / 2;
                 w.in.rab = w.in.height + 600;
                 sets.append(w);
                 return true;
             });
    tx.commit();
    QList<Window> out;
    // Once every set has been taken once, the index keeps cycling through them, so more windows
    // than sets repeat sets with other options.
    for (int i = 0; i < count && !sets.isEmpty(); ++i) {
        // Consecutive windows jump through the set list instead of walking it: with 10 sets,
        // window 1 takes set 7919 % 10 = 9.
        Window w = sets[(i * 7919) % sets.size()];
        w.in.colour = i % 4;
        w.in.direction = i % 2;
        w.in.quantity = 1 + i % 3;
        // Every fourth window (i = 0, 4, 8, …) gets gear flags 9 and the three-point rod lock, the
        // others 5; quantity cycles 1, 2, 3.
        w.in.gearFlags = (i % 4 == 0) ? 9 : 5;
        w.in.rodLock3 = w.in.gearFlags == 9;
        out.append(w);
    }
    return out;
}

// The processor milliseconds of the last shell run.
double lastShellCpuMs = 0;

// Runs a script through the sqlite3 shell in `folder`; the wall time in milliseconds, or -1. Its
// processor time is left in lastShellCpuMs.
double shell(const QString& folder, const QString& script)
{
    // The script goes to a file that becomes the shell's standard input. The shell opens an
    // in-memory database, so the relative file names in kAttach resolve against `folder`. The file
    // is overwritten on each call.
    const QString path = QDir(folder).filePath("bench.sql");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return -1;
    f.write(script.toUtf8());
    f.close();
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(path);
    QElapsedTimer t;
    t.start();
    // Children's processor time grows only once a child has been waited for, so the difference
    // taken after waitForFinished is this run's alone.
    const double cpu = bench::childrenCpuMs();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral(":memory:")});
    // A run longer than ten minutes, or one that exits non-zero, gives -1 and leaves
    // lastShellCpuMs at the previous run's value.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    lastShellCpuMs = bench::childrenCpuMs() - cpu;
    return double(t.nsecsElapsed()) / 1e6;
}

// Attaches each data file under the short schema names that windowSql and kPricingSql use. The
// names are relative, so the shell must run in the data folder.
const char* kAttach = "ATTACH 'garnitura.DB' AS g; ATTACH 'modul.DB' AS m; ATTACH 'reszosszesit.db' AS r;\n"
                      "ATTACH 'osszesit.db' AS o; ATTACH 'tarolo.DB' AS t; ATTACH 'naplo.db' AS n;\n"
                      "ATTACH 'arlista.db' AS a; ATTACH 'rabat.db' AS rb;\n";

// One window as the explosion and "&Zbir" do it, in set-based SQL: the driving size by the kinds
// that need no message, the module filter, the merge by part.
QString windowSql(const ExplosionInput& in)
{
    // The driving size by the module's size code. 1 is the width, 2 the height (40 less for type
    // 51), 3 the rab, 5 the rab less the width, 6 the rab less twice the width. For width 800 and
    // rab 1900, code 6 gives 300; any other code gives 0.
    const QString size = QStringLiteral("CASE gr.Meretkod WHEN 1 THEN %1 WHEN 2 THEN %2 WHEN 3 THEN %3 "
                                        "WHEN 5 THEN %3 - %1 WHEN 6 THEN %3 - 2 * %1 ELSE 0 END")
                             .arg(in.width)
                             .arg(in.type == 51 ? in.height - 40 : in.height)
                             .arg(in.rab);
    // Two transactions per window. The first rebuilds reszosszesit as the quantity per part
    // (module amount × set count × window quantity) of the modules that pass the filters. Gear 1
    // or every bit of the window's flags, a size in range, and colour and direction 0 or equal to
    // index + 1 all pass. The second adds those amounts into osszesit, inserts parts not yet
    // there, drops zero rows, empties the partial table and logs the window. %9 picks BSNR or
    // TSBSNR.
    return QStringLiteral(
               "BEGIN; DELETE FROM r.reszosszesit;\n"
               "INSERT INTO r.reszosszesit (BSNR, Darab) SELECT md.%9, SUM(md.Mennyiseg * gr.Darab * %4) "
               "FROM g.garnitura gr JOIN m.modul md ON md.Modulkod = gr.Modulkod WHERE gr.Garkod = %5 "
               "AND (gr.Getriebe = 1 OR (gr.Getriebe & %6) = %6) "
               "AND (md.Min = 0 OR (%1) BETWEEN md.Min AND md.Max) AND (md.Szinkod = 0 OR md.Szinkod = %7) "
               "AND (md.Nyitaskod = 0 OR md.Nyitaskod = %8) AND md.%9 <> '-' GROUP BY md.%9;\n"
               "UPDATE t.tarolo SET Vezkod = %5, Meret = 0, Szinkod = %7, Nyitaskod = %8; COMMIT;\n"
               "BEGIN; UPDATE o.osszesit SET Darab = Darab + (SELECT p.Darab FROM r.reszosszesit p WHERE "
               "p.BSNR = "
               "o.osszesit.BSNR), Keszet = 0 WHERE BSNR IN (SELECT BSNR FROM r.reszosszesit WHERE Darab <> "
               "0);\n"
               "INSERT INTO o.osszesit (BSNR, Darab, Keszet) SELECT BSNR, Darab, 0 FROM r.reszosszesit p "
               "WHERE Darab <> 0 AND NOT EXISTS (SELECT 1 FROM o.osszesit x WHERE x.BSNR = p.BSNR);\n"
               "DELETE FROM o.osszesit WHERE Darab = 0; DELETE FROM r.reszosszesit;\n"
               "INSERT INTO n.naplo (Tpus, Szel, Mag) VALUES ('bench', %2, %3); COMMIT;\n")
        .arg(size)
        .arg(in.width)
        .arg(in.height)
        .arg(in.quantity)
        .arg(in.setCode())
        .arg(in.gearFlags)
        .arg(in.colour + 1)
        .arg(in.direction + 1)
        .arg(in.ts ? "TSBSNR" : "BSNR");
}

// Per part: count × packing unit × unit price. The unit price is Fpreis when set, Epreis when Kpe
// exceeds PE, else PREIS. The result is raised by Grupp5 percent and lowered by Grupp1 percent.
// The group's rabat percent also applies unless the price is fixed. Darab 2, PE 1, PREIS 10,
// Grupp5 20, Grupp1 10, Rab 5 gives 2 × 10 × 1.2 × 0.9 × 0.95 = 20.52. The second column converts
// the sum by Arfolyam.
const char* kPricingSql =
    "SELECT SUM(ar), SUM(ar) * (SELECT Arfolyam FROM t.tarolo) FROM (SELECT s.Darab * a.PE * "
    "(CASE WHEN a.Fpreis <> 0 THEN a.Fpreis WHEN a.Kpe > a.PE THEN a.Epreis ELSE a.PREIS END) "
    "* (1 + (SELECT Grupp5 FROM t.tarolo) / 100.0) * ((100 - (SELECT Grupp1 FROM t.tarolo)) / 100.0) "
    "* (CASE WHEN a.Fpreis <> 0 THEN 100 ELSE 100 - COALESCE(r.Rab, 0) END) / 100.0 AS ar "
    "FROM o.osszesit s JOIN a.arlista a ON a.BSNR = s.BSNR LEFT JOIN rb.rabat r ON r.PG = a.Grupp);\n";

// Sorts its own copy; for an even count it takes the upper middle ({1,2,3,4} gives 3), and 0 when
// empty.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// 0 for an empty list rather than a division by zero.
double mean(const QList<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.isEmpty() ? 0 : s / v.size();
}

} // namespace

// The explosion and "&Zbir" of `windows` windows, then pricing an order of `positions` positions, on an
// installation's engine of either back end; wall times, since the server's work is not this process's.
struct Figures {
    // Wall time of exploding and summing all windows together.
    double explodeMs = 0;
    // Median of five pricing rounds.
    double pricingMs = 0;
    // Rows of osszesit after the fill, compared between back ends by onServer.
    int positions = 0;
};

// Runs on whichever back end `engine` is set to. It explodes and sums every demo window, replaces
// the order with `positions` generated parts, and times SummaryPricing::totals over them.
Figures onEngine(Engine& engine, int windows, int positions)
{
    Figures f;
    const QList<Window> list = demoWindows(engine, windows);
    ExplosionStore store(engine);
    SummaryOperations ops(engine);
    // Only the type and size of the log line change per window; every other field keeps its
    // default.
    LogLine line;
    line.tpus = QStringLiteral("bench");
    QElapsedTimer t;
    t.start();
    for (const Window& w : list) {
        store.explode(w.in, nullptr);
        line.szel = w.in.width;
        line.mag = w.in.height;
        ops.zbir(line);
    }
    f.explodeMs = double(t.nsecsElapsed()) / 1e6;
    {
        // The order the windows built is thrown away. Each generated part goes into the price list
        // and the order with the same values as the shell's fill in main. Part 50: PREIS 6.0,
        // Fpreis 2.5, Grupp 11, Darab 6.
        Transaction tx(engine, {{"diploma", "osszesit.db"}, {"diploma", "arlista.db"}});
        tx.exec(QStringLiteral("DELETE FROM %1").arg(tx.name("diploma", "osszesit.db")));
        const QString part = QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe,"
                                            " Szerb, Grupp, Epreis, Fpreis) VALUES (?,?,'A','H','D',?,0.1,?,?,'S',?,0.5,?)")
                                 .arg(tx.name("diploma", "arlista.db"));
        const QString position = QStringLiteral("INSERT INTO %1 (BSNR, Darab, Keszet) VALUES (?,?,0)")
                                     .arg(tx.name("diploma", "osszesit.db"));
        for (int i = 1; i <= positions; ++i) {
            const QString bsnr = QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0'));
            tx.exec(part, {bsnr, bsnr, 1 + (i % 97) / 10.0, 1 + i % 2, 1 + i % 3, 1 + i % 20, i % 50 == 0 ? 2.5 : 0.0});
            tx.exec(position, {bsnr, 1 + i % 9});
        }
        tx.commit();
    }
    // Counted, not taken from `positions`, so a failed or partial insert shows up as a mismatch.
    f.positions = ops.count(QStringLiteral("osszesit.db"));
    QList<double> rounds;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer r;
        r.start();
        SummaryPricing::totals(engine, SummaryList::Order);
        rounds.append(double(r.nsecsElapsed()) / 1e6);
    }
    f.pricingMs = median(rounds);
    return f;
}

// Measures the same work on SQLite files of one installation and on a server seat in a temporary
// database. Exits 1 when the two back ends count different order positions, as they do when the
// server run fails and leaves its count at 0.
int onServer(int windows, int positions, const QString& admin)
{
    QTemporaryDir dir;
    // Points the per-user configuration directory of this process at the temporary folder before
    // anything is installed.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    Installer::install(dir.filePath("files"));
    Figures files;
    {
        Engine engine;
        Locations::forProgramFolder(dir.filePath("files")).applyTo(engine);
        files = onEngine(engine, windows, positions);
    }
    const QString db = QStringLiteral("dv_bench_%1").arg(QCoreApplication::applicationPid());
    // The database is named by the process id so that concurrent runs do not collide. The drop
    // below runs after the catch, so a DataError in the server run still removes it.
    ServerConnection(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(db));
    QUrl url(admin);
    url.setPath(QLatin1Char('/') + db);
    Figures server;
    try {
        // The seat folder and the server database are set up together; the engine then reaches
        // both through the seat's locations.
        const Installer::ServerSeat seat = Installer::installOnServer(dir.filePath("seat"), url.toString());
        Locations locations = Locations::forProgramFolder(dir.filePath("seat"));
        locations.server = url.toString();
        locations.seat = seat.seat;
        Engine engine;
        locations.applyTo(engine);
        server = onEngine(engine, windows, positions);
    } catch (const DataError& e) {
        std::fprintf(stderr, "summary_bench: the server run failed: %s\n", qPrintable(e.text()));
    }
    ServerConnection(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    const QLocale en(QLocale::English);
    std::printf("on the server: %d windows exploded in %.0f ms (files %.0f ms), %d positions priced in %.1f ms (files %.1f ms)\n",
                windows, server.explodeMs, files.explodeMs, server.positions, server.pricingMs, files.pricingMs);
    std::printf("BENCH\t%s windows exploded into an order on the server (wall time)\t%.1f\t%.1f\tms\tthe same on SQLite files\n",
                en.toString(windows).toUtf8().constData(), server.explodeMs, files.explodeMs);
    std::printf("BENCH\tpricing and totals of %s positions on the server (wall time)\t%.2f\t%.2f\tms\tthe same on SQLite files\n",
                en.toString(files.positions).toUtf8().constData(), server.pricingMs, files.pricingMs);
    return server.positions == files.positions ? 0 : 1;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int windows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int positions = argc > 2 ? std::atoi(argv[2]) : 5000;
    // The server run needs both counts before the flag: WINDOWS POSITIONS --server URI.
    if (argc > 4 && QByteArray(argv[3]) == "--server")
        return onServer(windows, positions, QString::fromLocal8Bit(argv[4]));
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    // Two separate installations: the engine works on `ours`, and the shell's script changes only
    // `shell`, so neither run sees the other's rows.
    Installer::install(dir.filePath("ours"));
    Installer::install(dir.filePath("shell"));
    Engine engine;
    Locations::forProgramFolder(dir.filePath("ours")).applyTo(engine);
    const QString shellData = dir.filePath("shell/adatok");

    // 1. explosion and "&Zbir", window by window
    const QList<Window> list = demoWindows(engine, windows);
    ExplosionStore store(engine);
    SummaryOperations ops(engine);
    QList<double> explodeMs, zbirMs;
    QElapsedTimer total;
    total.start();
    // std::clock counts this process's processor time, excluding children, so the shell's time is
    // kept apart.
    const std::clock_t cpuStart = std::clock();
    LogLine line;
    line.tpus = QStringLiteral("bench");
    for (const Window& w : list) {
        QElapsedTimer t;
        t.start();
        store.explode(w.in, nullptr);
        explodeMs.append(double(t.nsecsElapsed()) / 1e6);
        line.szel = w.in.width;
        line.mag = w.in.height;
        QElapsedTimer z;
        z.start();
        ops.zbir(line);
        zbirMs.append(double(z.nsecsElapsed()) / 1e6);
    }
    const double oursMs = double(total.nsecsElapsed()) / 1e6;
    const double oursCpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // All windows form one script, so the shell's start-up and attaching are paid once, as the
    // engine's are.
    QString script = QString::fromLatin1(kAttach);
    for (const Window& w : list)
        script += windowSql(w.in);
    const double shellMs = shell(shellData, script);
    const double shellCpuMs = lastShellCpuMs;
    std::printf("explode + zbir of %d windows: ours %.0f ms, sqlite3 shell %.0f ms, ratio %.2f\n",
                int(list.size()), oursMs, shellMs, shellMs > 0 ? oursMs / shellMs : 0.0);
    std::printf("  (our processor time %.0f ms; the rest is waiting for the disk and for the processor)\n",
                oursCpuMs);
    std::printf("explosion of one window: median %.2f ms, mean %.2f ms, max %.2f ms\n", median(explodeMs),
                mean(explodeMs),
                explodeMs.isEmpty() ? 0.0 : *std::max_element(explodeMs.begin(), explodeMs.end()));
    std::printf("zbir of one window: median %.2f ms, mean %.2f ms\n", median(zbirMs), mean(zbirMs));
    std::printf("order after the windows: %d positions\n", ops.count(QStringLiteral("osszesit.db")));
    // machine-readable line for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
    std::printf("  processor time: ours %.0f ms, sqlite3 shell %.0f ms\n", oursCpuMs, shellCpuMs);
    std::printf("BENCH\t%s windows exploded into an order\t%.1f\t%.1f\tms\tshell SQL\n",
                QLocale(QLocale::English).toString(int(list.size())).toUtf8().constData(), oursCpuMs, shellCpuMs);
    // growth: "&Zbir" of the windows around the 1,000th and around the last, each the median of 50
    // windows ending there (the order has grown by then)
    auto zbirAround = [&](int n) {
        // The 50 windows ending before index n: for n = 1000, indices 950 to 999; for small n, all
        // n from the start.
        QList<double> v = zbirMs.mid(std::max(0, n - 50), std::min<qsizetype>(50, n));
        return median(v);
    };
    // The BENCH line needs a last window past the 1,000th, so growth is reported only then.
    if (zbirMs.size() >= 1000) {
        std::printf("zbir of the 1,000th window: %.2f ms; of the %lldth: %.2f ms (medians of the 50 windows up to it)\n",
                    zbirAround(1000), static_cast<long long>(zbirMs.size()), zbirAround(int(zbirMs.size())));
        if (zbirMs.size() > 1000)
            std::printf("BENCH\tzbir of the %sth window of an order (wall, median of 50)\t%.2f\t%.2f\tms\tzbir of the 1,000th window\n",
                        QLocale(QLocale::English).toString(int(zbirMs.size())).toUtf8().constData(),
                        zbirAround(int(zbirMs.size())), zbirAround(1000));
    }

    // 2. pricing and totalling an order of `positions` positions, parts added to both price lists
    const QString fill =
        QStringLiteral(
            "BEGIN; DELETE FROM o.osszesit;\n"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
            "INSERT INTO a.arlista (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe, Szerb, "
            "Grupp, Epreis, Fpreis) SELECT printf('B%08d', i), printf('B%08d', i), 'A', 'H', 'D', "
            "1 + i % 97 / 10.0, 0.1, 1 + i % 2, 1 + i % 3, 'S', 1 + i % 20, 0.5, CASE WHEN i % 50 = 0 "
            "THEN 2.5 ELSE 0 END FROM n;\n"
            "INSERT INTO o.osszesit (BSNR, Darab, Keszet) SELECT BSNR, 1 + rowid % 9, 0 FROM a.arlista "
            "WHERE BSNR LIKE 'B%'; COMMIT;\n")
            .arg(positions);
    // The fill runs through the shell on both installations, so the engine's files and the shell's
    // hold the same order and parts.
    shell(dir.filePath("ours/adatok"), QString::fromLatin1(kAttach) + fill);
    shell(shellData, QString::fromLatin1(kAttach) + fill);
    engine.releaseUnused();
    const int rounds = 20;
    QList<double> pricingMs;
    QString text;
    // Processor time over all rounds, divided by their count below. The formatting of the totals
    // text is timed with each round.
    const double pricingCpu = bench::selfCpuMs();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const ListTotals totals = SummaryPricing::totals(engine, SummaryList::Order);
        text = TotalsText::format(totals.ar, QLatin1Char(',')) + QStringLiteral(" / ") +
               TotalsText::format(totals.ar2, QLatin1Char(','));
        pricingMs.append(double(t.nsecsElapsed()) / 1e6);
    }
    const double oursPricingCpu = (bench::selfCpuMs() - pricingCpu) / rounds;
    QString pricingScript = QString::fromLatin1(kAttach);
    for (int i = 0; i < rounds; ++i)
        pricingScript += QString::fromLatin1(kPricingSql);
    // A run that only attaches measures the shell's start and attach cost. It is subtracted so the
    // per-round figure holds just the queries: a 400 ms run less a 20 ms start over 20 rounds
    // gives 19 ms.
    const double startMs = shell(shellData, QString::fromLatin1(kAttach));
    const double startCpu = lastShellCpuMs;
    const double shellPricingMs = (shell(shellData, pricingScript) - startMs) / rounds;
    const double shellPricingCpu = (lastShellCpuMs - startCpu) / rounds;
    std::printf("pricing, processor time per round: ours %.2f ms, sqlite3 shell %.2f ms\n", oursPricingCpu, shellPricingCpu);
    std::printf("pricing and totals of %d positions: ours median %.2f ms, sqlite3 shell %.2f ms per query, "
                "ratio %.2f "
                "(totals %s)\n",
                ops.count(QStringLiteral("osszesit.db")), median(pricingMs), shellPricingMs,
                shellPricingMs > 0 ? median(pricingMs) / shellPricingMs : 0.0, qPrintable(text));
    std::printf("BENCH\tpricing and totals of %s positions\t%.2f\t%.2f\tms\tshell SQL\n",
                QLocale(QLocale::English).toString(ops.count(QStringLiteral("osszesit.db"))).toUtf8().constData(),
                oursPricingCpu, shellPricingCpu);
    return 0;
}
