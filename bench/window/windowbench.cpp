// Window latency with the real widgets, offscreen, on a demo installation grown to size:
//  - opening the summary window on an order of POSITIONS positions, until its order grid has painted;
//  - one rule pass of the entry dialog per key press (typing sizes into every window type), as the
//    99th percentile against one frame (16 ms);
//  - printing the order of POSITIONS positions to a PDF file, beside Qt's own rich-text engine printing
//    the same rows as one HTML table into a PDF;
//  - opening the maintenance dialog on a price list of PARTS parts, until it has painted.
//   window_bench [POSITIONS] [PARTS] [maintenance [TIMES [opening]] | summary [TIMES]]
// With "maintenance" only the last is measured, TIMES openings (5), each one's wall and processor time,
// for profiling it alone; with "opening" the parts tab is not shown. With "summary" only the summary
// window's openings are measured, TIMES of them (5).
#include "common/appcontext.h"
#include "conditions/basicsettings.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "entry/entry.h"
#include "data/installer.h"
#include "data/messages.h"
#include "data/paths.h"
#include "report/reportrenderer.h"
#include "common/settingsstore.h"
#include "summary/summaryprinting.h"
#include "summary/summarypricing.h"
#include "shell/tableentry.h"
#include "summary/summarywindow.h"
#include "entry/entrydialog.h"
#include "masterdata/maintenancedialog.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>

using namespace dv;

namespace {

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// processor time of this process so far
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Installation {
    explicit Installation(const QString& folder)
    {
        Installer::install(folder);
        const Locations locations = Locations::forProgramFolder(folder);
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        installPositionPricing(*dm);
        settings = std::make_unique<SettingsStore>(folder + "/kelvar.ini", SettingsStore::OpenMode::Create);
        settings->writeFlag("kalk", true);
        settings->writeFlag("arlat", true);
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, locations.paths()});
    }
    void exec(const QString& file, const QString& sql)
    {
        Transaction tx(engine, {{"diploma", file}});
        tx.exec(QString(sql).replace("$T", tx.name("diploma", file)));
        tx.commit();
    }
    // `parts` parts B00000001.. in the price list; the first `positions` of them in the order
    void grow(int parts, int positions)
    {
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        exec("arlista.db", series.arg(parts) +
                               "INSERT INTO $T (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe, Szerb, Grupp,"
                               " Epreis, Fpreis) SELECT printf('B%08d', i), printf('K%08d', i), 'ART-' || i,"
                               " 'Alkatrész ' || i, 'Teil ' || i, 1 + i % 97 / 10.0, 0.1, 1 + i % 2, 1 + i % 3,"
                               " 'Deo ' || i, 1 + i % 20, 0.5, CASE WHEN i % 50 = 0 THEN 2.5 ELSE 0 END FROM n");
        exec("osszesit.db", "DELETE FROM $T");
        exec("osszesit.db", series.arg(positions) +
                                "INSERT INTO $T (BSNR, Darab, Keszet) SELECT printf('B%08d', i), 1 + i % 9, 0 FROM n");
        engine.releaseUnused();
    }
    // the views the first activation of the main window opens
    void openViews()
    {
        for (const char* n : {"Tbltarol", "Tblgarnitur", "Tblprofil", "Tblarlista", "Tblmodul", "Tblprofineve", "Tblvevo",
                              "tblrkapcs", "Tblmkapcs", "Tblreszossz", "tblkigyujt", "tblnaplo", "Tblimport"})
            dm->view(QString::fromLatin1(n)).open();
    }

    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
};

// Stops a timer at the first paint of a widget.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* w, QElapsedTimer& t) : m_t(t) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_ms < 0)
            m_ms = ms(m_t);
        return false;
    }
    double m_ms = -1;

private:
    QElapsedTimer& m_t;
};

double summaryWindowOpen(Installation& inst)
{
    SummaryWindow summary(*inst.ctx);
    auto* grid = summary.findChild<QTableView*>(QStringLiteral("DBGrido"));
    QElapsedTimer t;
    FirstPaint paint(grid->viewport(), t);
    // ends the modal loop once the order grid has painted
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &summary, [&] {
        if (paint.m_ms >= 0)
            summary.reject();
    });
    poll.start(1);
    t.start();
    summary.showForParts();
    return paint.m_ms;
}

