// Mutation fuzzer for the Paradox reader the program uses on deliveries (ParadoxTable): damages valid
// tables in many small ways and reads each copy. The reader must answer every copy with a table or a
// ParadoxError; a crash, a sanitizer report or a read that outlasts the time limit is a fault.
// Usage: dv_paradox_fuzz [-seconds N] [-iterations N] [-seed S] [-timeout SEC] [-work DIR] [table.db ...]
//        dv_paradox_fuzz -emit DIR   (writes the generated seeds to DIR and ends)
// Seeds: a generated table with every field kind the writer knows, two copies of it whose header gives
// some fields the kinds the writer does not make (time, timestamp, currency, BCD, memo), the delivery of the test fixtures
// (tests/fixtures/paradox) and the tables named on the command line. The copy being read is <work>/current.db;
// a hang is saved as <work>/hang-<n>.db, a crash under a sanitizer as <work>/crash-<n>.db.
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxtable.h"
#include "data/paradox/paradoxwriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define DV_HAVE_SANITIZER 1
#endif
#endif

using namespace dv;

namespace {

QByteArray sampleTable(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("sample.db"));
    const QList<ParadoxField> fields = {{"BSNR", ParadoxFieldKind::Text, 15}, {"Nev", ParadoxFieldKind::Text, 30},
                                        {"PE", ParadoxFieldKind::Short},      {"Grupp", ParadoxFieldKind::Integer},
                                        {"PREIS", ParadoxFieldKind::Number},  {"Datum", ParadoxFieldKind::Date},
                                        {"Aktiv", ParadoxFieldKind::Logical}, {"Sor", ParadoxFieldKind::AutoInc},
                                        {"Kod", ParadoxFieldKind::Text, 17}};
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QString::number(1000000 + i), QStringLiteral("Zárólemez ő/ű %1").arg(i), i % 7, i, i * 1.25,
                     QDate(2020, 1, 1).addDays(i), i % 2 == 0, QVariant(), QStringLiteral("K%1").arg(i * 37)});
    ParadoxWriter::Options o;
    o.keyFields = 1;
    ParadoxWriter::write(path, fields, rows, o);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The sample with other field types of the same widths written into its header, so that the kinds the
// writer does not make (time, timestamp, currency, BCD, memo) reach the reader with data behind them.
QByteArray retyped(QByteArray b, const QList<QPair<int, int>>& types)
{
    for (const auto& [field, type] : types)
        b[0x78 + 2 * field] = char(type);
    return b;
}

QByteArray mutate(QByteArray b, QRandomGenerator& rng)
{
    const int steps = 1 + int(rng.bounded(4));
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        // Most damage goes to the header and the first block heads, where sizes, types and links live.
        const int hot = qMin<int>(int(b.size()), rng.bounded(2) ? 0x180 : int(b.size()));
        const int at = int(rng.bounded(hot));
        switch (rng.bounded(7)) {
        case 0: b[at] = char(rng.bounded(256)); break;
        case 1: b[at] = char(b.at(at) ^ (1 << rng.bounded(8))); break;
        case 2: b.truncate(at); break;
        case 3:
            if (at + 1 < b.size()) {
                const quint16 v = quint16(rng.bounded(4) == 0 ? 0xffff : rng.bounded(0x10000));
                b[at] = char(v & 0xff);
                b[at + 1] = char(v >> 8);
            }
            break;
        case 4: { // a field's type byte: any kind, defined or not
            const int field = 0x78 + 2 * int(rng.bounded(16));
            if (field < b.size())
                b[field] = char(rng.bounded(0x20));
            break;
        }
        case 5: // a block moved or doubled
            if (b.size() > 0x1000) {
                const int from = 0x800 + int(rng.bounded(quint32(b.size() - 0x800)));
                b.insert(at, b.mid(from, 0x400));
            }
            break;
        default: {
            const int block = 0x800 + int(rng.bounded(8)) * 0x400; // a block head, whatever the block size
            if (block + 6 <= b.size())
                b[block + int(rng.bounded(6))] = char(rng.bounded(256));
        }
        }
    }
    return b;
}

