/*
 * Renders report definitions to a PDF in a temporary directory and reads it back, either as the
 * text of each page or as positioned words. The tests check page numbering, sums on the last page,
 * group bands, per-row visibility, ligature-free text and the wrapping of long names. One test
 * skips the PDF and paints a laid-out page onto an image, then samples its pixels. SetUp makes
 * sure a GUI application exists before any renderer is built.
 */
#include "report/reportrenderer.h"

#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"
#include "tests/app/report/reporttestsupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace dv;

class ReportRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureGuiApplication();
        ASSERT_TRUE(dir.isValid());
    }

    // Writes report.pdf, overwriting it on each call, and returns one string per page.
    QStringList render(const ReportDefinition& report, const RowSource& source)
    {
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QString error;
        // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
        // value. On failure it still prints the renderer's error.
        EXPECT_TRUE(ReportRenderer(report, source).writePdf(path, &error)) << error.toStdString();
        return test::pdfPages(path);
    }

    QTemporaryDir dir;
};

// Counts occurrences of a substring in the text.
int count(const QString& text, const QString& what)
{
    return int(text.count(what));
}

TEST_F(ReportRendererTest, LongListSpansPagesWithPageNumbersAndSumsOnTheLastPage)
{
    ReportDefinition report;
    test::buildPartsReport(report);
    MemoryRowSource rows(test::partsFields());
    test::fillParts(rows, 120);

    const QStringList pages = render(report, rows);
    // 120 rows need at least three pages, so first, middle and last pages are all checked.
    ASSERT_GE(pages.size(), 3);
    const int n = int(pages.size());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& page = pages[i];
        // Each page shows "Lap: i / n" exactly once. The "Kurs: 260" line appears only on the
        // first page, while "Ukupno:" and "Napomena:" appear only on the last.
        EXPECT_EQ(count(page, QStringLiteral("Lap: %1 / %2").arg(i + 1).arg(n)), 1);
        EXPECT_EQ(count(page, QStringLiteral("Lista delova")), 1);
        EXPECT_EQ(count(page, QStringLiteral("Naziv")), 1);
        EXPECT_EQ(count(page, QStringLiteral("Kurs: 260")), i == 0 ? 1 : 0);
        EXPECT_EQ(count(page, QStringLiteral("Ukupno:")), i == n - 1 ? 1 : 0);
        EXPECT_EQ(count(page, QStringLiteral("Napomena:")), i == n - 1 ? 1 : 0);
    }
    // Sums: 1.25 * (1 + ... + 120) = 9075 and 260 times that.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("9 075,00")));
    // 9075 × 260 = 2 359 500. Thousands are grouped with spaces and the decimals follow a comma.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("2 359 500")));

    // Every position once, in order, with its line number, across the pages.
    const QString all = pages.join(QString());
    // Matches the line number, "Part n" and "B-n" at the start of each line. Both numbers must
    // equal a counter running across all pages, and the counter ends at 121 after 120 matches.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\s+Part (\\d+)\\s+B-(\\d+)"),
                                         QRegularExpression::MultilineOption);
    int expected = 1;
    for (auto it = line.globalMatch(all); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1).toInt(), expected);
        EXPECT_EQ(m.captured(2).toInt(), expected);
        ++expected;
    }
    EXPECT_EQ(expected, 121);
    // Numbers come out right-aligned: on each page the price column ends in the same place on every line.
    // The first amount of a detail line (a word "d,dd" right of its "B-n") is the price.
    static const QRegularExpression amount(QStringLiteral("^\\d+,\\d\\d$"));
    // Words are read per page with their boxes, so there must be one word list for each text page.
    const auto words = test::pdfWords(dir.filePath(QStringLiteral("report.pdf")));
    ASSERT_EQ(words.size(), n);
    int prices = 0;
    for (const auto& page : words) {
        QList<double> ends;
        for (qsizetype i = 0; i < page.size(); ++i) {
            // From each "B-n" word, it scans the following words on the same line (yMin within
            // 1.0) and takes the first "d,dd" as the price. The price's right edge must match the
            // first one on the page within 0.5.
            if (!page[i].text.startsWith(QLatin1String("B-"))) continue;
            for (qsizetype j = i + 1; j < page.size() && qAbs(page[j].yMin - page[i].yMin) < 1.0; ++j)
                if (amount.match(page[j].text).hasMatch()) {
                    ends.append(page[j].xMax);
                    break;
                }
        }
        ASSERT_FALSE(ends.isEmpty());
        prices += int(ends.size());
        for (double end : ends) EXPECT_NEAR(end, ends.first(), 0.5);
    }
    // 120 prices in total proves that every detail row had a price found on its line.
    EXPECT_EQ(prices, 120);
}