QList<double> entryKeyPresses(Installation& inst)
{
    TableEntryCatalog catalog(*inst.dm);
    TableEntryRecord record(*inst.dm);
    Entry entry(catalog, record);
    EntryDialog dialog(entry, nullptr);
    dialog.setIconFolder(inst.ctx->paths.sub(QStringLiteral("icon")));
    dialog.setInform([](const QString&) {});
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("DBLCtipus"));
    auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("Eszelesseg"));
    auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("Emagassag"));
    QList<double> presses;
    if (!types || !width || !height)
        return presses;
    auto press = [&](QLineEdit* e, Qt::Key key) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(e, key, Qt::NoModifier);
        // the changed controls painted, as the next frame shows them
        QApplication::processEvents();
        presses.append(ms(t));
    };
    for (int i = 0; i < types->count(); ++i) {
        types->setCurrentIndex(i);
        emit types->activated(i);
        QApplication::processEvents();
        for (QLineEdit* e : {width, height}) {
            e->setFocus();
            e->selectAll();
            for (const char c : QByteArray("1250"))
                press(e, Qt::Key(Qt::Key_0 + (c - '0')));
            for (int k = 0; k < 2; ++k)
                press(e, Qt::Key_Backspace);
            for (const char c : QByteArray("80"))
                press(e, Qt::Key(Qt::Key_0 + (c - '0')));
        }
    }
    dialog.reject();
    return presses;
}

double printOrder(Installation& inst, const QString& pdf)
{
    BasicSettings basic;
    SummaryPrinting printing(*inst.dm, inst.messages, basic);
    printing.print = [&](const ReportDefinition& d, const RowSource& rows) {
        return ReportRenderer(d, rows).writePdf(pdf);
    };
    inst.messages.answer(false); // no discount list
    QElapsedTimer t;
    t.start();
    printing.fromSummaryWindow(3, std::nullopt);
    return ms(t);
}

// Qt's rich-text engine printing the same rows as one HTML table
double printBaseline(Installation& inst, const QString& pdf)
{
    QString html = QStringLiteral("<table border=1 cellspacing=0><tr><th>BSNR</th><th>Naziv</th><th>Kom.</th>"
                                  "<th>Cena</th><th>Iznos</th><th>Tezina</th></tr>");
    {
        Transaction tx(inst.engine, {{"diploma", "osszesit.db"}, {"diploma", "arlista.db"}});
        tx.query(QStringLiteral("SELECT s.BSNR, a.Szerb, s.Darab, a.PREIS, s.Darab * a.PREIS, a.Kpreis FROM %1 s"
                                " JOIN %2 a ON a.BSNR = s.BSNR ORDER BY s.BSNR")
                     .arg(tx.name("diploma", "osszesit.db"), tx.name("diploma", "arlista.db")),
                 {}, [&](sqlite3_stmt* st) {
                     html += QStringLiteral("<tr>");
                     for (int c = 0; c < 6; ++c)
                         html += QStringLiteral("<td>") +
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) +
                                 QStringLiteral("</td>");
                     html += QStringLiteral("</tr>");
                     return true;
                 });
        tx.commit();
    }
    html += QStringLiteral("</table>");
    QElapsedTimer t;
    t.start();
    QTextDocument doc;
    doc.setHtml(html);
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    doc.print(&writer);
    return ms(t);
}

// Opening the maintenance dialog until it has painted; then, as `partsTab`, showing its parts tab until the
// price-list grid has painted.
double maintenanceOpen(Installation& inst, double* cpu = nullptr, double* partsTab = nullptr)
{
    const double cpu0 = cpuMs();
    QElapsedTimer t;
    t.start();
    MaintenanceDialog dialog(*inst.ctx);
    dialog.refreshProfile = [] {};
    FirstPaint paint(&dialog, t);
    dialog.show();
    while (paint.m_ms < 0 && t.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double took = paint.m_ms;
    if (cpu)
        *cpu = cpuMs() - cpu0;
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* page = dialog.findChild<QWidget*>(QStringLiteral("tsTorzsadat"));
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("DBGridArlista"));
    if (partsTab && tabs && page && grid) {
        QElapsedTimer tab;
        FirstPaint gridPaint(grid->viewport(), tab);
        tab.start();
        tabs->setCurrentWidget(page);
        while (gridPaint.m_ms < 0 && tab.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        *partsTab = gridPaint.m_ms;
    }
    dialog.reject();
    return took;
}

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5))];
}

