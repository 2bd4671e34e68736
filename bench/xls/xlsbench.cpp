// Times our writer and reader on an order-export-like workbook and compares them with
// python3-xlrd (reading the same file) and LibreOffice (converting the same data from CSV).
#include "bench/common/cputime.h"
#include "data/spreadsheet/csvwriter.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace dv;

namespace {

// Builds the 11 text fields of row r in header order; values cycle with r, e.g. r = 12 gives
// "Kilincs fehér Ő-12", "3", "1000012", "13", "", "1.5", "24.35", "8.5", "1246.5", "WG0", "39",
// and the fifth field is always empty.
QStringList rowTexts(int r)
{
    return {QStringLiteral("Kilincs fehér Ő-%1").arg(r % 997), QString::number(1 + r % 10),
            QStringLiteral("10%1").arg(r, 5, 10, QLatin1Char('0')), QString::number(r % 50 + 1), QString(),
            QString::number(0.125 * (r % 40)), QString::number(12.35 + r % 100), QString::number(3.5 + r % 7),
            QString::number(1234.5 + r), QStringLiteral("WG%1").arg(r % 12), QString::number((1 + r % 10) * (r % 50 + 1))};
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

struct Timing {
    double wall = -1; // seconds
    double cpu = -1;  // seconds of processor time
};

// Runs a program; its wall and processor time, or -1 when it is missing or fails.
Timing timeProcess(const QString& program, const QStringList& args)
{
    // A program that is neither found on the search path nor exists as a path gives the default
    // Timing, -1 for both times.
    if (QStandardPaths::findExecutable(program).isEmpty() && !QFile::exists(program))
        return {};
    QElapsedTimer t;
    t.start();
    // Children's processor time is read before the start and again after the finish; the
    // difference, in milliseconds, is turned into seconds.
    const double cpu = bench::childrenCpuMs();
    QProcess p;
    p.start(program, args);
    // The wait is capped at ten minutes; a timeout or a nonzero exit code counts as unavailable,
    // like a missing program.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    return {seconds(t), (bench::childrenCpuMs() - cpu) / 1000.0};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Sheet row 0 is the header, so rows - 1 data rows are written; data[0] is built but never
    // written.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 65000;
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    const QString csv = dir.filePath(QStringLiteral("bench.csv"));

    // The data is made first, so only the writer is timed.
    QList<QStringList> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r)
        data.append(rowTexts(r));
    // Numbers are parsed before timing; the empty field and any non-numeric text become 0.
    QList<QList<double>> numbers;
    numbers.reserve(rows);
    for (const QStringList& v : data) {
        QList<double> n;
        for (const QString& f : v)
            n.append(f.toDouble());
        numbers.append(n);
    }

    QElapsedTimer t;
    t.start();
    // Wall and processor clocks start together, so writeTime and writeCpu cover both setting the
    // cells and saving.
    double cpu = bench::selfCpuMs();
    XlsWriter w;
    const int s = w.addSheet(QStringLiteral("adat"));
    XlsFormat bold;
    bold.bold = true;
    const int fBold = w.addFormat(bold);
    XlsFormat money;
    money.numberFormat = QStringLiteral("#,##0.00");
    const int fMoney = w.addFormat(money);
    const QStringList header{"Naziv", "K.up.", "BSNR", "Komad", "", "Tezina(kg)", "Cena(Euro)", "Cena/Kom(€)", "Cena(Din)", "WG", "Summ.komad"};
    for (int c = 0; c < header.size(); ++c)
        w.setText(s, 0, c, header[c], fBold);
    // Sheet row r takes data[r], so written rows and read-back rows line up with the generated
    // ones.
    for (int r = 1; r < rows; ++r) {
        const QStringList& v = data[r];
        const QList<double>& n = numbers[r];
        w.setText(s, r, 0, v[0]);
        w.setNumber(s, r, 1, n[1]);
        w.setText(s, r, 2, v[2]);
        w.setNumber(s, r, 3, n[3]);
        // Columns 5 to 8 (weight and the three prices) use the money format; column 4 is left
        // without a cell.
        for (int c = 5; c <= 8; ++c)
            w.setNumber(s, r, c, n[c], fMoney);
        w.setText(s, r, 9, v[9]);
        w.setNumber(s, r, 10, n[10]);
    }
    for (int c = 0; c < 11; ++c)
        w.fitColumnWidth(s, c);
    // Read before save, so the save alone took writeTime minus fillTime.
    const double fillTime = seconds(t);
    w.save(xls);
    const double writeTime = seconds(t), writeCpu = (bench::selfCpuMs() - cpu) / 1000.0;

    t.restart();
    cpu = bench::selfCpuMs();
    XlsReader reader(xls);
    const XlsTable table = reader.readTable(QStringLiteral("adat"));
    const double readTime = seconds(t), readCpu = (bench::selfCpuMs() - cpu) / 1000.0;
    // The read-back must have exactly rows - 1 table rows, the data under the header; any other
    // count ends with exit status 1 before the baselines run.
    if (table.rows.size() != rows - 1) {
        std::fprintf(stderr, "read back %lld rows, expected %d\n", static_cast<long long>(table.rows.size()), rows - 1);
        return 1;
    }

    // The fixed path is preferred; otherwise the name is looked up on the search path by
    // timeProcess.
    const QString py = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    // The script reads every row of the first sheet; without the xlrd module Python exits nonzero,
    // so the result shows as not available.
    const Timing xlrd = timeProcess(py, {QStringLiteral("-c"),
                                             QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                                                            "s = b.sheet_by_index(0)\n[s.row_values(r) for r in range(s.nrows)]"),
                                             xls});

