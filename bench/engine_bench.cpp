// Inserting and then updating 100,000 price-list rows through the engine's views, beside the sqlite3
// shell importing the same rows in one transaction into a file of the same layout (each insert three
// times, the fastest counting).
//   bench_engine [ROWS]
// With --server URI (a libpq URI of a server where this user may create databases) the cursor walks run
// on a table of the server, in a database of its own, beside the same walks on a file (wall times).
//   bench_engine ROWS --server URI
#include "bench/common/cputime.h"
#include "data/engine/engine.h"
#include "data/engine/serverconnection.h"
#include "data/tables.h"
#include "data/engine/view.h"
#include "data/views.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

#include <sqlite3.h>

using namespace dv;

static QString partNo(int i) { return QString::number(1000000 + i); }

// The rows' values are made before the clock starts, as the shell's CSV file is.
struct Row {
    QString bsnr, bsnr2, artikel, bezeichn, nemet, szerb;
    double preis;
    int grupp;
};

static QList<Row> makeRows(int rows)
{
    QList<Row> out;
    out.reserve(rows);
    for (int i = 0; i < rows; ++i)
        out.append({partNo(i), "K" + partNo(i), "ART-" + QString::number(i), "Alkatrész " + QString::number(i),
                    "Teil " + QString::number(i), "Deo " + QString::number(i), 1.25 + i % 100, i % 50});
    return out;
}

// The two timed loops are functions of their own so a profiler can single them out.
[[gnu::noinline]] static void insertRows(Engine& engine, View& v, const QList<Row>& rows)
{
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
    for (const Row& r : rows) {
        v.append();
        v.setValue(QStringLiteral("BSNR"), r.bsnr);
        v.setValue(QStringLiteral("BSNR2"), r.bsnr2);
        v.setValue(QStringLiteral("ARTIKEL"), r.artikel);
        v.setValue(QStringLiteral("BEZEICHN"), r.bezeichn);
        v.setValue(QStringLiteral("Nemet"), r.nemet);
        v.setValue(QStringLiteral("PREIS"), r.preis);
        v.setValue(QStringLiteral("Kpreis"), 0.1);
        v.setValue(QStringLiteral("PE"), 1);
        v.setValue(QStringLiteral("Kpe"), 1);
        v.setValue(QStringLiteral("Szerb"), r.szerb);
        v.setValue(QStringLiteral("Grupp"), r.grupp);
        v.post();
    }
    tx.commit();
}

[[gnu::noinline]] static void walkAndUpdate(Engine& engine, View& v)
{
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
    for (v.first(); !v.eof(); v.next()) {
        v.edit();
        v.setValue(QStringLiteral("PREIS"), v.field(QStringLiteral("PREIS")).asFloat() * 1.05);
        v.post();
    }
    tx.commit();
}

// Reading every row by a cursor walk inside a unit.
[[gnu::noinline]] static double walkAndRead(Engine& engine, View& v)
{
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
    double sum = 0;
    for (v.first(); !v.eof(); v.next())
        sum += v.field(QStringLiteral("PREIS")).asFloat();
    tx.commit();
    return sum;
}

// Wall milliseconds of the two walks over `rows` rows of a new table of `engine` (files or server).
static std::pair<double, double> walksOn(Engine& engine, int rows)
{
    engine.createTable("diploma", *tables::find("arlista.db"));
    View v(engine, *views::find("Tblfix"));
    v.open();
    insertRows(engine, v, makeRows(rows));
    QElapsedTimer t;
    t.start();
    walkAndRead(engine, v);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    walkAndUpdate(engine, v);
    return {readMs, double(t.nsecsElapsed()) / 1e6};
}

