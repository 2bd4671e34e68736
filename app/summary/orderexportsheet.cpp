/*
 * Turns priced export rows into the text fields of the CSV lines and into the cells of a one-sheet
 * workbook. `fields` and `buildWorkbook` lay out the same eleven columns, A to K, in the same
 * order. Both switch column C to BSNR2 and column E to "db" through `usesCartonCode`. The workbook
 * also puts the country code and the version text into L and M of the header row. `cellFormat`
 * picks each cell's format from its row and column, using the last data row and the sums row that
 * `buildWorkbook` derives from the row count.
 */
#include "summary/orderexportsheet.h"

#include "data/spreadsheet/xlswriter.h"

namespace dv {

namespace {

// Sheet columns as 0-based column indexes, A = 0 through M = 12; the cell writers below address
// cells by these.
enum Column { A, B, C, D, E, F, G, H, I, J, K, L, M };

// True only when carton codes are switched on and the packing unit is smaller than Kpe. With the
// option on, PE 1 and Kpe 10, column C shows BSNR2 and E shows "db".
bool usesCartonCode(const OrderExportRow& row, const OrderExportOptions& options)
{
    return options.cartonCodes && row.pe < row.kpe;
}

XlsFormat cellFormat(int row, int column, int lastDataRow, int sumsRow, const OrderExportOptions& options)
{
    XlsFormat f;
    // The header row is text format "@", bold and centred both ways in every column; the early
    // return skips the column rules and the sums bold.
    if (row == 0) {
        f.bold = true;
        f.numberFormat = QStringLiteral("@");
        f.horizontal = XlsFormat::HAlign::Center;
        f.vertical = XlsFormat::VAlign::Center;
        return f;
    }
    switch (column) {
    case E:
    case F:
    case G:
    case H: // the euro unit price, under its euro header
        f.numberFormat = OrderExportSheet::euroFormat();
        break;
    case I:
    case K:
        f.numberFormat = OrderExportSheet::localCurrencyFormat(options.exchangeRate);
        break;
    case C:
        f.horizontal = XlsFormat::HAlign::Right;
        break;
    case J:
        f.horizontal = XlsFormat::HAlign::Center;
        break;
    default:
        break;
    }
    // Only the sums row is bold. It sits two rows below the last data row, 0-based rows.size() +
    // 1, so no data row can match it.
    f.bold = row == sumsRow;
    if (row == lastDataRow && column >= F && column <= I)
        f.bottomBorder = XlsFormat::Border::Medium;
    return f;
}

} // namespace

QStringList OrderExportSheet::headerFields()
{
    // The fifth header is empty because column E holds only the carton marker "db".
    return {QStringLiteral("Naziv"),      QStringLiteral("K.up."),       QStringLiteral("BSNR"),
            QStringLiteral("Komad"),      QString(),                     QStringLiteral("Tezina(kg)"),
            QStringLiteral("Cena(Euro)"), QStringLiteral("Cena/Kom(€)"), QStringLiteral("Cena(Din)"),
            QStringLiteral("WG"),         QStringLiteral("Summ.komad")};
}

QString OrderExportSheet::headerLine()
{
    return headerFields().join(QLatin1Char(';'));
}

QString OrderExportSheet::numberText(double value, QChar decimalSeparator)
{
    // 'g' with 15 significant digits gives the shortest form: 2.5 stays "2.5" and 3.0 becomes "3".
    QString s = QString::number(value, 'g', 15);
    // QString::number uses no locale and adds no group separators, so only the '.' needs
    // replacing; with ',' the value 2.5 becomes "2,5".
    s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

QStringList OrderExportSheet::fields(const OrderExportRow& row, const OrderExportOptions& options)
{
    // The same columns and carton choice as a data row of buildWorkbook, as text.
    const bool carton = usesCartonCode(row, options);
    const QChar dec = options.decimalSeparator;
    return {row.name,
            QString::number(row.pe),
            carton ? row.bsnr2 : row.bsnr,
            QString::number(row.darab),
            carton ? QStringLiteral("db") : QString(),
            numberText(row.gew, dec),
            numberText(row.ar, dec),
            numberText(row.ear, dec),
            numberText(row.ar2, dec),
            row.wg,
            QString::number(qint64(row.pe) * row.darab)};
}

QString OrderExportSheet::euroFormat()
{
    return QStringLiteral("#,##0.00");
}

QString OrderExportSheet::localCurrencyFormat(double exchangeRate)
{
    // Decimals shrink as the rate grows: below 10 two decimals, 10 to 99 one, above 99 none, so a
    // rate of 260 gives "#,###".
    if (exchangeRate < 10)
        return QStringLiteral("#,##0.00");
    if (exchangeRate <= 99)
        return QStringLiteral("#,##0.0");
    return QStringLiteral("#,###");
}

int OrderExportSheet::countryCodeOf(const QLocale& locale)
{
    // Goes by the territory, not the language: a German locale in Austria gives 43.
    switch (locale.territory()) {
    case QLocale::Germany:
        return 49;
    case QLocale::Austria:
        return 43;
    case QLocale::Switzerland:
        return 41;
    case QLocale::Hungary:
        return 36;
    case QLocale::Serbia:
        return 381;
    case QLocale::Romania:
        return 40;
    case QLocale::Croatia:
        return 385;
    case QLocale::Slovakia:
        return 421;
    case QLocale::UnitedKingdom:
        return 44;
    default:
        return 1;
    }
}

QString OrderExportSheet::sumFunctionName(int countryCode)
{
    if (countryCode == 49)
        return QStringLiteral("Summe");
    if (countryCode == 36)
        return QStringLiteral("Szum");
    return QStringLiteral("Sum");
}

int OrderExportSheet::sumsRow(const QList<OrderExportRow>& rows)
{
    // Below the last data row: a position whose name is empty must neither end the sums range nor
    // be overwritten by the sums.
    return rows.isEmpty() ? 0 : int(rows.size()) + 2;
}

void OrderExportSheet::buildWorkbook(XlsWriter& w, const QList<OrderExportRow>& rows, const OrderExportOptions& options)
{
    const int s = w.addSheet(QStringLiteral("Auftrag_exp"));
    const int lastDataRow = int(rows.size()); // 0-based; 0 is the header when the list is empty
    const int sums = sumsRow(rows) - 1;       // 0-based; -1 for none
    // Every written cell asks the writer for a format that cellFormat builds from the cell's
    // position.
    auto fmt = [&](int row, int column) { return w.addFormat(cellFormat(row, column, lastDataRow, sums, options)); };
    auto text = [&](int row, int column, const QString& value) {
        // Empty text is not written at all, so a missing BSNR, an unused E cell or the blank fifth
        // header leave the cell empty.
        if (!value.isEmpty())
            w.setText(s, row, column, value, fmt(row, column));
    };
    auto number = [&](int row, int column, double value) { w.setNumber(s, row, column, value, fmt(row, column)); };

    const QStringList header = headerFields();
    for (int c = 0; c < header.size(); ++c)
        text(0, c, header[c]);
    // Only the header row has L and M: the country code as a number and the version text.
    number(0, L, options.countryCode);
    text(0, M, options.versionText);

    for (int i = 0; i < rows.size(); ++i) {
        const OrderExportRow& r = rows[i];
        // Data start on sheet row 1, under the header, so list entry i lands on row i + 1 and the
        // last one on rows.size().
        const int row = i + 1;
        const bool carton = usesCartonCode(r, options);
        text(row, A, r.name);
        number(row, B, r.pe);
        text(row, C, carton ? r.bsnr2 : r.bsnr);
        number(row, D, double(r.darab));
        text(row, E, carton ? QStringLiteral("db") : QString());
        number(row, F, r.gew);
        number(row, G, r.ar);
        number(row, H, r.ear);
        number(row, I, r.ar2);
        text(row, J, r.wg);
        number(row, K, double(qint64(r.pe) * r.darab));
    }
    // Skipped for an empty list, where sums is -1. Weight, euro price and local price are summed
    // over rows 1 to lastDataRow; the unit price H and the piece count K get no sum.
    if (sums > 0)
        for (int c : {F, G, I})
            w.setSum(s, sums, c, XlsRange{1, c, lastDataRow, c}, fmt(sums, c));

    w.setRowHeight(s, 0, 22);
    for (int c : {A, B, C, D, E, F, G, H, K, L, M})
        w.fitColumnWidth(s, c);
}

} // namespace dv
