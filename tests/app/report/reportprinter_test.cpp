/*
 * Checks that ReportPrinter::prepare keeps the printer's own name when the remembered printer is
 * missing from the list of available printers, and that it still sets full-page A4 portrait paper.
 * It also checks that remember stores nothing when the output goes to a PDF file.
 */
#include "report/reportprinter.h"

#include "report/printerchoicestore.h"
#include "report/reportdefinition.h"
#include "tests/app/report/reporttestsupport.h"

#include <QHash>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using namespace dv;

class MemoryChoices : public PrinterChoiceStore
{
public:
    QString printerName(const QString& report) const override { return names.value(report); }
    void setPrinterName(const QString& report, const QString& printer) override { names[report] = printer; }
    QHash<QString, QString> names;
};

TEST(ReportPrinterTest, PreparesThePaperAndIgnoresAPrinterThatIsGone)
{
    test::ensureGuiApplication();
    ReportDefinition report;
    report.name = QStringLiteral("summary");
    MemoryChoices choices;
    choices.names[QStringLiteral("summary")] = QStringLiteral("Removed-Laser");

    QPrinter printer;
    const QString before = printer.printerName();
    // The last argument lists the available printers. "Removed-Laser" is not among them, so the
    // name found before the call must stay.
    ReportPrinter::prepare(printer, report, &choices, {QStringLiteral("Office")});
    EXPECT_EQ(printer.printerName(), before);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

    // Output to a file is no printer choice worth remembering.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // With PdfFormat set, the stored "Removed-Laser" must survive the call.
    ReportPrinter::remember(printer, report, &choices);
    EXPECT_EQ(choices.names.value(QStringLiteral("summary")), QStringLiteral("Removed-Laser"));
}

} // namespace