// A long print tells its progress: the page count once laid out, then each page as it is painted.
TEST_F(ReportRendererTest, ProgressCountsThePagesUpToTheLast)
{
    ReportDefinition report;
    test::buildPartsReport(report);
    MemoryRowSource rows(test::partsFields());
    test::fillParts(rows, 120);
    ReportRenderer renderer(report, rows);
    QList<QPair<int, int>> told;
    // Records every progress call. pages + 1 calls are expected: (0, pages) after layout, then (1,
    // pages) up to (pages, pages).
    renderer.setProgress([&](int done, int pages) { told.append({done, pages}); });
    ASSERT_TRUE(renderer.writePdf(dir.filePath(QStringLiteral("progress.pdf"))));
    const int pages = int(test::pdfPages(dir.filePath(QStringLiteral("progress.pdf"))).size());
    ASSERT_GE(pages, 3);
    ASSERT_EQ(told.size(), pages + 1);
    for (int i = 0; i <= pages; ++i)
        EXPECT_EQ(told[i], qMakePair(i, pages));
}

TEST_F(ReportRendererTest, EmptyReportPrintsHeadersSummaryAndFooter)
{
    ReportDefinition report;
    test::buildPartsReport(report);
    // The "0.00" mask makes the empty sum print as "0,00".
    report.element(QStringLiteral("sumAr"))->mask = QStringLiteral("0.00");
    MemoryRowSource rows(test::partsFields());

    const QStringList pages = render(report, rows);
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"Lista delova", "Kupac: Győri Ablakgyártó Kft.", "Kurs: 260", "Naziv",
                             "Cena (Din)", "Ukupno:", "0,00", "Napomena:", "Lap: 1 / 1"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
}

TEST_F(ReportRendererTest, GroupHeadersAndFootersFollowKeyChanges)
{
    ReportDefinition report;
    // The comma is used as the decimal separator in the printed numbers.
    report.decimalSeparator = u',';
    ReportBand& header = report.addGroup(QStringLiteral("Modulkod"));
    header.height = 6;
    header.addExpression({0, 0, 100, 6}, [](const ReportContext& c) {
        return QStringLiteral("Modulkod: %1").arg(c.groupKey.toString());
    });
    ReportBand& footer = report.groupFooter(0);
    footer.addText({0, 0, 40, 5}, QStringLiteral("Group total"));
    footer.addGroupSum({40, 0, 30, 5}, QStringLiteral("qty"), QStringLiteral("0"));
    report.detail().addField({10, 0, 40, 5}, QStringLiteral("BSNR"));
    report.addSum(QStringLiteral("qty"), QStringLiteral("Darab"));
    report.summary().addText({0, 0, 40, 5}, QStringLiteral("Report total"));
    report.summary().addSum({40, 0, 30, 5}, QStringLiteral("qty"), QStringLiteral("0"));

    // The group breaks on a change of key, not on sorting: M01 returns after M02 and opens a third
    // group. Totals are 1+2 = 3, then 4, then 8, and the report total is 15.
    MemoryRowSource rows({QStringLiteral("Modulkod"), QStringLiteral("BSNR"), QStringLiteral("Darab")});
    rows.addRow({QStringLiteral("M01"), QStringLiteral("A1"), 1});
    rows.addRow({QStringLiteral("M01"), QStringLiteral("A2"), 2});
    rows.addRow({QStringLiteral("M02"), QStringLiteral("B1"), 4});
    rows.addRow({QStringLiteral("M01"), QStringLiteral("C1"), 8});

    const QStringList pages = render(report, rows);
    ASSERT_EQ(pages.size(), 1);
    QStringList lines;
    // Blank lines are dropped and runs of whitespace collapsed, so column gaps compare as single
    // spaces.
    for (const QString& l : pages[0].split(u'\n'))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    const QStringList expected{"Modulkod: M01",
                               "A1",
                               "A2",
                               "Group total 3",
                               "Modulkod: M02",
                               "B1",
                               "Group total 4",
                               "Modulkod: M01",
                               "C1",
                               "Group total 8",
                               "Report total 15"};
    EXPECT_EQ(lines, expected);
}

