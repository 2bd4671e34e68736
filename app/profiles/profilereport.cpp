/*
 * Builds a fixed layout for one profile's data sheet report and fills an in-memory row source from
 * the sheet table. load reads the profile's name and its part numbers joined to the price list,
 * and the detail fields read those rows by the column names given to the row source. The title and
 * footer read the name and print date through lambdas, so they show whatever load and setPrintDate
 * set last.
 */
#include "profiles/profilereport.h"

#include "data/engine/engine.h"
#include "profiles/profilesheets.h"
#include "profiles/profiletables.h"

namespace dv {

namespace {
using T = ProfileTables;
const QString partsFile = QStringLiteral("arlista.db");

QFont font(int size, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f(QStringLiteral("Arial"), size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}
} // namespace

// These three column names must match the fields the detail band reads, in the order load's SELECT
// returns them.
ProfileReport::ProfileReport() : m_rows({QStringLiteral("Bsnr"), QStringLiteral("megn"), QStringLiteral("Artikel2")})
{
    ReportDefinition& d = m_definition;
    d.name = QStringLiteral("TQrprofil");
    d.documentTitle = QStringLiteral("Podaci o profilu");
    // Rectangles are given as left, top, width, height, so the last column takes whatever
    // printable width remains after 148.
    const double w = d.printableWidth();

    ReportBand& header = d.pageHeader();
    header.height = 9;
    header.lineBelow = true;
    header.addText({0, 1, w, 7}, QStringLiteral("Podaci o profilu")).font = font(14);

    ReportBand& title = d.title();
    title.height = 8;
    title.lineAbove = true;
    ReportElement& name = title.addExpression({0, 1, w, 6}, [this](const ReportContext&) { return QVariant(m_profileName); });
    name.name = QStringLiteral("profileName");
    name.font = font(10, true, false, true);

    ReportBand& columns = d.columnHeader();
    columns.height = 6;
    columns.lineBelow = true;
    columns.addText({12, 1, 35, 4.5}, QStringLiteral("BSNR")).font = font(8, true, true);
    columns.addText({50, 1, 95, 4.5}, QStringLiteral("Naziv")).font = font(8, true, true);
    columns.addText({148, 1, w - 148, 4.5}, QStringLiteral("Cikk-szám")).font = font(8, true, true);

    ReportBand& detail = d.detail();
    detail.height = 4.5;
    detail.addLineNumber({0, 0.5, 9, 4}).font = font(8);
    detail.addField({12, 0.5, 35, 4}, QStringLiteral("Bsnr")).font = font(8);
    detail.addField({50, 0.5, 95, 4}, QStringLiteral("megn")).font = font(8);
    detail.addField({148, 0.5, w - 148, 4}, QStringLiteral("Artikel2")).font = font(8);

    ReportBand& footer = d.pageFooter();
    footer.height = 7;
    footer.lineAbove = true;
    footer.addExpression({0, 1, 60, 5}, [this](const ReportContext&) {
              return QVariant(ReportElement::dateText(m_printDate));
          }).font = font(10);
    footer.addPageNumber({w - 40, 1, 40, 5}, QStringLiteral("%1 lap")).font = font(10);
}

void ProfileReport::load(Engine& engine, int profile, int language)
{
    m_rows.clear();
    // The names table and the price list join the transaction so both can be read alongside the
    // sheet.
    Transaction tx(engine, {T::table(T::sheets()), T::table(T::names()), T::table(partsFile)});
    // An unknown profile gives an invalid scalar, which becomes an empty name.
    m_profileName = T::scalar(tx, QStringLiteral("SELECT Nev FROM %1 WHERE Sorsz = ?").arg(tx.name(T::location(), T::names())),
                              {profile}, FieldType::Text)
                        .toString();
    // The LEFT JOIN keeps sheet parts missing from the price list, with empty name and article;
    // the name column depends on the language through partNameField.
    const auto rows = T::select(tx,
                                QStringLiteral("SELECT s.Bsnr, a.%3, a.ARTIKEL FROM %1 s LEFT JOIN %2 a ON a.BSNR = s.Bsnr "
                                               "WHERE s.Ind = ? ORDER BY s.Sorsz, s.rowid")
                                    .arg(tx.name(T::location(), T::sheets()), tx.name(T::location(), partsFile),
                                         ProfileSheets::partNameField(language)),
                                {profile}, {FieldType::Text, FieldType::Text, FieldType::Text});
    for (const QVariantList& r : rows)
        m_rows.addRow(r);
}

} // namespace dv
