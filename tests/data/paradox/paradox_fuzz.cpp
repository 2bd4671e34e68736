// Mutation fuzzer for the Paradox reader: damages a valid table in many small ways and reads each copy.
// The reader must answer every copy with a table or a ParadoxError; a crash or hang is a fault.
// Usage: dv_paradox_fuzz [iterations] [seed] [table.db]
#include "paradoxerror.h"
#include "paradoxtable.h"
#include "paradoxwriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace dv;

namespace {

QByteArray sampleTable(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("sample.db"));
    const QList<ParadoxField> fields = {{"BSNR", ParadoxFieldKind::Text, 15}, {"Nev", ParadoxFieldKind::Text, 30},
                                        {"PE", ParadoxFieldKind::Short},      {"Grupp", ParadoxFieldKind::Integer},
                                        {"PREIS", ParadoxFieldKind::Number},  {"Datum", ParadoxFieldKind::Date},
                                        {"Aktiv", ParadoxFieldKind::Logical}};
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QString::number(1000000 + i), QStringLiteral("Zárólemez ő/ű %1").arg(i), i % 7, i, i * 1.25,
                     QDate(2020, 1, 1).addDays(i), i % 2 == 0});
    ParadoxWriter::Options o;
    o.keyFields = 1;
    ParadoxWriter::write(path, fields, rows, o);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray mutate(QByteArray b, QRandomGenerator& rng)
{
    const int steps = 1 + int(rng.bounded(4));
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        // Most damage goes to the header and the first block heads, where sizes and links live.
        const int hot = qMin<int>(int(b.size()), rng.bounded(2) ? 0x100 : int(b.size()));
        const int at = int(rng.bounded(hot));
        switch (rng.bounded(5)) {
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
        default: {
            const int block = 0x800 + int(rng.bounded(8)) * 0x400; // a block head, whatever the block size
            if (block + 6 <= b.size())
                b[block + int(rng.bounded(6))] = char(rng.bounded(256));
        }
        }
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? atoi(argv[1]) : 20000;
    QRandomGenerator rng(argc > 2 ? quint32(atoi(argv[2])) : 1u);
    QTemporaryDir dir;
    QByteArray original;
    if (argc > 3) {
        QFile f(QString::fromLocal8Bit(argv[3]));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        original = f.readAll();
    } else {
        original = sampleTable(dir);
    }
    const QString path = dir.filePath(QStringLiteral("fuzz.db"));
    int errors = 0, tables = 0;
    for (int i = 0; i < iterations; ++i) {
        const QByteArray bytes = mutate(original, rng);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        if (i % 1000 == 0)
            std::fprintf(stderr, "%d\n", i);
        ParadoxTable::isParadoxFile(path);
        try {
            ParadoxTable::read(path);
            ++tables;
        } catch (const ParadoxError& e) {
            if (qEnvironmentVariableIsSet("DV_FUZZ_VERBOSE"))
                std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            ++errors;
        }
    }
    std::printf("%d copies: %d read, %d refused\n", iterations, tables, errors);
    return 0;
}