    {
        // The CSV is written untimed, in its own scope so the file is closed before LibreOffice
        // reads it.
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        CsvWriter out(&f, QLatin1Char(';'));
        out.writeRow(header);
        for (int r = 1; r < rows; ++r)
            out.writeRow(data[r]);
    }
    // LibreOffice writes its converted file into the "lo" subfolder, apart from our own bench.xls.
    const Timing soffice = timeProcess(QStringLiteral("soffice"),
                                           {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
                                            QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo")), csv});

    // A negative time marks a baseline that was missing or failed.
    auto show = [](const char* what, double secs, double cpuSecs) {
        if (secs < 0)
            std::printf("%-34s not available\n", what);
        else
            std::printf("%-34s %8.3f s (processor %.3f s)\n", what, secs, cpuSecs);
    };
    std::printf("rows: %d, file: %lld bytes\n", rows, static_cast<long long>(QFileInfo(xls).size()));
    std::printf("%-34s %8.3f s\n", "write (XlsWriter), cells set", fillTime);
    show("write (XlsWriter), file saved", writeTime, writeCpu);
    show("read (XlsReader, whole table)", readTime, readCpu);
    show("read (python3-xlrd, all rows)", xlrd.wall, xlrd.cpu);
    show("LibreOffice CSV -> xls", soffice.wall, soffice.cpu);
    // Ratios are printed only when the baseline's processor time is positive, so a missing tool
    // never divides -1.
    if (soffice.cpu > 0)
        std::printf("LibreOffice / write, processor time: %.1fx (goal: at least 20x)\n", soffice.cpu / writeCpu);
    if (xlrd.cpu > 0)
        std::printf("xlrd / read, processor time: %.1fx (goal: above 1x)\n", xlrd.cpu / readCpu);
    // machine-readable lines for bench/run: BENCH, what, ours, baseline ("-" when missing), unit, the baseline's name
    const QByteArray n = QLocale(QLocale::English).toString(rows).toUtf8();
    // Converts seconds to milliseconds with one decimal, or "-" for a missing baseline; both BENCH
    // lines compare processor times, not wall times.
    auto ms = [](double secs) { return secs < 0 ? QByteArray("-") : QByteArray::number(secs * 1000.0, 'f', 1); };
    std::printf("BENCH\treading %s rows x 11 columns (.xls)\t%s\t%s\tms\tpython3-xlrd read\n", n.constData(),
                ms(readCpu).constData(), ms(xlrd.cpu).constData());
    std::printf("BENCH\twriting %s rows x 11 columns (.xls)\t%s\t%s\tms\tLibreOffice CSV -> xls\n", n.constData(),
                ms(writeCpu).constData(), ms(soffice.cpu).constData());
    return 0;
}
