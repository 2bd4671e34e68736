// The summary and log reports rendered to PDF and read back as text.
#include "data/engine/displayformat.h"
#include "tests/app/summary/installedsummary.h"

#include "conditions/basicsettings.h"
#include "data/engine/formatfloat.h"
#include "report/reportrenderer.h"
#include "summary/summaryprinting.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace dv::test {
namespace {

// Every print and preview is routed to a fresh PDF in the temporary folder. Its path is appended
// to pdfs, so text() always reads back the output of the latest call.
class SummaryReports : public InstalledSummary
{
protected:
    void SetUp() override
    {
        InstalledSummary::SetUp();
        // the settings keep a point as the decimal separator: the prints show it, as the grids
        setDecimalSeparator(u'.');
        // text() starts pdftotext by its full path, so without it no case can check anything and
        // each one is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        // A100 carries 1.25 as its weight, which the weight column test multiplies by the order
        // quantity 4 to get 5.000. B200 appears only in the partial list.
        addPart("A100", 10.5, 1, 1, 1.25, 1);
        addPart("B200", 2.0, 10, 10, 0.5, 1);
        // The partial list holds two parts and the order list only A100, so the prints of the two
        // lists can be told apart by B200.
        setSummary("reszosszesit.db", {{"A100", 2}, {"B200", 3}});
        setSummary("osszesit.db", {{"A100", 4}});
        // basic is changed after this construction in WeightColumnFromTheMainWindow and still
        // takes effect, so settings changes between prints need no rebuild.
        printing = std::make_unique<SummaryPrinting>(*dm, messages, basic);
        // Preview and print share one lambda, so the output cannot tell them apart; only askHead
        // counts show which one ran. Files are named out0.pdf, out1.pdf and so on from the count
        // so far, so earlier PDFs are never overwritten.
        printing->preview = printing->print = [this](const ReportDefinition& d, const RowSource& rows) {
            const QString path = dir.filePath(QStringLiteral("out%1.pdf").arg(pdfs.size()));
            // A failed write is recorded as a test failure, but the path is still appended, so
            // text() then reads an unreadable file and returns little or nothing.
            EXPECT_TRUE(ReportRenderer(d, rows).writePdf(path));
            pdfs << path;
            // DV_KEEP_PDF=folder keeps the PDFs to look at
            if (qEnvironmentVariableIsSet("DV_KEEP_PDF"))
                QFile::copy(path, qEnvironmentVariable("DV_KEEP_PDF") + "/" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                      QString::number(pdfs.size()) + ".pdf");
            // Reporting success lets the printing go on as after a real print.
            return true;
        };
    }

    // Text of one page (0 = all) of the last PDF.
    QString text(int page = 0)
    {
        // With no PDF yet, the empty text makes every contains check fail instead of starting
        // pdftotext without an input file.
        if (pdfs.isEmpty())
            return {};
        // The -layout flag keeps each row's columns on one line, separated by spaces, which the
        // \s+ patterns of the long order case rely on.
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << "-f" << QString::number(page) << "-l" << QString::number(page);
        QProcess p;
        // The "-" output argument makes pdftotext write to standard output, which is read back
        // after it exits.
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), args << pdfs.last() << "-");
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The description is fixed at 1200 × 1400 mm, 2 pieces, with the captions the prints show.
    // Only the type and material vary, which lets the material text cases compare them.
    static WindowDescription window(int type = 1, int material = 0)
    {
        WindowDescription w;
        w.type = type;
        w.typeName = QStringLiteral("Jednokrilni prozor");
        w.material = material;
        w.width = 1200;
        w.height = 1400;
        w.quantity = 2;
        w.hingeCaption = QStringLiteral("Normal");
        w.materialCaption = QStringLiteral("PVC");
        w.colourCaption = QStringLiteral("Bela");
        w.directionCaption = QStringLiteral("Levo");
        return w;
    }

    BasicSettings basic;
    std::unique_ptr<SummaryPrinting> printing;
    QStringList pdfs;
};

TEST_F(SummaryReports, PartialOfAnExplodedWindowCarriesItsDescriptionUntilZbir)
{
    QImage picture(120, 150, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // The grey 120 × 150 image is handed in as the window's picture; the check that follows
    // concerns the logo element, not this picture.
    printing->fromSummaryWindow(2, window(), {}, picture);
    QString t = text();
    EXPECT_TRUE(t.contains("Jednokrilni prozor, Normal")) << t.toStdString();
    const ReportElement* logo = printing->report().definition().element("QRImage1");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->picture.isNull()); // the company logo is on every printed summary
    EXPECT_TRUE(t.contains("1200 x 1400 mm"));
    EXPECT_TRUE(t.contains("PVC - Rehau 730"));
    EXPECT_TRUE(t.contains("2 kolicina"));
    EXPECT_TRUE(t.contains("A100"));

    // after "&Zbir" the description is no longer available
    printing->fromSummaryWindow(2, std::nullopt);
    t = text();
    EXPECT_FALSE(t.contains("Jednokrilni"));
    EXPECT_FALSE(t.contains("kolicina"));
    EXPECT_TRUE(t.contains("A100"));

    // the order summary never carries it
    printing->fromSummaryWindow(4, window());
    EXPECT_FALSE(text().contains("Jednokrilni"));
}

