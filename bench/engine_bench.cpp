// Inserting and then updating 100,000 price-list rows through the engine's views, beside the sqlite3
// shell importing the same rows in one transaction into a file of the same layout.
//   bench_engine [ROWS]
#include "engine.h"
#include "tables.h"
#include "view.h"
#include "views.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace dv;

static QString partNo(int i) { return QString::number(1000000 + i); }

// The two timed loops are functions of their own so a profiler can single them out.
[[gnu::noinline]] static void insertRows(Engine& engine, View& v, int rows)
{
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
    for (int i = 0; i < rows; ++i) {
        v.append();
        v.setValue("BSNR", partNo(i));
        v.setValue("BSNR2", "K" + partNo(i));
        v.setValue("ARTIKEL", "ART-" + QString::number(i));
        v.setValue("BEZEICHN", "Alkatrész " + QString::number(i));
        v.setValue("Nemet", "Teil " + QString::number(i));
        v.setValue("PREIS", 1.25 + i % 100);
        v.setValue("Kpreis", 0.1);
        v.setValue("PE", 1);
        v.setValue("Kpe", 1);
        v.setValue("Szerb", "Deo " + QString::number(i));
        v.setValue("Grupp", i % 50);
        v.post();
    }
    tx.commit();
}

[[gnu::noinline]] static void walkAndUpdate(Engine& engine, View& v)
{
    Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
    for (v.first(); !v.eof(); v.next()) {
        v.edit();
        v.setValue("PREIS", v.field("PREIS").asFloat() * 1.05);
        v.post();
    }
    tx.commit();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    Engine engine;
    engine.setLocation("diploma", dir.path());
    engine.createTable("diploma", *tables::find("arlista.db"));
    View v(engine, *views::find("Tblfix"));
    v.open();

    QElapsedTimer t;
    t.start();
    insertRows(engine, v, rows);
    const double insertMs = t.elapsed();
    t.restart();
    walkAndUpdate(engine, v);
    const double updateMs = t.elapsed();
    t.restart();
    {
        // the same change as one set-based statement through the engine
        Transaction tx(engine, QList<Transaction::Table>{{"diploma", "arlista.db"}});
        tx.exec(QString("UPDATE %1 SET PREIS = PREIS * 1.05").arg(tx.name("diploma", "arlista.db")));
        tx.commit();
    }
    const double setUpdateMs = t.elapsed();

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
    auto runShell = [&](const QString& script) {
        QProcess p;
        p.start("sqlite3", {db});
        p.write(script.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
    };
    t.restart();
    runShell(QString(".mode csv\nBEGIN;\n.import %1 arlista\nCOMMIT;\n").arg(csvPath));
    const double shellInsertMs = t.elapsed();
    t.restart();
    runShell("BEGIN; UPDATE arlista SET PREIS = PREIS * 1.05; COMMIT;\n");
    const double shellUpdateMs = t.elapsed();

    std::printf("%-34s %10s %10s %7s\n", "operation (rows)", "engine ms", "sqlite3 ms", "ratio");
    std::printf("%-34s %10.0f %10.0f %7.2f\n", QString("insert %1 arlista rows").arg(rows).toUtf8().constData(),
                insertMs, shellInsertMs, insertMs / shellInsertMs);
    std::printf("%-34s %10.0f %10.0f %7.2f\n", QString("update %1 rows, cursor walk").arg(rows).toUtf8().constData(),
                updateMs, shellUpdateMs, updateMs / shellUpdateMs);
    std::printf("%-34s %10.0f %10.0f %7.2f\n", QString("update %1 rows, one statement").arg(rows).toUtf8().constData(),
                setUpdateMs, shellUpdateMs, setUpdateMs / shellUpdateMs);
    // machine-readable lines for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    std::printf("BENCH\tinsert %s `arlista` rows through a view, one transaction\t%.1f\t%.1f\tms\t`sqlite3` `.import`\n",
                n.constData(), insertMs, shellInsertMs);
    std::printf("BENCH\tupdate %s rows by a cursor walk\t%.1f\t%.1f\tms\tone `UPDATE` in the shell\n", n.constData(),
                updateMs, shellUpdateMs);
    std::printf("BENCH\tthe same update as one statement through the engine\t%.1f\t%.1f\tms\tone `UPDATE` in the shell\n",
                setUpdateMs, shellUpdateMs);
    return 0;
}