QByteArray thousands(int n) { return QLocale(QLocale::English).toString(n).toUtf8(); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int positions = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int parts = argc > 2 ? std::atoi(argv[2]) : 100000;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());

    // the order and the price list at their size
    Installation inst(dir.filePath("ours"));
    inst.grow(std::max(parts, positions), positions);
    inst.openViews();

    if (argc > 3 && QByteArray(argv[3]) == "maintenance") {
        const int times = argc > 4 ? std::atoi(argv[4]) : 5;
        for (int i = 0; i < times; ++i) {
            double cpu = 0, tab = 0;
            const bool openingOnly = argc > 5 && QByteArray(argv[5]) == "opening";
            const double wall = maintenanceOpen(inst, &cpu, openingOnly ? nullptr : &tab);
            std::printf("maintenance dialog on %d parts: shown and painted in %.1f ms, processor %.1f ms; parts tab %.1f ms\n",
                        parts, wall, cpu, tab);
        }
        return 0;
    }

    if (argc > 3 && QByteArray(argv[3]) == "summary") {
        const int times = argc > 4 ? std::atoi(argv[4]) : 5;
        for (int i = 0; i < times; ++i)
            std::printf("summary window on %d positions: shown and painted in %.1f ms\n", positions, summaryWindowOpen(inst));
        return 0;
    }

    const double summaryMs = summaryWindowOpen(inst);
    const QList<double> presses = entryKeyPresses(inst);
    const double printMs = printOrder(inst, dir.filePath("order.pdf"));
    const double baselineMs = printBaseline(inst, dir.filePath("baseline.pdf"));
    double maintenanceCpu = 0, partsTabMs = 0;
    const double maintenanceMs = maintenanceOpen(inst, &maintenanceCpu, &partsTabMs);

    const double p99 = percentile(presses, 0.99), p50 = percentile(presses, 0.5);
    std::printf("summary window on %d positions: shown and painted in %.1f ms (limit 100 ms)\n", positions, summaryMs);
    std::printf("entry dialog, %lld key presses: median %.2f ms, 99th percentile %.2f ms, max %.2f ms (limit 16 ms)\n",
                static_cast<long long>(presses.size()), p50, p99, presses.isEmpty() ? 0.0 : *std::max_element(presses.begin(), presses.end()));
    std::printf("printing the order of %d positions to PDF: %.0f ms (%lld bytes); QTextDocument HTML table: %.0f ms\n",
                positions, printMs, static_cast<long long>(QFileInfo(dir.filePath("order.pdf")).size()), baselineMs);
    std::printf("maintenance dialog on %d parts: shown and painted in %.1f ms, processor %.1f ms (limit 100 ms); its parts tab"
                " shown and painted in %.1f ms\n",
                parts, maintenanceMs, maintenanceCpu, partsTabMs);
    // machine-readable lines for bench/run: BENCH, what, ours, baseline, unit, the baseline's name
    std::printf("BENCH\topening the summary window on %s positions (wall time)\t%.1f\t100\tms\tlimit\n", thousands(positions).constData(),
                summaryMs);
    std::printf("BENCH\tentry dialog: one rule pass per key press, 99th percentile of %lld (wall time)\t%.2f\t16\tms\tlimit (one frame)\n",
                static_cast<long long>(presses.size()), p99);
    std::printf("BENCH\tprinting %s positions to PDF (wall time)\t%.1f\t%.1f\tms\tQTextDocument HTML table to PDF\n",
                thousands(positions).constData(), printMs, baselineMs);
    std::printf("BENCH\topening the maintenance dialog on %s parts (wall time)\t%.1f\t100\tms\tlimit\n", thousands(parts).constData(),
                maintenanceMs);
    std::printf("BENCH\tshowing the parts tab of the maintenance dialog on %s parts (wall time)\t%.1f\t100\tms\tlimit\n",
                thousands(parts).constData(), partsTabMs);
    return 0;
}