TEST_F(ReportRendererTest, HiddenElementsPrintNothingAndRowCallbacksDecidePerRow)
{
    ReportDefinition report;
    report.decimalSeparator = u',';
    report.detail().addField({0, 0, 40, 5}, QStringLiteral("BSNR"));
    ReportElement& price =
        report.detail().addField({40, 0, 30, 5}, QStringLiteral("ar"), QStringLiteral("0.00"));
    // Evaluated per row: the SECRET row's price is hidden, so 2,25 never appears while 1,50 does.
    price.visibleWhen = [](const ReportContext& c) {
        return c.value(QStringLiteral("BSNR")) != QStringLiteral("SECRET");
    };
    report.addSum(QStringLiteral("ar"), QStringLiteral("ar"));
    ReportElement& condition = report.summary().addText({0, 0, 40, 5}, QStringLiteral("ZRB1"));
    // A field with visible = false prints nothing, so "%" must follow "ZRB1" with only whitespace
    // between them.
    report.summary().addField({40, 0, 20, 5}, QStringLiteral("ZRB1value")).visible = false;
    report.summary().addText({60, 0, 5, 5}, QStringLiteral("%"));
    condition.name = QStringLiteral("caption");

    MemoryRowSource rows({QStringLiteral("BSNR"), QStringLiteral("ar")});
    rows.addRow({QStringLiteral("OPEN"), 1.5});
    rows.addRow({QStringLiteral("SECRET"), 2.25});

    const QStringList pages = render(report, rows);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1,50")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("2,25")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ZRB1")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("ZRB1\\s+%"))));
}

TEST_F(ReportRendererTest, PicturesBoxesAndColoursArePainted)
{
    ReportDefinition report;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ReportBand& header = report.pageHeader();
    header.height = 30;
    header.addPicture({0, 0, 40, 20}, red);
    header.addBox({50, 0, 30, 20}, Qt::black, ReportElement::paleColor());
    MemoryRowSource rows({QStringLiteral("x")});

    // A4 at 100 dpi is about 826 × 1169 pixels. The dots per metre match, so millimetres map to
    // the same pixels that at() reads back.
    QImage page(int(210 / 25.4 * 100), int(297 / 25.4 * 100), QImage::Format_RGB32);
    page.setDotsPerMeterX(int(100 / 0.0254));
    page.setDotsPerMeterY(int(100 / 0.0254));
    page.fill(Qt::white);
    const ReportRenderer renderer(report, rows);
    const auto pages = renderer.layout(page);
    ASSERT_EQ(pages.size(), 1u);
    QPainter painter(&page);
    renderer.paintPage(painter, pages[0], 1);
    painter.end();

    // Converts a millimetre position to a pixel at 100 dpi. For example, 20 mm becomes pixel 78.
    auto at = [&](double xMm, double yMm) {
        return page.pixelColor(int(xMm / 25.4 * 100), int(yMm / 25.4 * 100));
    };
    const double left = report.margins.left(), top = report.margins.top();
    // The picture covers x 0–40 mm and the box 50–80 mm. 20 mm lands on red, 65 mm on the box
    // fill, and 45 mm on the white gap.
    EXPECT_EQ(at(left + 20, top + 10), QColor(Qt::red));
    EXPECT_EQ(at(left + 65, top + 10), ReportElement::paleColor());
    EXPECT_EQ(at(left + 45, top + 10), QColor(Qt::white));
}

