#pragma once
// A customer's fixed-price workbook as the office keeps it: first sheet, a caption row, then the part's
// order number in column A and its price in column B.
#include "data/spreadsheet/xlswriter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace dv::test {

inline void writeFixedPriceBook(const QString& path, const QList<QPair<QString, QVariant>>& rows)
{
    XlsWriter w;
    const int s = w.addSheet("Munka1");
    w.setText(s, 0, 0, "Cikkszám");
    w.setText(s, 0, 1, "Ár");
    int r = 1;
    for (const auto& [bsnr, price] : rows) {
        w.setText(s, r, 0, bsnr);
        w.setValue(s, r, 1, price);
        ++r;
    }
    w.save(path);
}

} // namespace dv::test