TEST_F(SummaryReports, MaterialTextByTypeAndConversion)
{
    // Types 24 and 3, and material 2, all give plain "PVC" even without a conversion. With type 1
    // and material 0, a conversion name is appended after " - ".
    EXPECT_EQ(SummaryReport::describe(window(24), {}).anyag, "PVC");
    EXPECT_EQ(SummaryReport::describe(window(3), {}).anyag, "PVC");
    EXPECT_EQ(SummaryReport::describe(window(1, 2), {}).anyag, "PVC");
    EXPECT_EQ(SummaryReport::describe(window(1), "Aluplast 4000").anyag, "PVC - Aluplast 4000");
    WindowDescription w = window();
    // With rabEnabled, the value 50 joins the size as a third dimension.
    w.rabEnabled = true;
    w.rab = 50;
    w.hingeEnabled = false;
    EXPECT_EQ(SummaryReport::describe(w, {}).szel, "1200 x 1400 x 50 mm");
    EXPECT_EQ(SummaryReport::describe(w, {}).tipus, "Jednokrilni prozor");
}

TEST_F(SummaryReports, WeightColumnFromTheMainWindow)
{
    // priceColumn 1 replaces the price column with a weight column. The heading differs by origin:
    // "Gew.(Kg)" from the main window and "Tez.(Kg)" from the summary window.
    basic.priceColumn = 1;
    printing->fromMainWindow(2);
    const QString t = text();
    EXPECT_TRUE(t.contains("Gew.(Kg)")) << t.toStdString();
    EXPECT_TRUE(t.contains("5.000")) << t.toStdString(); // 4 x 1.25 kg
    EXPECT_FALSE(t.contains("Cena/St"));

    printing->fromSummaryWindow(4, std::nullopt);
    EXPECT_TRUE(text().contains("Tez.(Kg)"));
    // Setting it back to 0 brings the price column back on the next print, without rebuilding
    // printing.
    basic.priceColumn = 0;
    printing->fromSummaryWindow(4, std::nullopt);
    EXPECT_TRUE(text().contains("Cena/St(€)"));
}

// The local currency's format reaches the line price `ar2` of the print: whole units for a large rate.
TEST_F(SummaryReports, LocalPriceFollowsTheLocalCurrencyFormat)
{
    View& order = dm->view(QStringLiteral("tblkigyujt"));
    // The view may already be open from the fixture's setup, and it is only opened when it is not.
    if (!order.isOpen()) order.open();
    order.first();
    // The order list holds A100 alone, so the first row's ar2 is the value whose printed form is
    // compared.
    const double ar2 = order.field(QStringLiteral("ar2")).asFloat();
    ASSERT_GT(ar2, 0);
    const QString designed = formatFloat(QStringLiteral("# ### ###.00"), ar2);
    const QString whole = formatFloat(QStringLiteral("### ###"), ar2);
    // If both masks rendered the value alike, the checks below could not show which format was
    // used.
    ASSERT_NE(designed, whole);

    printing->fromSummaryWindow(4, std::nullopt);
    EXPECT_TRUE(text().contains(designed)) << text().toStdString();
    // The report keeps this format, so the second print uses it instead of the designed mask.
    printing->report().setLocalCurrencyFormat(BasicSettings::localCurrencyFormat(117.5));
    printing->fromSummaryWindow(4, std::nullopt);
    const QString t = text();
    EXPECT_FALSE(t.contains(designed)) << t.toStdString();
    EXPECT_TRUE(t.contains(whole)) << t.toStdString();
}

TEST_F(SummaryReports, ConditionCaptionsPrintWithoutValues)
{
    // The distinct values 37 and 41 let the checks below prove that the condition values are left
    // off the print.
    exec("tarolo.DB", "UPDATE $T SET ORV = 37, MOVA = 41");
    printing->fromSummaryWindow(4, std::nullopt);
    const QString t = text();
    EXPECT_TRUE(t.contains("Rabatt:"));
    for (const char* caption : {"ORV okov", "MOVA okov", "Kvake", "Sarke", "Ostalo"})
        EXPECT_TRUE(QRegularExpression(QString(caption) + "\\s+%").match(t).hasMatch()) << caption;
    EXPECT_FALSE(t.contains("37"));
    EXPECT_FALSE(t.contains("41"));
}