// Words with "fi", "fl", "ff", "ffi" and "ffl" come out of the PDF as typed, never as ligature glyphs
// (U+FB00-U+FB06), in fonts that have such glyphs, as titles, fields and wrapped text.
TEST_F(ReportRendererTest, LigatureLettersStayAsTyped)
{
    const QStringList words{QStringLiteral("specifikacije"), QStringLiteral("Profil"), QStringLiteral("flow"),
                            QStringLiteral("Griffe"), QStringLiteral("office"), QStringLiteral("Waffle"),
                            QStringLiteral("Auflage"), QStringLiteral("Effizienz")};
    struct Font {
        const char* family;
        bool bold;
        int pointSize;
        bool wrap;
    };
    // Regular, bold and serif fonts at several sizes. Only the last one wraps, in a 40 mm column,
    // so each word goes through both the single-line and the wrapping paths.
    const Font fonts[] = {{"DejaVu Sans", false, 9, false}, {"DejaVu Sans", true, 14, false},
                          {"Arial", false, 9, false}, {"DejaVu Serif", false, 11, true}}; // wrapped text last
    ReportDefinition report;
    ReportBand& title = report.title();
    title.height = 10;
    title.addText({0, 0, 180, 9}, words.join(u' ')).font = QFont(QStringLiteral("DejaVu Sans"), 16);
    ReportBand& detail = report.detail();
    // One 8 mm line per font, so the fields stack without overlap.
    detail.height = 8.0 * std::size(fonts);
    for (int i = 0; i < int(std::size(fonts)); ++i) {
        ReportElement& e =
            detail.addField({0, 8.0 * i, fonts[i].wrap ? 40.0 : 180.0, 8}, QStringLiteral("szo"));
        e.font = QFont(QString::fromLatin1(fonts[i].family), fonts[i].pointSize);
        e.font.setBold(fonts[i].bold);
        e.wordWrap = fonts[i].wrap;
        e.name = QStringLiteral("f%1").arg(i);
    }
    MemoryRowSource rows({QStringLiteral("szo")});
    rows.addRow({words.join(u' ')});

    const QString text = render(report, rows).join(u'\n');
    ASSERT_FALSE(text.isEmpty());
    // Every character of every page is checked against the ligature range U+FB00 to U+FB06.
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06) << "ligature U+" << std::hex << int(c.unicode());
    for (const QString& w : words)
        EXPECT_GE(text.count(w), 2) << w.toStdString(); // the title and at least one field
}

TEST_F(ReportRendererTest, UnwritablePdfIsReportedAsFailure)
{
    ReportDefinition report;
    MemoryRowSource rows({QStringLiteral("x")});
    QString error;
    // The subdirectory does not exist in the temporary directory, so writing fails, and the error
    // text must be filled in.
    EXPECT_FALSE(
        ReportRenderer(report, rows).writePdf(dir.filePath(QStringLiteral("missing/dir/out.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

QString flat(QString text)
{
    // Removes all whitespace, so a name broken across lines or re-spaced still compares equal to
    // the original.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// A name never loses characters: a little too long, it is set smaller on its line; far too long, it
// wraps and its line grows. Numbers keep their place on the line.
TEST_F(ReportRendererTest, NamesWiderThanTheirColumnPrintWhole)
{
    ReportDefinition report;
    report.decimalSeparator = u',';
    // A 52 mm name column at 8 pt, beside a right-aligned 12 mm count and a 9 mm, 7 pt column that
    // holds the text "Eckband" on every row.
    ReportElement& name = report.detail().addField({0, 0, 52, 4.6}, QStringLiteral("nev"));
    name.font.setPointSize(8);
    report.detail().addField({54, 0, 12, 4.6}, QStringLiteral("Darab"), QStringLiteral("### ###"), Qt::AlignRight);
    report.detail().height = 4.6;
    ReportElement& log = report.detail().addField({70, 0, 9, 4.5}, QStringLiteral("Eckband"));
    log.font.setPointSize(7);

    MemoryRowSource rows({QStringLiteral("nev"), QStringLiteral("Darab"), QStringLiteral("Eckband")});
    const QStringList names{QStringLiteral("Srednji zatvarač strane šarke 1201-2000"),
                            QStringLiteral("Vertikalni srednji zatvarač 2001-3000"),
                            QStringLiteral("Poklopac ležaja makaze bela (karton 50 kom) za sve tipove prozora i vrata")};
    for (int i = 0; i < names.size(); ++i)
        rows.addRow({names[i], i + 1, QStringLiteral("Eckband")});

    const QStringList pages = render(report, rows);
    ASSERT_EQ(pages.size(), 1);
    // every word of every name, in its order (a wrapped name goes on below the other columns)
    for (const QString& n : names) {
        qsizetype at = 0;
        for (const QString& word : n.split(u' ')) {
            // Searching from the last match checks that the words come in order. The loop stops at
            // the first miss so one missing word does not cascade into more failures.
            at = pages[0].indexOf(word, at);
            EXPECT_GE(at, 0) << word.toStdString() << " of " << n.toStdString() << "\n" << pages[0].toStdString();
            if (at < 0) break;
        }
    }
    // a name a little too long stays whole on its line
    EXPECT_TRUE(flat(pages[0]).contains(flat(names[0]))) << pages[0].toStdString();
    // "Eckband" appears once per row and no ellipsis is printed, so even the narrow column shows
    // its text whole.
    EXPECT_EQ(count(pages[0], QStringLiteral("Eckband")), 3) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("…")));
}

} // namespace
