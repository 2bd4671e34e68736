// The stock windows driven by their object names, and the stock reports as printed.
#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "data/paths.h"
#include "report/reportrenderer.h"
#include "common/settingsstore.h"
#include "data/tableio.h"
#include "stock/stockkeepingwindow.h"
#include "stock/stockinventoryreport.h"
#include "stock/stocklistreport.h"
#include "stock/stockwindow.h"
#include "data/engine/view.h"
#include "stock/viewrowsource.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace dv;

// Qt Test class whose private slots are the test cases; each slot builds its own Installation, so
// no table content carries over from one case to the next.
class StockWindowsTest : public QObject {
    Q_OBJECT

private:
    // A temporary installation with a two-part price list: P1 sold in pieces whose carton is C1,
    // and C1 itself with PE 10. The members are destroyed in reverse order, so ctx, which is
    // declared last and built from the engine, data module, messages and settings, goes away
    // before any of them.
    struct Installation {
        QTemporaryDir dir;
        Engine engine;
        ScriptedMessages messages;
        std::unique_ptr<DataModule> dm;
        std::unique_ptr<SettingsStore> settings;
        std::unique_ptr<AppContext> ctx;

        Installation()
        {
            Installer::install(dir.path());
            const Locations loc = Locations::forProgramFolder(dir.path());
            loc.applyTo(engine);
            tableio::loadCsv(engine, "diploma", "arlista.db",
                             "BSNR;BSNR2;ARTIKEL;BEZEICHN;Nemet;PREIS;Kpreis;PE;Kpe;Szerb;Grupp\n"
                             "P1;C1;ART-P1;Darab alkatrész;Teil;1;0.1;1;1;Deo;1\n"
                             "C1;C1;ART-C1;Karton;Karton;1;0.1;10;1;Karton;1\n");
            dm = std::make_unique<DataModule>(engine, messages);
            dm->openAtCreation();
            // The four views are opened here because the windows and stockOf read them without
            // opening them first.
            for (const char* v : {"Tblarlista", "tblkigyujt", "Tblkeszlet", "Tblkeszlet2"})
                dm->view(v).open();
            settings = std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"));
            ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, loc.paths()});
        }
        // Lifts the view's current filter for the lookup, so a row hidden by the list choice of a
        // window is still found, then puts the filter back; -1 means the number has no stock row.
        int stockOf(const QString& bsnr)
        {
            View& v = dm->view("Tblkeszlet");
            const bool narrowed = v.filtered();
            v.setFiltered(false);
            v.refresh();
            const int n = v.locate("Bsnr", bsnr) ? v.value("Darab").toInt() : -1;
            v.setFiltered(narrowed);
            return n;
        }
    };

    // Runs pdftotext with layout and UTF-8 output to standard output ("-") and splits the text at
    // form feeds, one element per page; an empty list comes back when the process does not finish
    // within 30 seconds, and value(0) on it then yields an empty string.
    static QStringList pdfText(const QString& path)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
        if (!p.waitForFinished(30000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    }

private slots:
    // Opening in withdrawal mode breaks cartons before anything is booked: 25 are ordered, 3
    // pieces are on hand, the shortfall of 22 needs three cartons of 10, so P1 goes to 3 + 30 = 33
    // and C1 to 5 − 3 = 2. Withdrawing then books 33 − 25 = 8 and disables itself, so the order
    // cannot be taken off twice.
    void withdrawalWindowBreaksCartonsAndBooksOnce()
    {
        Installation inst;
        tableio::loadCsv(inst.engine, "diploma", "osszesit.db", "BSNR;Darab\nP1;25\n");
        tableio::loadCsv(inst.engine, "diploma", "keszlet.DB", "Bsnr;Darab\nP1;3\nC1;5\n");
        StockKeepingWindow w(*inst.ctx);
        w.setMode(BookingMode::Withdrawal);
        w.show();
        QCOMPARE(w.windowTitle(), QString("Vodjenje stanja"));
        QCOMPARE(w.findChild<QStatusBar*>("StatusBar1")->currentMessage(), QString("Alkatrész levonás, hozzáadás"));
        QCOMPARE(inst.stockOf("P1"), 33);
        QCOMPARE(inst.stockOf("C1"), 2);

        auto* withdraw = w.findChild<QPushButton*>("BitBtnlevon");
        QVERIFY(withdraw && withdraw->isEnabled());
        QTest::mouseClick(withdraw, Qt::LeftButton);
        QCOMPARE(inst.stockOf("P1"), 8);
        QVERIFY(!withdraw->isEnabled());
        QVERIFY(w.findChild<QPushButton*>("Bitbtnhozzaad")->isEnabled());

        // Tblkeszlet2 follows the list choice of the window: one row by default, none under
        // "available" because 8 pieces do not cover 25, one again under "missing".
        View& list = inst.dm->view("Tblkeszlet2");
        QCOMPARE(list.recordCount(), 1);
        w.findChild<QRadioButton*>("RadioGroup1_1")->click(); // "Dostupno": 8 does not cover 25
        QCOMPARE(list.recordCount(), 0);
        w.findChild<QRadioButton*>("RadioGroup1_2")->click(); // "Nedostaje"
        QCOMPARE(list.recordCount(), 1);
        QVERIFY(inst.messages.shown().isEmpty());
    }

    // In receipt mode nothing is broken, C1 keeps its 5, and adding books the 25 ordered onto the
    // 3 on hand, giving 28.
    void receiptWindowLeavesCartonsAlone()
    {
        Installation inst;
        tableio::loadCsv(inst.engine, "diploma", "osszesit.db", "BSNR;Darab\nP1;25\n");
        tableio::loadCsv(inst.engine, "diploma", "keszlet.DB", "Bsnr;Darab\nP1;3\nC1;5\n");
        StockKeepingWindow w(*inst.ctx);
        w.setMode(BookingMode::Receipt);
        w.show();
        QCOMPARE(inst.stockOf("C1"), 5);
        QTest::mouseClick(w.findChild<QPushButton*>("Bitbtnhozzaad"), Qt::LeftButton);
        QCOMPARE(inst.stockOf("P1"), 28);
    }

    // The password hook is replaced by a lambda that records "title|prompt", answers with whatever
    // typed holds when it is called and reports the dialog as confirmed, so the test can change
    // the answer between triggers.
    void stockWindowGuardsCompleteDeletion()
    {
        Installation inst;
        tableio::loadCsv(inst.engine, "diploma", "keszlet.DB", "Bsnr;Darab\nP1;0\nC1;5\nZ9;0\n");
        StockWindow w(*inst.ctx);
        QStringList prompts;
        QString typed = "wrong";
        w.askPassword = [&](const QString& title, const QString& prompt, QString& answer) {
            prompts << title + "|" + prompt;
            answer = typed;
            return true;
        };
        w.show();
        QCOMPARE(w.windowTitle(), QString("Magacin"));
        QCOMPARE(w.findChild<QStatusBar*>("StatusBar1")->currentMessage(), QString("Raktár készlet megtekintése"));

        // With the wrong answer the complete deletion asks once, shows the error message and
        // leaves all three rows.
        w.findChild<QAction*>("Komplstanje1")->trigger();
        QCOMPARE(prompts, QStringList{"Jelszó megadása törléshez|Kérem adja meg a jelszót"});
        QCOMPARE(inst.messages.last(), QString("A jelszó hibás"));
        QCOMPARE(inst.dm->view("Tblkeszlet").recordCount(), 3);

        // the limit edits take digits only; "Manji od" 5 then deletes only the zero rows
        auto* below = w.findChild<QLineEdit*>("Emanji");
        below->setFocus();
        below->selectAll();
        // Typing "x5y" leaves "5", so the edit drops every character that is not a digit.
        QTest::keyClicks(below, "x5y");
        QCOMPARE(below->text(), QString("5"));
        w.findChild<QRadioButton*>("RadioGroup1_2")->click();
        // With "Manji od" 5 the deletion removes P1 at 0 but keeps C1 at exactly 5, so the limit
        // is strictly below.
        w.findChild<QAction*>("Nulastanje1")->trigger();
        QCOMPARE(inst.stockOf("P1"), -1);
        QCOMPARE(inst.stockOf("C1"), 5);

        // The lambda reads typed by reference, so this answer takes effect on the next trigger and
        // the complete deletion then removes C1 as well.
        typed = "raktar";
        w.findChild<QAction*>("Komplstanje1")->trigger();
        QCOMPARE(inst.stockOf("C1"), -1);
    }

    // Each list choice is rendered into the same PDF path, overwriting the previous file, and page
    // one must show that choice's title, every column caption, the page counter and the part's
    // article number. The inventory report over Tblkeszlet must print 1234 with a space as group
    // separator.
    void reportsPrintTheirTitlesAndColumns()
    {
        Installation inst;
        tableio::loadCsv(inst.engine, "diploma", "osszesit.db", "BSNR;Darab;Keszet\nP1;25;3\n");
        tableio::loadCsv(inst.engine, "diploma", "keszlet.DB", "Bsnr;Darab\nC1;1234\n");
        ViewRowSource list(inst.dm->view("Tblkeszlet2"));
        StockListReport kimutat;
        const QList<QPair<ListChoice, QString>> titles{{ListChoice::All, "Raktárkészlet"},
                                                       {ListChoice::Available, "Rendelkezésre álló készlet"},
                                                       {ListChoice::Missing, "Hiány"}};
        for (const auto& [choice, title] : titles) {
            kimutat.setTitleFor(choice);
            const QString pdf = inst.dir.filePath("kimutat.pdf");
            QVERIFY(ReportRenderer(kimutat.report(), list).writePdf(pdf));
            const QString text = pdfText(pdf).value(0);
            QVERIFY2(text.contains(title), qPrintable(text));
            for (const char* caption : {"Megnevezés", "Broj artikla", "k. u p.", "BSNR", "Rend. m.", "Stanje", "Lap: 1"})
                QVERIFY2(text.contains(QString::fromUtf8(caption)), caption);
            QVERIFY(text.contains("ART-P1"));
        }
        ViewRowSource stock(inst.dm->view("Tblkeszlet"));
        StockInventoryReport kezlet;
        const QString pdf = inst.dir.filePath("kezlet.pdf");
        QVERIFY(ReportRenderer(kezlet.report(), stock).writePdf(pdf));
        const QString text = pdfText(pdf).value(0);
        QVERIFY2(text.contains("Raktárkészlet") && text.contains("1 234") && text.contains("ART-C1"), qPrintable(text));
    }
};

QTEST_MAIN(StockWindowsTest)
#include "stockwindows_test.moc"
