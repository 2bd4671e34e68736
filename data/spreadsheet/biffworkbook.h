#pragma once

#include "data/spreadsheet/xlscell.h"
#include "data/spreadsheet/xlsdefinedname.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace dv {

// The parsed Workbook stream of an .xls file (BIFF5 or BIFF8): the sheet directory, the defined
// names and every sheet's cells, formula cells with their cached results. Every offset and
// length is checked against the stream, so damaged data raises XlsError instead of reading past
// it, and the work done is bounded by the stream's size.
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

    // The used range of a sheet: one past the last row and column that hold a value.
    int rowCount(int sheet) const;
    int columnCount(int sheet) const;
    qsizetype cellCount(int sheet) const;
    XlsCell cell(int sheet, int row, int col) const;

private:
    enum class Kind : quint8 { Number, Integer, SharedText, Text, Boolean, Error, Empty };
    struct Entry {
        quint32 key; // row << 16 | column
        quint16 xf;
        Kind kind;
        bool formula;
        qint32 text; // index into m_sst (SharedText) or the sheet's texts (Text)
        double number;
    };
    struct Cells {
        std::vector<Entry> entries; // sorted by key; of equal keys the last one counts
        std::vector<quint32> rowStarts; // by row: the first entry of that row or a later one (one more at the end)
        QStringList texts;
        int rows = 0;
        int columns = 0;
    };
    enum class NumberKind : quint8 { Plain, Date, DateTime, Time };

    void parseGlobals(const QByteArray& s);
    qsizetype parseSheet(const QByteArray& s, int index); // bytes scanned
    NumberKind numberKind(int xf) const;
    QString decode(const QByteArray& bytes) const;

    int m_biff = 8;
    int m_codePage = 1252;
    bool m_date1904 = false;
    QList<Sheet> m_sheets;
    QList<XlsDefinedName> m_names;
    QStringList m_sst;
    QList<int> m_xfFormat;         // XF index -> number format index
    QHash<int, QString> m_formats; // number format index -> format text
    QList<NumberKind> m_xfKind;
    QList<Cells> m_cells;
};

} // namespace dv
