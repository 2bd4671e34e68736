/*
 * Opens the workbook with FreeXL and compares it with our reader in three steps: the sheet count,
 * then each sheet's name and dimensions, then every cell within FreeXL's dimensions. The first
 * difference is stored in diff, and every loop stops as soon as diff is set. An empty result means
 * the two readers agree. Each FreeXL cell type is matched against the kind of our XlsCell, and
 * dates and times are compared as text.
 */
#include "tests/data/spreadsheet/freexlcheck.h"

#include "data/spreadsheet/xlsreader.h"

#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <cmath>

std::string FreexlCheck::compare(const QString& path, const dv::XlsReader& ours)
{
    const void* h = nullptr;
    // The handle is closed on this path too, whatever freexl_open left in it.
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK || !h) {
        freexl_close(h);
        return "FreeXL cannot open the file";
    }
    QString diff;
    unsigned int sheets = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // A different sheet count sets diff, so the sheet loop never starts.
    if (int(sheets) != ours.sheetNames().size())
        diff = QStringLiteral("FreeXL sees %1 sheets").arg(sheets);
    // Each loop tests diff.isEmpty(), so the first difference ends all of them and is the one
    // returned.
    for (unsigned short s = 0; diff.isEmpty() && s < sheets; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_get_worksheet_name(h, s, &name);
        freexl_select_active_worksheet(h, s);
        freexl_worksheet_dimensions(h, &rows, &cols);
        // The name is checked before the size. A size mismatch sets diff, and the cell loop is
        // then skipped.
        if (QString::fromUtf8(name) != ours.sheetNames()[s]) {
            diff = QStringLiteral("sheet %1 is named %2 by FreeXL").arg(s).arg(QString::fromUtf8(name));
        } else if (int(rows) != ours.rowCount(s) || int(cols) != ours.columnCount(s)) {
            diff = QStringLiteral("sheet %1: FreeXL size %2x%3, ours %4x%5")
                       .arg(s).arg(rows).arg(cols).arg(ours.rowCount(s)).arg(ours.columnCount(s));
        }
        for (unsigned int r = 0; diff.isEmpty() && r < rows; ++r) {
            for (unsigned short c = 0; diff.isEmpty() && c < cols; ++c) {
                FreeXL_CellValue v;
                freexl_get_cell_value(h, r, c, &v);
                const dv::XlsCell mine = ours.cell(s, int(r), c);
                bool same = true;
                switch (v.type) {
                case FREEXL_CELL_NULL:
                    same = mine.isEmpty() || mine.formula; // FreeXL does not read formula results
                    break;
                case FREEXL_CELL_INT: // also a logical value
                    same = (mine.isNumber() || mine.type == dv::XlsCell::Type::Boolean)
                        && mine.value.toDouble() == v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    same = mine.isNumber() && mine.value.toDouble() == v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    same = mine.value.toString() == QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    // Our date is formatted as ISO text to match the text FreeXL gives.
                    same = mine.value.toDate().toString(Qt::ISODate) == QLatin1String(v.value.text_value);
                    break;
                case FREEXL_CELL_DATETIME:
                    same = mine.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        == QLatin1String(v.value.text_value);
                    break;
                case FREEXL_CELL_TIME:
                    same = mine.value.toTime().toString(QStringLiteral("HH:mm:ss")) == QLatin1String(v.value.text_value);
                    break;
                }
                // The message carries FreeXL's numeric cell type and our cell's text, cut to 40
                // characters.
                if (!same)
                    diff = QStringLiteral("sheet %1 cell (%2, %3): FreeXL type %4 differs from ours (%5)")
                               .arg(s).arg(r).arg(c).arg(v.type).arg(mine.toText().left(40));
            }
        }
    }
    // Reached after every successful open, so the handle is always released.
    freexl_close(h);
    return diff.toStdString();
}
