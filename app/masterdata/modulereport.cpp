/*
 * Lays out the module report. It has a page header with the title and print date, and one group
 * band per `Modulkod` with the module code, name and column heads. Each row gets an 8-high detail
 * band, and each page a page-number footer. Field names match the columns of
 * `MasterPrint::moduleRows`, including `Nev` for the part name. Rectangles read as x, y, width,
 * height, as the column heads share x and width with the detail fields below them.
 */
#include "masterdata/modulereport.h"

#include "report/rowsource.h"

namespace dv {

namespace {
// Builds an Arial font at the given point size with optional bold and italic.
QFont arial(int pt, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"), pt);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
} // namespace

ModuleReport::ModuleReport(const QDate& printDate)
{
    name = QStringLiteral("TQrpmodul");
    documentTitle = QStringLiteral("Modul riport");

    ReportBand& header = pageHeader();
    header.height = 12;
    header.lineAbove = true;
    header.addText({0, 2, 120, 8}, QStringLiteral("Modul- alkatrészek")).font = arial(14);
    // The date is printed as year.month.day, with month and day padded to two digits,
    // right-aligned in the header.
    header.addText({140, 3, 45, 6}, printDate.toString(QStringLiteral("yyyy.MM.dd")), Qt::AlignRight).font =
        arial(9);

    title().height = 2;

    // A new group band starts whenever `Modulkod` changes, so the rows need to arrive ordered
    // module by module.
    ReportBand& group = addGroup(QStringLiteral("Modulkod"));
    group.height = 13;
    group.lineAbove = true;
    group.lineBelow = true;
    group.addText({0, 1, 22, 6}, QStringLiteral("Modulkód:")).font = arial(10, true, true);
    group.addField({23, 1, 22, 6}, QStringLiteral("Modulkod")).font = arial(10, true, true);
    group.addField({46, 1, 130, 6}, QStringLiteral("Mnev")).font = arial(10, true, true);
    // Each head sits at y 7.5, below the module line, over its detail field. For example "Min."
    // takes x 97 and width 15, like the `Min` field.
    const struct {
        double x, w;
        const char* text;
        Qt::Alignment align;
    } heads[] = {{0, 25, "BSNR", Qt::AlignLeft},      {26, 70, "Naziv", Qt::AlignLeft},
                 {97, 15, "Min.", Qt::AlignRight},     {113, 15, "Max.", Qt::AlignRight},
                 {130, 20, "Szin", Qt::AlignLeft},     {151, 20, "Smer otv..", Qt::AlignLeft},
                 {172, 13, "Darab", Qt::AlignRight}};
    for (const auto& h : heads)
        group.addText({h.x, 7.5, h.w, 5}, QString::fromUtf8(h.text), h.align).font = arial(8, true);

    ReportBand& d = detail();
    d.height = 8;
    d.addField({0, 0, 25, 4}, QStringLiteral("BSNR")).font = arial(8);
    // `BSNR` and `TSBSNR` share the 25-wide column as two 4-high lines, filling the band's height
    // of 8.
    d.addField({0, 4, 25, 4}, QStringLiteral("TSBSNR")).font = arial(8);
    d.addField({26, 0, 70, 4}, QStringLiteral("Nev")).font = arial(8);
    d.addField({97, 0, 15, 4}, QStringLiteral("Min"), QStringLiteral("## ### "), Qt::AlignRight).font = arial(8);
    d.addField({113, 0, 15, 4}, QStringLiteral("Max"), QStringLiteral("## ###"), Qt::AlignRight).font = arial(8);
    d.addField({130, 0, 20, 4}, QStringLiteral("szin")).font = arial(8);
    d.addField({151, 0, 20, 4}, QStringLiteral("nyitas")).font = arial(8);
    // `Mennyiseg` has no format mask and is only right-aligned.
    d.addField({172, 0, 13, 4}, QStringLiteral("Mennyiseg"), QString(), Qt::AlignRight).font = arial(8);

    ReportBand& footer = pageFooter();
    footer.height = 8;
    // The page number is drawn in the footer's right part, from x 150 with width 35.
    footer.addPageNumber({150, 2, 35, 5}).font = arial(8);
}

} // namespace dv
