/*
 * Lays a report out into pages and paints them. The Layouter walks the source rows once and breaks
 * groups where a group key changes. It places group headers, details, group footers and the
 * summary band chain by chain. It starts a new page, with page header, first-page title and column
 * header, whenever a chain would run into the page footer. Heights are measured on the target
 * device, since shrunk and wrapped text depends on its font metrics. render sets full-page mode,
 * lays out, then paints each page through paintPage, and writePdf runs render into a PDF writer.
 */
#include "report/reportrenderer.h"

#include "report/reportdefinition.h"
#include "report/rowsource.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace dv {
namespace {

constexpr double mmPerInch = 25.4;

// The font an element is drawn and measured with: its own, with ligatures off, so that "fi", "fl" and
// "ff" stay two letters in the PDF and a search or a text extraction finds the words as typed. Qt's
// shaper turns the ligature features off for any font with letter spacing; the smallest spacing it
// stores (1/64 of a device pixel) changes no visible width.
QFont typedFont(const QFont& font)
{
    const double spacing = font.letterSpacing();
    // Absolute spacing counts any non-zero value; percentage spacing counts anything other than 0
    // or 100.
    const bool spaced = font.letterSpacingType() == QFont::AbsoluteSpacing ? spacing != 0.0
                                                                             : spacing != 0.0 && spacing != 100.0;
    if (spaced) return font; // already without ligatures
    QFont typed = font;
    // A 9 pt font with no spacing, for example, gets 1/64 absolute spacing and is therefore set
    // without ligatures.
    typed.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return typed;
}

// Wrapped text starts where a single vertically centred line would sit, so its first line keeps the
// baseline of the other fields of the band. In device pixels.
double wrapPadding(const ReportElement& e, const QFontMetricsF& metrics, double rectHeightPx)
{
    // Text that is not vertically centred starts at the top of its rect. For centred text, a 60 px
    // rect with a 40 px font height gives 10 px of padding.
    if (!(e.alignment & Qt::AlignVCenter)) return 0.0;
    return std::max(0.0, (rectHeightPx - metrics.height()) / 2);
}

bool isNumeric(const ReportElement& e)
{
    // A mask marks a value as a number; sums, line numbers and page numbers are numbers by their
    // kind.
    return !e.mask.isEmpty() || e.kind == ReportElement::Kind::Sum ||
           e.kind == ReportElement::Kind::GroupSum || e.kind == ReportElement::Kind::LineNumber ||
           e.kind == ReportElement::Kind::PageNumber;
}

// How a text is set in its element. A text never loses characters: one that is wider than its element
// is set in a smaller type, down to kSmallestFit of its size, and where that is still too wide it wraps
// onto further lines and its band grows. Numbers keep their type and are never wrapped.
constexpr double kSmallestFit = 0.75;

struct FittedText
{
    QFont font;
    bool wrap = false;
};

FittedText fitText(const ReportElement& e, const QString& text, double widthPx, const QPaintDevice& device)
{
    FittedText f{typedFont(e.font), e.wordWrap};
    // An element set to wrap, a number, or text with its own line breaks keeps its font; for
    // these, only wordWrap decides whether the text wraps.
    if (e.wordWrap || isNumeric(e) || text.contains(u'\n')) return f;
    if (QFontMetricsF(f.font, &device).horizontalAdvance(text) <= widthPx) return f;
    // A font with no point size, such as one set in pixels, is treated as 9 pt.
    const double size = e.font.pointSizeF() > 0 ? e.font.pointSizeF() : 9.0;
    // Shrinks in 0.25 pt steps down to 75%, so a 10 pt text tries 9.75, 9.5 … 7.5 pt. The epsilon
    // keeps the last step from being lost to rounding.
    for (double s = size - 0.25; s >= size * kSmallestFit - 1e-9; s -= 0.25) {
        f.font.setPointSizeF(s);
        if (QFontMetricsF(f.font, &device).horizontalAdvance(text) <= widthPx) return f;
    }
    // If the text is still too wide at the smallest size, it is set at 75% and wrapped, and
    // bandHeight grows the band for it.
    f.font.setPointSizeF(size * kSmallestFit);
    f.wrap = true;
    return f;
}

// Wrapped at word boundaries.
constexpr int kWrapFlags = Qt::TextWordWrap;

double bandHeight(const ReportBand& band, const ReportContext& context, const QPaintDevice& device,
                  QChar decimalSeparator)
{
    // A band never becomes shorter than its designed height; only wrapping text can make it
    // taller.
    double height = band.height;
    const double pxPerMm = device.logicalDpiX() / mmPerInch;
    for (const ReportElement& e : band.elements()) {
        if (!e.isTextual() || !e.isShown(context)) continue;
        // Numbers that are not set to wrap never wrap, so they cannot grow the band.
        if (!e.wordWrap && isNumeric(e)) continue;
        const QString text = e.displayText(context, decimalSeparator);
        if (text.isEmpty()) continue;
        const FittedText fitted = fitText(e, text, e.rect.width() * pxPerMm, device);
        if (!fitted.wrap) continue;
        const QFontMetricsF metrics(fitted.font, &device);
        const QRectF needed =
            metrics.boundingRect(QRectF(0, 0, e.rect.width() * pxPerMm, 1e7),
                                 int(e.alignment & Qt::AlignHorizontal_Mask) | kWrapFlags, text);
        const double padding = wrapPadding(e, metrics, e.rect.height() * device.logicalDpiY() / mmPerInch);
        const double neededMm = (needed.height() + 2 * padding) * mmPerInch / device.logicalDpiY();
        // The element keeps its top offset and the space below it. A 5 mm band whose element spans
        // 1 to 4 mm and needs 9 mm of text grows to 1 + 9 + 1 = 11 mm.
        height = std::max(height, e.rect.top() + neededMm + (band.height - e.rect.bottom()));
    }
    return height;
}

// Lays bands out page by page.
class Layouter
{
public:
    // The page footer is measured once, and every page reserves that height above the bottom
    // margin. m_limit is therefore where body chains must end.
    Layouter(const ReportDefinition& definition, const RowSource& source, const QPaintDevice& device)
        : m_def(definition), m_source(source), m_device(device),
          m_pageHeight(definition.pageSizeMm().height())
    {
        const ReportBand* footer = m_def.band(ReportBand::Type::PageFooter);
        if (footer && footer->visible) m_footerHeight = measure(*footer, base());
        m_limit = m_pageHeight - m_def.margins.bottom() - m_footerHeight;
    }

