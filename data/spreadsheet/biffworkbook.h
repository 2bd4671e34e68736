#pragma once

#include "xlscell.h"
#include "xlsdefinedname.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace dv {

// What FreeXL does not give: the sheet directory, the defined names and the cached results of
// formula cells, parsed from the raw Workbook stream (BIFF5 or BIFF8). Every offset and length
// is checked against the stream, so damaged data raises XlsError instead of reading past it.
class BiffWorkbook {
public:
    struct Sheet {
        QString name;
        quint32 offset = 0; // stream position of the sheet's BOF
        int kind = 0;       // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
        bool visible = true;
    };

    static BiffWorkbook parse(const QByteArray& stream);

    int biffVersion() const { return m_biff; }
    int codePage() const { return m_codePage; }
    const QList<Sheet>& sheets() const { return m_sheets; }
    const QList<XlsDefinedName>& names() const { return m_names; }
    // The cached result of the formula at (row, col) of sheet `sheet` (index into sheets()),
    // or nullptr when that cell holds no formula.
    const XlsCell* formulaResult(int sheet, int row, int col) const;

    // The text of a shared-string cell whose string spans more than two records, which FreeXL
    // reads wrongly; nullptr for every other cell.
    const QString* textOverride(int sheet, int row, int col) const;

    static quint32 cellKey(int row, int col) { return (quint32(row) << 16) | quint32(col & 0xFFFF); }

private:
    void parseGlobals(const QByteArray& s);
    qsizetype parseSheet(const QByteArray& s, int index); // bytes scanned

    int m_biff = 8;
    int m_codePage = 1252;
    QList<Sheet> m_sheets;
    QList<XlsDefinedName> m_names;
    QList<QHash<quint32, XlsCell>> m_formulas;
    QHash<int, QString> m_longStrings; // SST index -> text, for strings over two records
    QList<QHash<quint32, QString>> m_texts;
};

} // namespace dv
