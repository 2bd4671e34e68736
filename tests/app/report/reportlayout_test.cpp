/*
 * Lays out report pages with ReportRenderer::layout and checks the placed bands by geometry,
 * without drawing anything. For row counts clustered around page breaks, it checks that each page
 * opens with a header and ends with the footer at a fixed top, that bands are stacked without gaps
 * or overlap above the footer, and that detail rows come once and in order. It also checks that
 * the summary appears only on the last page, followed by a child band. A second test checks that a
 * group header is never the last band before a page footer.
 */
#include "report/memoryrowsource.h"
#include "report/reportdefinition.h"
#include "report/reportrenderer.h"
#include "tests/app/report/reporttestsupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace dv;

// Pages are laid out as printed at 300 dpi.
QImage device()
{
    // The one-pixel image only carries the resolution: 300 / 0.0254 gives about 11811 dots per
    // metre, which is 300 dpi.
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(300 / 0.0254));
    image.setDotsPerMeterY(int(300 / 0.0254));
    return image;
}

class ReportLayout : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { test::ensureGuiApplication(); }
};

// Around every page boundary: bands never overlap, never run into the page footer, the rows come once
// and in order, the sums stay together with their note on the last page, headers open every page.
TEST_P(ReportLayout, BandsFitTheirPages)
{
    const int rows = GetParam();
    ReportDefinition report;
    test::buildPartsReport(report);
    // Every ninth row gets a name long enough to wrap, so any run of 9 or more rows must produce
    // at least one band taller than its design height.
    report.detail().elements()[1].wordWrap = true; // names wrap and make some lines taller
    MemoryRowSource source(test::partsFields());
    for (int n = 1; n <= rows; ++n)
        source.addRow({n % 9 == 0
                           ? QStringLiteral("Part %1 with a name so long that it has to wrap onto a second "
                                            "line and even onto a third line of its column")
                                 .arg(n)
                           : QStringLiteral("Part %1").arg(n),
                       QStringLiteral("B-%1").arg(n), 1, 1.0, 260.0});

    const QImage image = device();
    const auto pages = ReportRenderer(report, source).layout(image);
    ASSERT_FALSE(pages.empty());
    const double pageHeight = report.pageSizeMm().height();
    // Example: a 297 mm page with a 10 mm bottom margin and a 10 mm footer gives a footer top of
    // 277 mm. Every footer must sit exactly there.
    const double footerTop = pageHeight - report.margins.bottom() - report.pageFooter().height;

    int nextRow = 0;
    bool sawWrapped = false;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const auto& bands = pages[p].bands;
        ASSERT_GE(bands.size(), 3u);
        EXPECT_EQ(bands.front().band->type(), ReportBand::Type::PageHeader);
        EXPECT_EQ(bands.back().band->type(), ReportBand::Type::PageFooter);
        EXPECT_DOUBLE_EQ(bands.back().top, footerTop);
        EXPECT_EQ(bands.back().context.page, int(p + 1));
        // Bands are stacked from the top margin. Each band must start where the one before it
        // ended, so any gap or overlap fails the check.
        double y = report.margins.top();
        // b + 1 < size leaves out the footer, which sits at its own fixed top rather than in the
        // stack.
        for (size_t b = 0; b + 1 < bands.size(); ++b) {
            const PlacedBand& placed = bands[b];
            EXPECT_NEAR(placed.top, y, 1e-9);
            EXPECT_LE(placed.top + placed.height, footerTop + 1e-6);
            y = placed.top + placed.height;
            if (placed.band->type() == ReportBand::Type::Detail) {
                EXPECT_EQ(placed.context.row, nextRow++);
                if (placed.height > placed.band->height) sawWrapped = true;
            }
            const bool last = p + 1 == pages.size();
            if (placed.band->type() == ReportBand::Type::Summary) {
                EXPECT_TRUE(last);
                // The summary must have a band after it that is not the footer, and that band must
                // be its child (the note).
                ASSERT_LT(b + 2, bands.size());
                EXPECT_EQ(bands[b + 1].band->type(), ReportBand::Type::Child);
            }
        }
    }
    EXPECT_EQ(nextRow, rows);
    EXPECT_EQ(sawWrapped, rows >= 9);
}

// 0 covers the empty report. 40 to 55, one by one, hits every count near the first page break, and
// 90 to 120 covers later breaks.
INSTANTIATE_TEST_SUITE_P(RowCounts, ReportLayout,
                         ::testing::Values(0, 1, 9, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                           54, 55, 90, 95, 100, 120));

TEST(ReportLayoutGroups, GroupHeaderNeverEndsAPage)
{
    test::ensureGuiApplication();
    ReportDefinition report;
    // Groups change on field g, and i / groupSize puts groupSize consecutive rows in each group.
    // With 200 rows of 5 mm the report runs to several pages.
    report.addGroup(QStringLiteral("g")).height = 8;
    report.detail().height = 5;
    report.detail().addField({0, 0, 40, 5}, QStringLiteral("v"));
    report.pageFooter().height = 10;
    for (int groupSize : {3, 4, 5, 7, 11}) {
        SCOPED_TRACE(groupSize);
        MemoryRowSource source({QStringLiteral("g"), QStringLiteral("v")});
        for (int i = 0; i < 200; ++i)
            source.addRow({i / groupSize, i});
        const QImage image = device();
        const auto pages = ReportRenderer(report, source).layout(image);
        ASSERT_GT(pages.size(), 1u);
        for (const ReportPage& page : pages) {
            ASSERT_GE(page.bands.size(), 2u);
            // The band just before the footer must not be a group header left without its rows.
            EXPECT_NE(page.bands[page.bands.size() - 2].band->type(), ReportBand::Type::GroupHeader);
        }
    }
}

} // namespace