    std::vector<ReportPage> run()
    {
        // Opening the first page before any row places its page header, title and column header,
        // and sets m_contentTop.
        newPage();
        const int rows = m_source.rowCount();
        const int levels = m_def.groupCount();
        // Totals are copied before each row adds to them. Contexts already placed keep pointers to
        // the totals as they were, so each band prints the sums up to its own row.
        auto totals = std::make_shared<ReportTotals>();
        std::vector<std::shared_ptr<ReportTotals>> groupTotals(levels);
        std::vector<QVariant> keys(levels);
        const ReportBand* detail = m_def.band(ReportBand::Type::Detail);

        for (int row = 0; row < rows; ++row) {
            std::vector<QVariant> rowKeys(levels);
            for (int l = 0; l < levels; ++l) {
                const auto& key = m_def.groupHeaderBand(l)->groupKey;
                // A group without a key function gets an invalid key that never changes, so that
                // group opens only at the first row.
                rowKeys[l] = key ? key(m_source, row) : QVariant();
            }
            // changed is the outermost level whose key differs; row 0 opens every level, and the
            // value levels means nothing changed. For keys (A, x) followed by (A, y), changed is
            // 1.
            int changed = levels;
            for (int l = 0; l < levels; ++l)
                if (row == 0 || rowKeys[l] != keys[l]) {
                    changed = l;
                    break;
                }
            // Closes footers from the innermost level out to changed, each with the previous row,
            // its old key and its group's totals.
            if (row > 0)
                for (int l = levels - 1; l >= changed; --l)
                    groupFooter(l, row - 1, keys[l], totals, groupTotals[l]);

            ReportContext detailContext = base();
            detailContext.row = row;
            detailContext.lineNumber = row + 1;
            detailContext.totals = totals;
            // Group headers keep at least the first line of their group with them.
            double keep = detail ? chainHeight(*detail, detailContext) : 0.0;
            std::vector<ReportContext> headerContexts;
            for (int l = changed; l < levels; ++l) {
                // Every opened level starts with empty group totals, so its header prints zero
                // group sums.
                groupTotals[l] = std::make_shared<ReportTotals>();
                ReportContext c = base();
                c.row = row;
                // Rows are zero-based, so a header's line number is the count of detail lines
                // printed before it.
                c.lineNumber = row;
                c.groupLevel = l;
                c.groupKey = rowKeys[l];
                c.totals = totals;
                c.groupTotals = groupTotals[l];
                headerContexts.push_back(c);
            }
            std::vector<double> headerHeights;
            for (int l = changed; l < levels; ++l)
                headerHeights.push_back(chainHeight(*m_def.groupHeaderBand(l), headerContexts[l - changed]));
            // A header is placed on the current page only if it fits together with every deeper
            // header and the first detail chain. For headers of 6 and 4 mm above an 8 mm detail,
            // level 0 needs 18 mm free and level 1 needs 12 mm.
            for (int l = changed; l < levels; ++l) {
                double rest = keep;
                for (int k = l + 1; k < levels; ++k)
                    rest += headerHeights[k - changed];
                place(*m_def.groupHeaderBand(l), headerContexts[l - changed], rest);
            }
            keys = rowKeys;

            auto nextTotals = std::make_shared<ReportTotals>(*totals);
            for (auto& g : groupTotals)
                g = std::make_shared<ReportTotals>(g ? *g : ReportTotals());
            for (const ReportDefinition::Sum& sum : m_def.sums()) {
                // A sum without a value function adds 0. Each row's value goes into the report
                // total and into every level's group total.
                const double v = sum.value ? sum.value(m_source, row) : 0.0;
                (*nextTotals)[sum.name] += v;
                for (auto& g : groupTotals)
                    (*g)[sum.name] += v;
            }
            totals = nextTotals;

            if (detail) {
                // The detail line sees totals that include its own row, plus the innermost group's
                // key and totals.
                detailContext.totals = totals;
                if (levels > 0) {
                    detailContext.groupLevel = levels - 1;
                    detailContext.groupKey = keys[levels - 1];
                    detailContext.groupTotals = groupTotals[levels - 1];
                }
                place(*detail, detailContext);
            }
        }
        // After the last row every group is closed, innermost first; with no rows, no group footer
        // prints.
        if (rows > 0)
            for (int l = levels - 1; l >= 0; --l)
                groupFooter(l, rows - 1, keys[l], totals, groupTotals[l]);

        if (const ReportBand* summary = m_def.band(ReportBand::Type::Summary)) {
            ReportContext c = base();
            // The summary's line number is the row count.
            c.lineNumber = rows;
            c.totals = totals;
            place(*summary, c);
        }
        // Footers are added last because each one needs the final page count.
        placeFooters();
        return std::move(m_pages);
    }

private:
    ReportContext base() const
    {
        ReportContext c;
        c.source = &m_source;
        // Once newPage has added the current page, the page count so far equals that page's
        // 1-based number; in the constructor it is 0.
        c.page = int(m_pages.size());
        return c;
    }