// The floor of any row-at-a-time walk: the same walk's statements through SQLite's own interface, with no
// engine around them (rows read 128 at a time by a range of row ids, every column of a row taken, each
// changed row written by one prepared UPDATE by row id, all in one transaction). Processor milliseconds.
[[gnu::noinline]] static double walkFloor(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_engine: cannot open %s\n", qPrintable(path));
        return -1;
    }
    const double cpu = bench::selfCpuMs();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, PREIS, * FROM arlista WHERE rowid BETWEEN ? AND ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE arlista SET PREIS = ? WHERE rowid = ?", -1, &write, nullptr);
    sqlite3_int64 from = 1;
    double sum = 0;
    for (bool more = true; more; from += 128) {
        sqlite3_bind_int64(read, 1, from);
        sqlite3_bind_int64(read, 2, from + 127);
        struct Change { sqlite3_int64 rowid; double preis; };
        Change changes[128];
        int n = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            // every column taken, as a row shown or edited is
            for (int c = 2; c < sqlite3_column_count(read); ++c)
                if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                    sum += sqlite3_column_bytes(read, c);
            changes[n++] = {sqlite3_column_int64(read, 0), sqlite3_column_double(read, 1) * 1.05};
        }
        sqlite3_reset(read);
        for (int i = 0; i < n; ++i) {
            sqlite3_bind_double(write, 1, changes[i].preis);
            sqlite3_bind_int64(write, 2, changes[i].rowid);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        more = n > 0;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = bench::selfCpuMs() - cpu;
    sqlite3_close(db);
    return sum < 0 ? -1 : ms;
}