TEST_F(SummaryReports, CustomerHeadOnlyWhenAskedAndNotCancelled)
{
    int asked = 0;
    std::optional<PrintHead> answer = PrintHead{"Kovacs Kft", "Ponuda", {"Isporuka petkom"}, "R-77"};
    printing->askHead = [&] {
        ++asked;
        return answer;
    };
    // The scripted "no" answers the question the print asks next, so only the head behaviour is
    // under test.
    messages.answer(false);
    printing->fromSummaryWindow(3, std::nullopt);
    // askCustomer is off here, so askHead is never called, and no customer text reaches the PDF.
    EXPECT_EQ(asked, 0);
    QString t = text();
    EXPECT_FALSE(t.contains("Kovacs"));
    EXPECT_FALSE(t.contains("R-77"));

    basic.askCustomer = true;
    messages.answer(false);
    printing->fromSummaryWindow(1, window());
    EXPECT_TRUE(text().contains("Jednokrilni prozor"));
    messages.answer(false);
    printing->fromSummaryWindow(3, std::nullopt);
    t = text();
    // Both calls made with askCustomer on asked exactly once each: the partial print with a window
    // and the order print.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(t.contains("Kovacs Kft"));
    EXPECT_TRUE(t.contains("Ponuda"));
    EXPECT_TRUE(t.contains("R-77"));
    EXPECT_TRUE(t.contains("Isporuka petkom"));

    // a preview never asks
    printing->fromSummaryWindow(4, std::nullopt);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(text().contains("Kovacs"));

    // cancelled: nothing prints and nothing more is asked
    answer.reset();
    // Both counts are taken before the call, so the checks prove that a cancel writes no PDF and
    // shows no message.
    const qsizetype before = pdfs.size(), shown = messages.shown().size();
    printing->fromSummaryWindow(1, std::nullopt);
    EXPECT_EQ(pdfs.size(), before);
    EXPECT_EQ(messages.shown().size(), shown);
}

TEST_F(SummaryReports, LongOrderSpansPagesWithSumsOnTheLast)
{
    QMap<QString, qint64> order;
    // The part numbers P000 to P119 are zero-padded to three digits, so name order and number
    // order agree; each part is ordered once.
    for (int i = 0; i < 120; ++i) {
        const QString part = QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0'));
        addPart(part, 1.0, 1, 1, 0.1, 1);
        order.insert(part, 1);
    }
    setSummary("osszesit.db", order);
    printing->fromSummaryWindow(4, std::nullopt);
    const QString all = text();
    // pdftotext ends each page with a form feed, so the count of '\f' equals the page count.
    const qsizetype pages = all.count(u'\f');
    ASSERT_GE(pages, 3) << all.toStdString();
    for (int p = 1; p <= pages; ++p) {
        const QString t = text(int(p));
        EXPECT_TRUE(t.contains(QStringLiteral("Lap: %1").arg(p))) << p;
        EXPECT_TRUE(t.contains("Naziv")) << p;
        // "Rabatt:" appears on the last page only, while the page number and the "Naziv" heading
        // repeat on every page.
        EXPECT_EQ(t.contains("Rabatt:"), p == pages) << p;
    }
    // The sum line holds 12 Kg, which is 120 × 0.1, then the 120 pieces, then the local total, and
    // it ends the line.
    EXPECT_TRUE(text(int(pages)).contains(QRegularExpression("12 Kg\\s+120\\s+31 200\\n"))) << text(int(pages)).toStdString();
    // The \b anchor keeps a longer number, such as 1120, from matching the 120th row's number.
    EXPECT_TRUE(all.contains(QRegularExpression("\\b120\\s+S\\s+1\\s+P119"))) << all.toStdString();
}

TEST_F(SummaryReports, LogReportListsTheLog)
{
    exec("naplo.db", "INSERT INTO $T (Tpus, Szel, Mag, Darab, Anyag, Pant, Szin, Profil, Rzar) "
                     "VALUES ('Balkonska vrata', 900, 2100, 3, 'PVC', 'Desno', 'Bela', 'Rehau', 'Da')");
    // The log print renders the row just inserted, and page 1 of the output is checked.
    printing->previewLog();
    const QString t = text();
    EXPECT_TRUE(t.contains("Garnitura pozicije specifikacije"));
    EXPECT_TRUE(t.contains("Strana sarke"));
    EXPECT_TRUE(t.contains("Balkonska vrata"));
    EXPECT_TRUE(t.contains("2100"));
    EXPECT_TRUE(t.contains("Page 1"));
}

} // namespace
} // namespace dv::test

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display, and the PDF renderer
    // needs that application object in order to draw.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
