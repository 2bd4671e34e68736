/*
 * Opens the report preview, print and printer-setup dialogs in a GUI application and closes each
 * modal dialog from a timer. A row source that counts its reads shows whether anything was
 * rendered, and an in-memory printer choice store shows whether a printer name was written. Each
 * test pre-stores "Office" for the report "summary" so that an overwrite would be visible.
 */
#include "report/reportdialogs.h"

#include "report/memoryrowsource.h"
#include "report/printerchoicestore.h"
#include "report/reportdefinition.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace dv;

// Creates the application only once per process. The offscreen platform is forced only when none
// is set, so a display can still be chosen from outside.
void ensureApplication()
{
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps references to them for its whole
    // lifetime. The application is never deleted and lives until the process ends.
    static int argc = 1;
    static char name[] = "dv_report_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Counts how often the report read its rows, to tell whether anything was rendered.
class CountingSource : public MemoryRowSource
{
public:
    CountingSource() : MemoryRowSource({QStringLiteral("BSNR")})
    {
        for (int i = 0; i < 5; ++i)
            addRow({QStringLiteral("B-%1").arg(i)});
    }
    // Every cell lookup goes through here, so reads greater than 0 means the report was rendered.
    // reads is mutable because value() is const.
    QVariant value(int row, const QString& field) const override
    {
        ++reads;
        return MemoryRowSource::value(row, field);
    }
    mutable int reads = 0;
};

class MemoryChoices : public PrinterChoiceStore
{
public:
    QString printerName(const QString& report) const override { return names.value(report); }
    void setPrinterName(const QString& report, const QString& printer) override { names[report] = printer; }
    QHash<QString, QString> names;
};

// Closes the modal dialog that the next call opens, answering it with `result`.
void answerNextDialog(int result)
{
    // The single-shot fires 200 ms later inside the event loop of the modal dialog that the next
    // call opens. If no modal dialog is active at that moment, it does nothing.
    QTimer::singleShot(200, [result] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->done(result);
    });
}

class ReportDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        report.name = QStringLiteral("summary");
        report.detail().addField({0, 0, 40, 5}, QStringLiteral("BSNR"));
        choices.names[QStringLiteral("summary")] = QStringLiteral("Office");
    }
    ReportDefinition report;
    CountingSource source;
    MemoryChoices choices;
};

TEST_F(ReportDialogsTest, PreviewRendersTheReport)
{
    // The preview is closed with Rejected, yet it must already have read rows and must leave the
    // stored printer choice alone.
    answerNextDialog(QDialog::Rejected);
    ReportDialogs::preview(report, source, &choices);
    EXPECT_GT(source.reads, 0);
    EXPECT_EQ(choices.names.value(QStringLiteral("summary")), QStringLiteral("Office"));
}

TEST_F(ReportDialogsTest, CancelledPrintDialogPrintsNothingAndRemembersNothing)
{
    // A cancelled print dialog returns false, reads no row and keeps "Office". The printer setup
    // is checked the same way.
    answerNextDialog(QDialog::Rejected);
    EXPECT_FALSE(ReportDialogs::print(report, source, &choices));
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(choices.names.value(QStringLiteral("summary")), QStringLiteral("Office"));

    answerNextDialog(QDialog::Rejected);
    EXPECT_FALSE(ReportDialogs::setupPrinter(report, &choices));
    EXPECT_EQ(choices.names.value(QStringLiteral("summary")), QStringLiteral("Office"));
}

} // namespace