static int onServer(int rows, const QString& admin)
{
    QTemporaryDir dir;
    std::pair<double, double> files, server{-1, -1};
    {
        Engine engine;
        QDir().mkpath(dir.filePath("files"));
        engine.setLocation("diploma", dir.filePath("files"));
        files = walksOn(engine, rows);
    }
    const QString db = QStringLiteral("dv_bench_%1").arg(QCoreApplication::applicationPid());
    ServerConnection(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(db));
    QUrl url(admin);
    url.setPath(QLatin1Char('/') + db);
    try {
        Engine engine;
        QDir().mkpath(dir.filePath("server"));
        engine.setLocation("diploma", dir.filePath("server"));
        engine.setServer(url.toString());
        server = walksOn(engine, rows);
    } catch (const DataError& e) {
        std::fprintf(stderr, "bench_engine: the server run failed: %s\n", qPrintable(e.text()));
    }
    ServerConnection(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    std::printf("cursor walks over %d rows in a unit: reading %.0f ms on the server, %.0f ms on a file; "
                "updating %.0f ms on the server, %.0f ms on a file\n",
                rows, server.first, files.first, server.second, files.second);
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    const auto shown = [](double ms) { return ms < 0 ? QByteArray("-") : QByteArray::number(ms, 'f', 1); };
    std::printf("BENCH\tread %s rows by a cursor walk on the server (wall time)\t%s\t%.1f\tms\tthe same on a SQLite file\n",
                n.constData(), shown(server.first).constData(), files.first);
    std::printf("BENCH\tupdate %s rows by a cursor walk on the server (wall time)\t%s\t%.1f\tms\tthe same on a SQLite file\n",
                n.constData(), shown(server.second).constData(), files.second);
    return server.first < 0 ? 1 : 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (argc > 3 && QByteArray(argv[2]) == "--server")
        return onServer(rows, QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    Engine engine;
    engine.setLocation("diploma", dir.path());
    engine.createTable("diploma", *tables::find("arlista.db"));
    View v(engine, *views::find("Tblfix"));
    v.open();

    const QList<Row> values = makeRows(rows);
    QElapsedTimer t;
    t.start();
    double cpu = bench::selfCpuMs();
    insertRows(engine, v, values);
    double insertMs = t.elapsed(), insertCpu = bench::selfCpuMs() - cpu;
    t.restart();
    cpu = bench::selfCpuMs();
    walkAndUpdate(engine, v);
    const double updateMs = t.elapsed(), updateCpu = bench::selfCpuMs() - cpu;
    t.restart();
    cpu = bench::selfCpuMs();
    {
        // the same change as one set-based statement through the engine
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
        tx.exec(QString("UPDATE %1 SET PREIS = PREIS * 1.05").arg(tx.name("diploma", "arlista.db")));
        tx.commit();
    }
    const double setUpdateMs = t.elapsed(), setUpdateCpu = bench::selfCpuMs() - cpu;

    // the same rows through the sqlite3 shell: CSV import in one transaction, then one UPDATE
    const QString csvPath = dir.filePath("rows.csv");
    {
        QFile f(csvPath);
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        for (int i = 0; i < rows; ++i)
            s << partNo(i) << ",K" << partNo(i) << ",ART-" << i << ",Alkatrész " << i << ",Teil " << i << ","
              << (1.25 + i % 100) << ",0.1,1,1,Deo " << i << "," << (i % 50) << ",,,\n";
    }
    engine.setLocation("shell", dir.filePath("shell"));
    QDir().mkpath(dir.filePath("shell"));
    engine.createTable("shell", *tables::find("arlista.db"));
    const QString db = dir.filePath("shell/arlista.db");
    // wall and processor milliseconds of one script
    auto runShell = [&](const QString& script, const QString& file) {
        QElapsedTimer w;
        w.start();
        const double c = bench::childrenCpuMs();
        QProcess p;
        p.start("sqlite3", {file});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return std::pair{double(w.elapsed()), bench::childrenCpuMs() - c};
    };
    const QString importScript = QString(".mode csv\nBEGIN;\n.import %1 arlista\nCOMMIT;\n").arg(csvPath);
    auto [shellInsertMs, shellInsertCpu] = runShell(importScript, db);
    // The insert's figures move by a third between runs on a shared machine, the shell's as much as ours:
    // both inserts run twice more, each into a new file, taking turns, and each side's fastest counts.
    for (int trial = 1; trial <= 2; ++trial) {
        const QString folder = dir.filePath(QString("trial%1").arg(trial));
        QDir().mkpath(folder + "/ours");
        QDir().mkpath(folder + "/shell");
        {
            Engine other;
            other.setLocation("diploma", folder + "/ours");
            other.createTable("diploma", *tables::find("arlista.db"));
            View ov(other, *views::find("Tblfix"));
            ov.open();
            t.restart();
            cpu = bench::selfCpuMs();
            insertRows(other, ov, values);
            const double ms = t.elapsed(), c = bench::selfCpuMs() - cpu;
            if (c < insertCpu)
                insertMs = ms, insertCpu = c;
        }
        engine.setLocation("shelltrial", folder + "/shell");
        engine.createTable("shelltrial", *tables::find("arlista.db"));
        if (const auto [ms, c] = runShell(importScript, folder + "/shell/arlista.db"); c < shellInsertCpu)
            shellInsertMs = ms, shellInsertCpu = c;
    }
    const auto [shellUpdateMs, shellUpdateCpu] = runShell("BEGIN; UPDATE arlista SET PREIS = PREIS * 1.05; COMMIT;\n", db);
    const double floorCpu = walkFloor(db);

    std::printf("%-34s %10s %10s %10s %10s %7s\n", "operation (rows)", "engine ms", "sqlite3 ms", "engine cpu",
                "sqlite3 cpu", "ratio");
    auto line = [](const QString& what, double ours, double theirs, double oursCpu, double theirsCpu) {
        std::printf("%-34s %10.0f %10.0f %10.0f %10.0f %7.2f\n", what.toUtf8().constData(), ours, theirs, oursCpu,
                    theirsCpu, oursCpu / theirsCpu);
    };
    line(QString("insert %1 arlista rows").arg(rows), insertMs, shellInsertMs, insertCpu, shellInsertCpu);
    line(QString("update %1 rows, cursor walk").arg(rows), updateMs, shellUpdateMs, updateCpu, shellUpdateCpu);
    line(QString("update %1 rows, one statement").arg(rows), setUpdateMs, shellUpdateMs, setUpdateCpu, shellUpdateCpu);
    std::printf("%-34s %10s %10s %10.0f %10.0f %7.2f\n", "update, the walk's statements alone", "-", "-", floorCpu,
                shellUpdateCpu, floorCpu / shellUpdateCpu);
    std::printf("(ratio: processor time, engine / sqlite3)\n");
    // machine-readable lines for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    std::printf("BENCH\tinsert %s `arlista` rows through a view, one transaction\t%.1f\t%.1f\tms\t`sqlite3` `.import`\n",
                n.constData(), insertCpu, shellInsertCpu);
    std::printf("BENCH\tupdate %s rows by a cursor walk\t%.1f\t%.1f\tms\tone `UPDATE` in the shell\n", n.constData(),
                updateCpu, shellUpdateCpu);
    std::printf("BENCH\tfloor: the walk's statements alone through SQLite's interface, no engine\t%.1f\t%.1f\tms\tone `UPDATE` in the shell\n",
                floorCpu, shellUpdateCpu);
    std::printf("BENCH\tthe same update as one statement through the engine\t%.1f\t%.1f\tms\tone `UPDATE` in the shell\n",
                setUpdateCpu, shellUpdateCpu);
    return 0;
}
