/*
 * Test helpers for the report tests: they start a headless GUI application, read a PDF back
 * through the external `pdftotext` tool, and build a sample parts report with matching rows.
 * `pdfPages` returns per-page layout text. `pdfWords` parses the tool's XML output into word boxes
 * grouped by page. `buildPartsReport` and `fillParts` fill a caller's `ReportDefinition` and
 * `MemoryRowSource`, so a test can render rows of a known shape.
 */
#include "tests/app/report/reporttestsupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace dv::test {

void ensureGuiApplication()
{
    // An existing application is reused, so repeated calls create at most one.
    if (QGuiApplication::instance()) return;
    // The offscreen platform is set only when the variable is unset, so a platform chosen by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for its whole
    // life, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "dv_report_tests";
    static char* argv[] = {name, nullptr};
    // The application is never deleted and lasts until the test program exits.
    new QGuiApplication(argc, argv);
}

QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A process that fails to start, runs past 30 seconds or exits non-zero yields an empty list,
    // the same result as a PDF with no pages.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    // pdftotext ends every page with a form feed, so "A\fB\f" splits into ["A", "B", ""], and the
    // next line drops the empty tail.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QList<QList<PdfWord>> pdfWords(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QList<QList<PdfWord>> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        // This returns false on end elements and at the end of input, and the loop skips those
        // cases.
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(QList<PdfWord>());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const auto a = xml.attributes();
            PdfWord w;
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            // The text is read after the attributes because reading it moves the reader past the
            // element.
            w.text = xml.readElementText();
            pages.last().append(w);
        }
    }
    return pages;
}

QStringList partsFields()
{
    return {QStringLiteral("Nev"), QStringLiteral("BSNR"), QStringLiteral("Darab"), QStringLiteral("ar"),
            QStringLiteral("ar2")};
}

void fillParts(MemoryRowSource& source, int rows)
{
    for (int n = 1; n <= rows; ++n) {
        // For n = 4 this gives ar 5.0, ar2 1300 and Darab 4 % 7 + 1 = 5, so Darab always stays
        // within 1 to 7.
        const double ar = 1.25 * n;
        source.addRow(
            {QStringLiteral("Part %1").arg(n), QStringLiteral("B-%1").arg(n), n % 7 + 1, ar, ar * 260});
    }
}

void buildPartsReport(ReportDefinition& report)
{
    report.name = QStringLiteral("parts");
    report.documentTitle = QStringLiteral("Parts");
    report.decimalSeparator = u',';

    ReportBand& header = report.pageHeader();
    header.height = 12;
    header.addText({0, 0, 80, 8}, QStringLiteral("Lista delova")).font.setPointSize(14);
    header.addText({0, 7, 80, 5}, QStringLiteral("Kupac: Győri Ablakgyártó Kft."));

    ReportBand& title = report.title();
    title.height = 7;
    title.addText({0, 0, 60, 6}, QStringLiteral("Kurs: 260"));

    ReportBand& columns = report.columnHeader();
    columns.height = 6;
    columns.lineBelow = true;
    columns.addText({10, 0, 70, 6}, QStringLiteral("Naziv"));
    columns.addText({82, 0, 30, 6}, QStringLiteral("BSNR"));
    columns.addText({114, 0, 16, 6}, QStringLiteral("Komad"), Qt::AlignRight);
    columns.addText({132, 0, 22, 6}, QStringLiteral("Cena (€)"), Qt::AlignRight);
    columns.addText({156, 0, 28, 6}, QStringLiteral("Cena (Din)"), Qt::AlignRight);

    ReportBand& detail = report.detail();
    detail.height = 5;
    detail.addLineNumber({0, 0, 8, 5});
    detail.addField({10, 0, 70, 5}, QStringLiteral("nev"));
    detail.addField({82, 0, 30, 5}, QStringLiteral("BSNR"));
    detail.addField({114, 0, 16, 5}, QStringLiteral("Darab"), QStringLiteral("### ###"), Qt::AlignRight);
    detail.addField({132, 0, 22, 5}, QStringLiteral("ar"), QStringLiteral("### ##0.00"), Qt::AlignRight);
    detail.addField({156, 0, 28, 5}, QStringLiteral("ar2"), QStringLiteral("# ### ###.00"), Qt::AlignRight);

    // The summary elements below refer to these sums by their names, "ar" and "ar2".
    report.addSum(QStringLiteral("ar"), QStringLiteral("ar"));
    report.addSum(QStringLiteral("ar2"), QStringLiteral("ar2"));
    ReportBand& summary = report.summary();
    summary.height = 8;
    summary.lineAbove = true;
    summary.addText({82, 1, 30, 6}, QStringLiteral("Ukupno:")).font.setBold(true);
    summary.addSum({124, 1, 30, 6}, QStringLiteral("ar"), QStringLiteral("## ### ###.00")).name =
        QStringLiteral("sumAr");
    summary.addSum({156, 1, 28, 6}, QStringLiteral("ar2"), QStringLiteral("## ### ###")).name =
        QStringLiteral("sumAr2");
    // The child band holds the note printed below the summary, and word wrap lets its text run
    // onto more lines.
    ReportBand& note = summary.child();
    note.height = 6;
    ReportElement& memo =
        note.addText({0, 0, 180, 6}, QStringLiteral("Napomena: isporuka u roku od 5 dana."));
    memo.name = QStringLiteral("qmemo");
    memo.wordWrap = true;

    ReportBand& footer = report.pageFooter();
    footer.height = 8;
    footer.lineAbove = true;
    footer.addText({0, 1, 120, 6}, QStringLiteral("Daverev 26.12.1"));
    // %1 is filled with the current page number and %2 with the page count.
    footer.addPageNumber({130, 1, 54, 6}, QStringLiteral("Lap: %1 / %2"));
}

} // namespace dv::test
