// The summary window's print hooks wired to the summary printing.
#include "tests/app/summary/installedsummary.h"

#include "common/appcontext.h"
#include "conditions/basicsettings.h"
#include "summary/summaryreportwindows.h"
#include "summary/summarywindow.h"

#include <QApplication>

namespace dv::test {
namespace {

// Every printing hook is replaced by a lambda that records the call in shown as kind, report name
// and row count. This lets the cases check which reports run, in what order, without rendering
// anything.
class SummaryReportWiring : public InstalledSummary
{
protected:
    void SetUp() override
    {
        InstalledSummary::SetUp();
        addPart("A100", 10.5, 1, 1, 1.25, 1);
        // The order list holds A100 alone, so each TFrmqrosszesit entry records 1 row.
        setSummary("osszesit.db", {{"A100", 4}});
        settings = std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"), SettingsStore::OpenMode::Create);
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, locations.paths()});
        summary = std::make_unique<SummaryWindow>(*ctx);
        windows = std::make_unique<SummaryReportWindows>(*ctx, basic, nullptr);
        // Attaching routes the summary window's print actions to the same SummaryPrinting whose
        // hooks are replaced below.
        windows->attach(*summary);
        SummaryPrinting& p = windows->printing();
        p.print = [this](const ReportDefinition& d, const RowSource& rows) {
            shown << "print " + d.name + " " + QString::number(rows.rowCount());
            return true;
        };
        p.preview = [this](const ReportDefinition& d, const RowSource& rows) {
            shown << "preview " + d.name + " " + QString::number(rows.rowCount());
        };
        p.setupPrinter = [this](const ReportDefinition& d) {
            shown << "setup " + d.name;
            return true;
        };
        p.printDiscounts = [this] { shown << "print discounts"; };
        p.previewDiscounts = [this] { shown << "preview discounts"; };
    }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SummaryWindow> summary;
    std::unique_ptr<SummaryReportWindows> windows;
    BasicSettings basic;
    QStringList shown;
};

TEST_F(SummaryReportWiring, HooksReachTheReports)
{
    summary->printSummary(4);
    // Printing 4 previews the summary and then the discounts, without asking first.
    EXPECT_EQ(shown, QStringList({"preview TFrmqrosszesit 1", "preview discounts"}));

    shown.clear();
    basic.printLog = true;
    // The scripted "yes" answers the question about the discounts, the last message shown, so the
    // discounts are printed.
    messages.answer(true);
    summary->printSummary(3);
    // printLog adds TqrNaplo between the summary and the discounts; its 0 rows show that the log
    // file is still empty.
    EXPECT_EQ(shown, QStringList({"print TFrmqrosszesit 1", "print TqrNaplo 0", "print discounts"}));
    EXPECT_TRUE(messages.shown().last().contains("Nyomtatja az engedményeket is?"));

    shown.clear();
    summary->previewLog();
    summary->printerSetup();
    windows->printFromMainWindow(1);
    // printerSetup runs setup for the summary report. So does printing from the main window, which
    // then prints that report.
    EXPECT_EQ(shown, QStringList({"preview TqrNaplo 0", "setup TFrmqrosszesit", "setup TFrmqrosszesit",
                                  "print TFrmqrosszesit 1"}));
}

TEST_F(SummaryReportWiring, CancelledNotesPrintNothing)
{
    basic.askCustomer = true;
    // run is replaced so the notes dialog is rejected without being shown, just as a user's cancel
    // would be.
    windows->notes().run = [](NotesDialog&) { return int(QDialog::Rejected); };
    const qsizetype before = messages.shown().size();
    summary->printSummary(3);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(windows->notes().cancelled());
    // A cancel must leave no print and no message behind.
    EXPECT_EQ(messages.shown().size(), before);
}

TEST_F(SummaryReportWiring, NumbersTakeTheStoredDecimalSeparator)
{
    // the start reads the settings into the basic settings, whose separator every grid and print shows
    settings->writeText("separator", ".");
    // The stored text reaches the report only through basic.load. withPoint is built afterwards
    // and reads the point.
    basic.load(*settings);
    SummaryReportWindows withPoint(*ctx, basic, nullptr);
    EXPECT_EQ(withPoint.printing().report().definition().separator(), u'.');
    EXPECT_EQ(withPoint.printing().report().definition().element("qver")->text, "Verzió: 26.12.1");
    settings->writeText("separator", ",");
    basic.load(*settings);
    // The same SummaryReportWindows follows the reloaded separator without a rebuild, so the
    // definition reads basic whenever it is asked.
    EXPECT_EQ(withPoint.printing().report().definition().separator(), u',');
}

} // namespace
} // namespace dv::test

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