    double measure(const ReportBand& band, const ReportContext& context) const
    {
        return bandHeight(band, context, m_device, m_def.separator());
    }

    double chainHeight(const ReportBand& band, const ReportContext& context) const
    {
        double h = 0;
        // A chain is the band followed by its child bands, and it stops at the first one hidden in
        // this context.
        for (const ReportBand* b = &band; b && b->isShown(context); b = b->childBand())
            h += measure(*b, context);
        return h;
    }

    void placeChain(const ReportBand& band, ReportContext context)
    {
        // The page is set at placement time, because newPage may run after the context was built.
        context.page = int(m_pages.size());
        for (const ReportBand* b = &band; b && b->isShown(context); b = b->childBand()) {
            const double h = measure(*b, context);
            m_pages.back().bands.push_back({b, m_y, h, context});
            m_y += h;
        }
    }

    void place(const ReportBand& band, const ReportContext& context, double keepWithNext = 0.0)
    {
        if (!band.isShown(context)) return;
        const double h = chainHeight(band, context);
        // Breaks the page only when the chain plus what must follow it would pass m_limit and body
        // bands are already on the page. On a page with no body bands the chain is placed even if
        // it overflows, so layout never opens page after page. The 1e-6 mm absorbs rounding.
        if (m_y + h + keepWithNext > m_limit + 1e-6 && m_y > m_contentTop + 1e-6) newPage();
        placeChain(band, context);
    }

