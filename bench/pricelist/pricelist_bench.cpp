// Loading a 100,000-part delivery into a 100,000-part price list (half of the parts changed, a tenth new,
// a tenth missing), beside the sqlite3 shell doing the equivalent set-based merge on copies of the same files
// (up to 200,000 parts each three times, the fastest counting).
//   bench_pricelist [ROWS]
// With --server URI (a libpq URI of a server where this user may create databases) the same load runs with
// the working list on the server, in a database of its own, and the delivery a file as on a seat, beside
// the load on SQLite files (wall times).
//   bench_pricelist ROWS --server URI
#include "bench/common/cputime.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "shell/pricelistloader.h"
#include "data/tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace dv;

namespace {

QString partNo(int i) { return QString::number(1000000 + i); }

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fill(Engine& engine, const QString& location, const QString& file, int from, int to, bool changed)
{
    Transaction tx(engine, {{location, file}});
    const QString sql = QStringLiteral("INSERT INTO %1 (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PREIS, Epreis,"
                                       " Kpreis, PE, Kpe, Grupp) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                            .arg(tx.name(location, file));
    for (int i = from; i < to; ++i) {
        // in the delivery every other part carries new texts and prices
        const bool c = changed && i % 2 == 0;
        const QString n = QString::number(i);
        tx.exec(sql, {partNo(i) + (c ? QStringLiteral("  ") : QString()), "K" + partNo(i), "ART-" + n,
                      (c ? "Új alkatrész " : "Alkatrész ") + n, "Teil " + n, "Deo " + n, 1.25 + i % 100 + (c ? 0.5 : 0),
                      1.0 + i % 100, 0.1, 1, 1, i % 60});
    }
    tx.commit();
}

// The working list of `rows` parts and the delivery: a tenth of the parts missing, a tenth new.
void makeLists(Engine& engine, int rows)
{
    engine.createTable("diploma", *tables::find("arlista.db"));
    engine.createTable("diploma", *tables::find("rabat.db"));
    TableDef delivery = *tables::find("arlista.db");
    delivery.fileName = "Arlista.db";
    engine.createTable("preis", delivery);
    engine.createTable("preis", *tables::find("rabat.db"));
    fill(engine, "diploma", "arlista.db", 0, rows, false);
    fill(engine, "preis", "Arlista.db", rows / 10, rows + rows / 10, true);
}

RefreshChoices everyField()
{
    RefreshChoices c;
    c.nameHungarian = c.nameGerman = c.nameSerbian = c.packingUnit = c.price = c.fixedPrice = c.weight = c.group = true;
    return c;
}

// The working list, the delivery and one load on `engine` (files, or every table on the server); the
// load's wall time in milliseconds.
double loadOn(Engine& engine, int rows, PriceListLoader::Result* result)
{
    makeLists(engine, rows);
    PriceListLoader loader(engine);
    QElapsedTimer t;
    t.start();
    *result = loader.load(everyField());
    return double(t.nsecsElapsed()) / 1e6;
}

int onServer(int rows, const QString& admin)
{
    QTemporaryDir dir;
    auto locate = [&](Engine& engine, const QString& under) {
        for (const char* l : {"diploma", "preis"}) {
            const QString f = dir.filePath(under + "/" + l);
            QDir().mkpath(f);
            engine.setLocation(l, f);
        }
    };
    PriceListLoader::Result files, server;
    double filesMs = 0, serverMs = 0;
    {
        Engine engine;
        locate(engine, "files");
        filesMs = loadOn(engine, rows, &files);
    }
    const QString db = QStringLiteral("dv_bench_%1").arg(QCoreApplication::applicationPid());
    ServerConnection(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(db));
    QUrl url(admin);
    url.setPath(QLatin1Char('/') + db);
    try {
        Engine engine;
        locate(engine, "server");
        // as on a seat: the working list on the server, the delivery a file of the seat
        engine.setServer(url.toString(), [](const QString& location, const QString&) { return location != "preis"; });
        serverMs = loadOn(engine, rows, &server);
    } catch (const DataError& e) {
        std::fprintf(stderr, "bench_pricelist: the server run failed: %s\n", qPrintable(e.text()));
        serverMs = -1;
    }
    ServerConnection(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    std::printf("price-list load of %d parts: on the server %.0f ms (%d matched, %d added), on files %.0f ms (%d matched, %d added)\n",
                rows, serverMs, server.matched, server.added, filesMs, files.matched, files.added);
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    // a load the server refuses has no figure: the table shows "-"
    const QByteArray ours = serverMs < 0 ? QByteArray("-") : QByteArray::number(serverMs, 'f', 1);
    std::printf("BENCH\tloading a %s-part delivery on the server (wall time)\t%s\t%.1f\tms\tthe same on SQLite files\n",
                n.constData(), ours.constData(), filesMs);
    return server.matched == files.matched && server.added == files.added ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (argc > 3 && QByteArray(argv[2]) == "--server")
        return onServer(rows, QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    const QString work = dir.filePath("adatok"), preis = dir.filePath("preis"), shell = dir.filePath("shell");
    for (const QString& f : {work, preis, shell})
        QDir().mkpath(f);
    {
        Engine engine;
        engine.setLocation("diploma", work);
        engine.setLocation("preis", preis);
        makeLists(engine, rows);
    }
    // the lists as made, for each trial to start from
    const QString pristine = dir.filePath("pristine");
    QDir().mkpath(pristine);
    QFile::copy(work + "/arlista.db", pristine + "/arlista.db");
    QFile::copy(preis + "/Arlista.db", shell + "/delivery.db");
    const auto restore = [&](const QString& target) {
        QFile::remove(target);
        QFile::copy(pristine + "/arlista.db", target);
    };

    // The same merge as one script of the sqlite3 shell.
    const QString script = QStringLiteral(
        "ATTACH 'delivery.db' AS d;\n"
        "BEGIN;\n"
        "CREATE TEMP TABLE dl AS SELECT trim(BSNR) AS k, * FROM d.arlista;\n"
        "CREATE INDEX temp.dl_k ON dl(k);\n"
        "INSERT INTO arlista (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, Szerb, PE, Kpe, PREIS, Epreis, Kpreis, Grupp)\n"
        "  SELECT k, trim(BSNR2), trim(ARTIKEL), trim(BEZEICHN), trim(Nemet), trim(Szerb), PE, Kpe, PREIS, Epreis,\n"
        "  Kpreis, Grupp FROM dl WHERE k NOT IN (SELECT BSNR FROM arlista);\n"
        "UPDATE arlista SET BSNR2 = trim(dl.BSNR2), ARTIKEL = trim(dl.ARTIKEL), BEZEICHN = trim(dl.BEZEICHN),\n"
        "  Nemet = trim(dl.Nemet), Szerb = trim(dl.Szerb), PE = dl.PE, Kpe = dl.Kpe,\n"
        "  PREIS = dl.PREIS, Epreis = dl.Epreis, Kpreis = dl.Kpreis, Grupp = dl.Grupp FROM dl WHERE arlista.BSNR = dl.k;\n"
        "UPDATE arlista SET Grupp = Grupp + 100 WHERE (Grupp BETWEEN 0 AND 43 OR Grupp BETWEEN 45 AND 99 OR\n"
        "  Grupp BETWEEN 101 AND 200) AND NOT EXISTS (SELECT 1 FROM dl WHERE k = arlista.BSNR);\n"
        "COMMIT;\n");
    RefreshChoices c;
    c.nameHungarian = c.nameGerman = c.nameSerbian = c.packingUnit = c.price = c.fixedPrice = c.weight = c.group = true;

    // The figures move by a third between runs on a shared machine, the shell's as much as ours: up to
    // 200,000 parts both loads run three times from the same lists, taking turns, and each side's fastest
    // counts (larger sizes once).
    const int trials = rows <= 200000 ? 3 : 1;
    PriceListLoader::Result r;
    int calls = 0, texts = 0;
    bool monotonic = true;
    qint64 ours = 0, theirs = 0;
    double oursCpu = -1, theirsCpu = -1;
    for (int trial = 0; trial < trials; ++trial) {
        restore(work + "/arlista.db");
        restore(shell + "/arlista.db");
        {
            Engine engine;
            engine.setLocation("diploma", work);
            engine.setLocation("preis", preis);
            PriceListLoader loader(engine);
            int last = -1;
            calls = texts = 0;
            monotonic = true;
            loader.setProgress([&](int p, const QString& t) {
                ++calls;
                texts += t.isEmpty() ? 0 : 1;
                monotonic &= p >= last;
                last = p;
            });
            QElapsedTimer t;
            t.start();
            const double cpu = bench::selfCpuMs();
            r = loader.load(c);
            if (const double took = bench::selfCpuMs() - cpu; oursCpu < 0 || took < oursCpu)
                ours = t.elapsed(), oursCpu = took;
        }
        QProcess p;
        p.setWorkingDirectory(shell);
        QElapsedTimer t;
        t.start();
        const double cpu = bench::childrenCpuMs();
        p.start("sqlite3", {"arlista.db"});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (const double took = bench::childrenCpuMs() - cpu; theirsCpu < 0 || took < theirsCpu)
            theirs = t.elapsed(), theirsCpu = took;
        if (p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
    }

    // the two merges must agree: rows of either list that the other lacks
    QProcess cmp;
    cmp.setWorkingDirectory(shell);
    cmp.start("sqlite3", {"arlista.db", QStringLiteral("ATTACH '%1' AS o; SELECT (SELECT count(*) FROM (SELECT * FROM arlista"
                                                       " EXCEPT SELECT * FROM o.arlista)) + (SELECT count(*) FROM (SELECT * FROM"
                                                       " o.arlista EXCEPT SELECT * FROM arlista));")
                                            .arg(work + "/arlista.db")});
    cmp.waitForFinished(-1);
    const QByteArray differing = cmp.readAllStandardOutput().trimmed();
    std::printf("rows in which the two merged price lists differ: %s\n", differing.constData());
    std::printf("price-list load: %d delivered, %d matched, %d added, %d marked\n", r.delivered, r.matched, r.added,
                r.marked);
    std::printf("  daverev load     %6lld ms, processor %6.0f ms  (progress: %d updates, %d texts, %s)\n", ours, oursCpu,
                calls, texts, monotonic ? "rising" : "NOT rising");
    std::printf("  sqlite3 shell    %6lld ms, processor %6.0f ms\n", theirs, theirsCpu);
    std::printf("  ratio of processor times %.2f\n", theirsCpu > 0 ? oursCpu / theirsCpu : 0.0);
    std::printf("  peak memory of this process: %ld KiB\n", peakKiB());
    // machine-readable line for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    std::printf("BENCH\tloading a %s-part delivery into %s parts\t%.1f\t%.1f\tms\tshell merge\n", n.constData(),
                n.constData(), oursCpu, theirsCpu);
    return 0;
}