QString g_current;  // the copy being read
QString g_work;
std::atomic<int> g_iteration{0};

void keep(const char* kind)
{
    const QString to = QDir(g_work).filePath(QStringLiteral("%1-%2.db").arg(QLatin1String(kind)).arg(g_iteration.load()));
    QFile::remove(to);
    QFile::copy(g_current, to);
    std::fprintf(stderr, "paradox fuzz: %s at iteration %d, input kept as %s\n", kind, g_iteration.load(),
                 qPrintable(to));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    long long iterations = -1;
    int seconds = 300, timeout = 10;
    quint32 seed = 1;
    QStringList seedFiles;
    QString emitTo;
    QTemporaryDir dir;
    g_work = QDir::currentPath();
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString v = args.value(i + 1);
        if (a == QLatin1String("-seconds")) { seconds = v.toInt(); ++i; }
        else if (a == QLatin1String("-iterations")) { iterations = v.toLongLong(); ++i; }
        else if (a == QLatin1String("-seed")) { seed = v.toUInt(); ++i; }
        else if (a == QLatin1String("-timeout")) { timeout = v.toInt(); ++i; }
        else if (a == QLatin1String("-work")) { g_work = v; ++i; }
        else if (a == QLatin1String("-emit")) { emitTo = v; ++i; }
        else seedFiles.append(a);
    }
    QDir().mkpath(g_work);
    const QByteArray sample = sampleTable(dir);
    // fields: 1 Nev A30, 3 Grupp long, 4 PREIS number, 8 Kod A17
    QList<QByteArray> seeds{sample, retyped(sample, {{3, 0x14}, {4, 0x15}, {8, 0x17}}),
                            retyped(sample, {{4, 0x05}, {1, 0x0C}})};
    const QString fixture = QStringLiteral(DV_SOURCE_DIR "/tests/fixtures/paradox/Arlista.db");
    if (QFile::exists(fixture))
        seedFiles.prepend(fixture);
    for (const QString& s : seedFiles) {
        QFile f(s);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(s));
            return 2;
        }
        seeds.append(f.readAll());
    }
    if (!emitTo.isEmpty()) {
        // the generated seeds as files, for the coverage-guided target
        QDir().mkpath(emitTo);
        for (int i = 0; i < 3; ++i) {
            QFile f(QDir(emitTo).filePath(QStringLiteral("generated-%1.db").arg(i)));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds.at(i)) != seeds.at(i).size())
                return 2;
        }
        return 0;
    }
    QRandomGenerator rng(seed);
    g_current = QDir(g_work).filePath(QStringLiteral("current.db"));
#ifdef DV_HAVE_SANITIZER
    __sanitizer_set_death_callback([] { keep("crash"); });
#endif
    // A read that outlasts the limit is a hang: keep its input and stop.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        int seen = -1;
        QElapsedTimer since;
        since.start();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const int now = g_iteration.load();
            if (now != seen) {
                seen = now;
                since.restart();
            } else if (since.elapsed() > timeout * 1000LL) {
                keep("hang");
                std::_Exit(3);
            }
        }
    });
    QElapsedTimer clock;
    clock.start();
    long long errors = 0, tables = 0, n = 0;
    for (; iterations < 0 ? clock.elapsed() < seconds * 1000LL : n < iterations; ++n) {
        const QByteArray bytes = mutate(seeds.at(int(rng.bounded(quint32(seeds.size())))), rng);
        QFile f(g_current);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        if (n % 10000 == 0)
            std::fprintf(stderr, "%lld copies, %lld s\n", n, clock.elapsed() / 1000);
        ParadoxTable::isParadoxFile(g_current);
        try {
            ParadoxTable::read(g_current);
            ++tables;
        } catch (const ParadoxError& e) {
            if (qEnvironmentVariableIsSet("DV_FUZZ_VERBOSE"))
                std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            ++errors;
        }
        ++g_iteration;
    }
    done = true;
    watchdog.join();
    std::printf("%lld copies of %lld seeds in %lld s: %lld read, %lld refused, no crash, no hang\n", n,
                qint64(seeds.size()), clock.elapsed() / 1000, tables, errors);
    return 0;
}