    void groupFooter(int level, int lastRow, const QVariant& key, const std::shared_ptr<ReportTotals>& totals,
                     const std::shared_ptr<ReportTotals>& groupTotals)
    {
        // Levels without a footer band print nothing.
        const ReportBand* footer = m_def.groupFooterBand(level);
        if (!footer) return;
        ReportContext c = base();
        c.row = lastRow;
        c.lineNumber = lastRow + 1;
        c.groupLevel = level;
        c.groupKey = key;
        c.totals = totals;
        c.groupTotals = groupTotals;
        place(*footer, c);
    }

    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_def.margins.top();
        // The page header is skipped on page 1 unless printOnFirstPage is set; the title appears
        // only on page 1.
        const bool first = m_pages.size() == 1;
        if (const ReportBand* header = m_def.band(ReportBand::Type::PageHeader))
            if (!first || header->printOnFirstPage) placeChain(*header, base());
        if (first)
            if (const ReportBand* title = m_def.band(ReportBand::Type::Title)) placeChain(*title, base());
        if (const ReportBand* columns = m_def.band(ReportBand::Type::ColumnHeader))
            placeChain(*columns, base());
        // m_contentTop marks where body bands start, for the overflow test in place.
        m_contentTop = m_y;
    }

    void placeFooters()
    {
        const ReportBand* footer = m_def.band(ReportBand::Type::PageFooter);
        if (!footer || !footer->visible) return;
        // The footer sits at the same place on every page, directly above the bottom margin, at
        // the height measured in the constructor.
        const double top = m_pageHeight - m_def.margins.bottom() - m_footerHeight;
        const int count = int(m_pages.size());
        for (int i = 0; i < count; ++i) {
            // Skipped on the first page unless printOnFirstPage is set, and on the last of several
            // pages unless printOnLastPage is set; a single page counts only as first.
            if ((i == 0 && !footer->printOnFirstPage) ||
                (i == count - 1 && count > 1 && !footer->printOnLastPage))
                continue;
            // A context without a row, so the footer sees only the page number and page count.
            ReportContext c;
            c.source = &m_source;
            c.page = i + 1;
            c.pageCount = count;
            if (footer->isShown(c)) m_pages[i].bands.push_back({footer, top, m_footerHeight, c});
        }
    }

    const ReportDefinition& m_def;
    const RowSource& m_source;
    const QPaintDevice& m_device;
    const double m_pageHeight;
    double m_footerHeight = 0;
    double m_limit = 0;
    double m_y = 0;
    double m_contentTop = 0;
    std::vector<ReportPage> m_pages;
};

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition& definition, const RowSource& source)
    : m_definition(definition), m_source(source)
{
}

std::vector<ReportPage> ReportRenderer::layout(const QPaintDevice& device) const
{
    return Layouter(m_definition, m_source, device).run();
}

