/*
 * Renders the module and set reports to PDF and checks their text as pdftotext extracts it. The
 * rows come from MasterPrint, which reads them from the data module. Each test builds its rows,
 * renders them with a fixed or default date, and searches the extracted text for headers, codes
 * and labels.
 */
#include "masterdata/maintenance.h"
#include "tests/app/masterdata/masterdatatestbase.h"
#include "masterdata/masterprint.h"
#include "report/reportrenderer.h"
#include "masterdata/fittingsetreport.h"
#include "masterdata/modulereport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSet>

using namespace dv;

namespace {

// Creates one QGuiApplication for the process if none exists yet, so rendering runs with a gui
// application present. argc and argv are static because Qt keeps references to them for the
// application's lifetime.
void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "masterdata_test";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

class MasterPrintTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        MasterDataTest::SetUp();
    }
    QString pdfText(const ReportDefinition& def, const RowSource& rows)
    {
        const QString pdf = dir.filePath("out.pdf");
        QString error;
        EXPECT_TRUE(ReportRenderer(def, rows).writePdf(pdf, &error)) << error.toStdString();
        QProcess p;
        // -layout keeps the page layout and - sends the text to standard output, which is read
        // back after waiting up to 30 seconds.
        p.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(MasterPrintTest, ModulePrintWithoutSelectionHasAHeaderPerModule)
{
    auto rows = MasterPrint::moduleRows(*dm, false, 0);
    QSet<QString> modules;
    for (int r = 0; r < rows->rowCount(); ++r)
        modules.insert(rows->value(r, "Modulkod").toString());
    ASSERT_GT(modules.size(), 1);
    const QString text = pdfText(ModuleReport(QDate(2026, 12, 16)), *rows);
    // One module-code header is expected per distinct Modulkod among the rows.
    EXPECT_EQ(text.count("Modulkód:"), modules.size());
    EXPECT_TRUE(text.contains("Modul- alkatrészek"));
    EXPECT_TRUE(text.contains("2026.12.16"));
    // the view follows the current entry again
    EXPECT_TRUE(dm->view("Tblmodulkarb").master() != nullptr);
}

TEST_F(MasterPrintTest, ModulePrintWithSelectionPrintsTheCurrentModule)
{
    View& tar = open("Tbltarol");
    tar.edit();
    // Moves the current entry to module 2100015, which the selected print then uses, giving its 5
    // rows.
    tar.setValue("Modulkod", "2100015");
    tar.post();
    auto rows = MasterPrint::moduleRows(*dm, true, 3);
    ASSERT_EQ(rows->rowCount(), 5);
    const QString text = pdfText(ModuleReport(), *rows);
    EXPECT_EQ(text.count("Modulkód:"), 1);
    EXPECT_TRUE(text.contains("2100015"));
}

TEST_F(MasterPrintTest, SetPrintShowsTheChosenSetWithItsLabels)
{
    addSetRow(2212, "0000002", 1, 2, 5);
    addSetRow(2212, "0000008", 0, 1, 1);
    addSetRow(12, "0200003");
    const int code = Maintenance::setCode(12, 2, 2);
    auto rows = MasterPrint::setRows(*dm, code);
    ASSERT_EQ(rows->rowCount(), 2);
    // Fetching the set rows leaves Tbltarol on the set's code, 2212 for these inputs.
    EXPECT_EQ(dm->view("Tbltarol").value("Vezkod").toInt(), 2212);
    const QString text = pdfText(FittingSetReport("Nyíló ablak", "LM", "Rejtett"), *rows);
    EXPECT_TRUE(text.contains("2212"));
    EXPECT_TRUE(text.contains("LM"));
    EXPECT_TRUE(text.contains("Rejtett"));
    EXPECT_TRUE(text.contains("Modul neve"));
    EXPECT_TRUE(text.contains("0000008"));
    EXPECT_FALSE(text.contains("0200003"));
}

TEST_F(MasterPrintTest, EmptySetStillPrintsHeaderLegendAndFooter)
{
    // No set has code 9999, so the report renders with no rows.
    auto rows = MasterPrint::setRows(*dm, 9999);
    ASSERT_EQ(rows->rowCount(), 0);
    const QString text = pdfText(FittingSetReport("x", "Fa", "Normál", QDate(2026, 1, 2)), *rows);
    EXPECT_TRUE(text.contains("Garnitra modulok"));
    EXPECT_TRUE(text.contains("Méretkódok:"));
    EXPECT_TRUE(text.contains("RAB/íves"));
    EXPECT_TRUE(text.contains("1 lap"));
    EXPECT_TRUE(text.contains("2026.01.02"));
    EXPECT_FALSE(text.contains("Modul neve"));
}

} // namespace
