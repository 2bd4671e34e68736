/*
 * Lays out the fitting-set report as bands of a ReportDefinition. The bands are a page header, a
 * title with a size-code legend and column captions, and one group band per `Garkod` that repeats
 * the chosen type, material and hinge labels above its own column headings. A detail line per
 * module follows, and a footer carries the print date and page number.
 */
#include "masterdata/fittingsetreport.h"

namespace dv {

namespace {
// Every item uses Arial; the flags only switch bold, italic and underline on top of the point
// size.
QFont arial(int pt, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f(QStringLiteral("Arial"), pt);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}
} // namespace

FittingSetReport::FittingSetReport(const QString& typeName, const QString& material, const QString& hingeSide,
                           const QDate& printDate)
{
    name = QStringLiteral("TQrgarnitura");
    documentTitle = QStringLiteral("Garnitra modulok");

    ReportBand& header = pageHeader();
    header.height = 11;
    header.lineBelow = true;
    header.addText({0, 2, 120, 8}, QStringLiteral("Garnitra modulok")).font = arial(14);

    ReportBand& t = title();
    t.height = 30;
    t.lineAbove = true;
    t.addText({0, 1, 60, 4}, QStringLiteral("Méretkódok:")).font = arial(8, true);
    // Legend lines step 4 down from 5 (5, 9, 13, 17), all above the column captions at 24.
    const char* legend[] = {"Méretfüggetlen:   0", "Szélesség:            1", "Magasság :            2",
                            "RAB/íves :               3"};
    for (int i = 0; i < 4; ++i)
        t.addText({5, 5.0 + 4 * i, 70, 4}, QString::fromUtf8(legend[i])).font = arial(8, true);
    t.addText({0, 24, 25, 5}, QStringLiteral("Garn. kód")).font = arial(8, true, false, true);
    t.addText({70, 24, 30, 5}, QStringLiteral("Anyag")).font = arial(8, true, false, true);
    t.addText({105, 24, 30, 5}, QStringLiteral("Pántoldal")).font = arial(8, true, false, true);

    // The group band repeats for each distinct `Garkod`. Only its `Garkod` field varies, while the
    // type, material and hinge texts are the same constant labels in every group.
    ReportBand& group = addGroup(QStringLiteral("Garkod"));
    group.height = 13;
    group.lineBelow = true;
    group.addField({0, 1, 20, 6}, QStringLiteral("Garkod")).font = arial(10, true);
    group.addText({21, 1, 48, 6}, typeName).font = arial(10, true);
    group.addText({70, 1, 34, 6}, material).font = arial(10, true);
    group.addText({105, 1, 34, 6}, hingeSide).font = arial(10, true);
    group.addText({12, 7.5, 25, 5}, QStringLiteral("Modulkód")).font = arial(8, true, true);
    group.addText({38, 7.5, 80, 5}, QStringLiteral("Modul neve")).font = arial(8, true, true);
    // These headings are right-aligned like the detail fields below them, and share their x
    // positions (12, 38, 120, 142), so each caption sits over its column.
    group.addText({120, 7.5, 20, 5}, QStringLiteral("Méretkód"), Qt::AlignRight).font = arial(8, true, true);
    group.addText({142, 7.5, 15, 5}, QStringLiteral("Darab"), Qt::AlignRight).font = arial(8, true, true);

    ReportBand& d = detail();
    d.height = 4.5;
    // The running line number takes the leftmost column, ahead of the module fields.
    d.addLineNumber({0, 0, 10, 4.5}).font = arial(8);
    d.addField({12, 0, 25, 4.5}, QStringLiteral("Modulkod")).font = arial(8);
    d.addField({38, 0, 80, 4.5}, QStringLiteral("nev")).font = arial(8);
    d.addField({120, 0, 20, 4.5}, QStringLiteral("Meretkod"), QString(), Qt::AlignRight).font = arial(8);
    d.addField({142, 0, 15, 4.5}, QStringLiteral("Darab"), QString(), Qt::AlignRight).font = arial(8);

    ReportBand& footer = pageFooter();
    footer.height = 8;
    footer.lineAbove = true;
    // The print date is shown as year.month.day separated by dots; it defaults to the current
    // date.
    footer.addText({0, 2, 40, 5}, printDate.toString(QStringLiteral("yyyy.MM.dd"))).font = arial(8);
    // `%1` is replaced by the page number.
    footer.addPageNumber({140, 2, 45, 5}, QStringLiteral("%1 lap")).font = arial(8);
}

} // namespace dv