void ReportRenderer::paintPage(QPainter& painter, const ReportPage& page, int pageCount) const
{
    const QPaintDevice* device = painter.device();
    // Millimetres to device pixels; at 600 dpi that is about 23.6 px per mm.
    const double sx = device->logicalDpiX() / mmPerInch;
    const double sy = device->logicalDpiY() / mmPerInch;
    auto px = [&](const QRectF& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    auto pt = [&](const QPointF& p) { return QPointF(p.x() * sx, p.y() * sy); };
    const double left = m_definition.margins.left();
    const double width = m_definition.printableWidth();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PlacedBand& placed : page.bands) {
        const ReportBand& band = *placed.band;
        ReportContext context = placed.context;
        context.pageCount = pageCount;
        // How much taller the band was laid out than designed; wrapped text extends its rect by
        // this much.
        const double grow = placed.height - band.height;

        if (band.lineAbove || band.lineBelow) {
            painter.setPen(QPen(band.lineColor, band.lineWidth * sx));
            if (band.lineAbove) painter.drawLine(pt({left, placed.top}), pt({left + width, placed.top}));
            if (band.lineBelow)
                painter.drawLine(pt({left, placed.top + placed.height}),
                                 pt({left + width, placed.top + placed.height}));
        }

        for (const ReportElement& e : band.elements()) {
            if (!e.isShown(context)) continue;
            // Element rects are relative to the left margin and the band's top.
            QRectF rect = e.rect.translated(left, placed.top);
            switch (e.kind) {
            case ReportElement::Kind::Picture: {
                if (e.picture.isNull()) break;
                const QRectF target = px(rect);
                // The image keeps its proportions and is centred in the rect: a 200×100 image in a
                // 40×40 mm box draws 40×20 mm, 10 mm below the box's top.
                QSizeF size = QSizeF(e.picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
                QRectF placedRect(QPointF(), size);
                placedRect.moveCenter(target.center());
                painter.drawImage(placedRect, e.picture);
                break;
            }
            case ReportElement::Kind::Line: {
                painter.setPen(QPen(e.color, e.penWidth * sx, Qt::SolidLine, Qt::FlatCap));
                const QPointF offset(left, placed.top);
                painter.drawLine(pt(e.line.p1() + offset), pt(e.line.p2() + offset));
                break;
            }
            case ReportElement::Kind::Box:
                painter.setPen(QPen(e.color, e.penWidth * sx));
                painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush());
                painter.drawRect(px(rect));
                // The brush is cleared so that later boxes without a fill stay unfilled.
                painter.setBrush(QBrush());
                break;
            default: {
                const QString text = e.displayText(context, m_definition.separator());
                if (text.isEmpty()) break;
                QRectF target = px(rect);
                // Fitted again on the device that bandHeight used, so the font and wrap decision
                // match what the layout reserved.
                const FittedText fitted = fitText(e, text, target.width(), *device);
                painter.setFont(fitted.font);
                painter.setPen(e.color);
                int flags = int(e.alignment);
                if (fitted.wrap) {
                    // Wrapped text gets the band's extra height, starts at the padded top and is
                    // top-aligned, matching the height bandHeight computed.
                    target.setHeight(target.height() + grow * sy);
                    const QFontMetricsF metrics(fitted.font, device);
                    target.setTop(target.top() + wrapPadding(e, metrics, e.rect.height() * sy));
                    flags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop | kWrapFlags;
                } else if (fitted.font != typedFont(e.font) && (e.alignment & Qt::AlignVCenter)) {
                    // the smaller type keeps the baseline of the line
                    const QFontMetricsF normal(typedFont(e.font), device);
                    const QFontMetricsF smaller(fitted.font, device);
                    // A shrunk, centred line is moved so its baseline sits where the full-size
                    // line's would be: the normal line's centred top plus its ascent, minus the
                    // smaller ascent.
                    target.setTop(target.top() + (target.height() - normal.height()) / 2 + normal.ascent() -
                                  smaller.ascent());
                    flags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop;
                }
                painter.drawText(target, flags, text);
                break;
            }
            }
        }
    }
    painter.restore();
}

// Returns the page count, or -1 on any painter or page failure.
int ReportRenderer::render(QPagedPaintDevice& device) const
{
    // Full-page mode: the painter's origin is the paper's corner, the report keeps its own margins.
    QPageLayout paper(QPageSize(m_definition.pageSize), m_definition.orientation, QMarginsF(),
                      QPageLayout::Millimeter);
    paper.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(paper);
    // Laid out after the page layout is set, so measurements match the paper that is printed.
    const std::vector<ReportPage> pages = layout(device);
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    const int count = int(pages.size());
    // The progress callback is told (0, count) first, then (i + 1, count) after each page.
    if (m_progress) m_progress(0, count);
    for (int i = 0; i < count; ++i) {
        // The device begins on its first page, so newPage is called only between pages.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return -1;
        }
        paintPage(painter, pages[i], count);
        if (m_progress) m_progress(i + 1, count);
    }
    if (!painter.end()) return -1;
    return count;
}

bool ReportRenderer::writePdf(const QString& path, QString* error) const
{
    int pages = -1;
    {
        // The writer lives in its own scope so the file is finished before its size is checked.
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setTitle(m_definition.documentTitle);
        writer.setCreator(QStringLiteral("daverev"));
        pages = render(writer);
    }
    // Success needs at least one page and a non-empty file.
    const bool ok = pages > 0 && QFileInfo(path).size() > 0;
    if (!ok && error) *error = QStringLiteral("The PDF file could not be written: %1").arg(path);
    return ok;
}

} // namespace dv
