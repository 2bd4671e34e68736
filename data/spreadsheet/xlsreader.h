#pragma once

#include "data/spreadsheet/xlscell.h"
#include "data/spreadsheet/xlsdefinedname.h"
#include "data/spreadsheet/xlstable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace dv {

class BiffWorkbook;

// An Excel 97-2003 workbook (.xls, BIFF5/BIFF8) read whole into memory: sheets, defined names
// and cells, formula cells with their cached results, text in the code page the file declares.
// Numbers with a date or time format come as dates and times. Every failure raises XlsError; a
// damaged file never crashes the reader. Sheet indexes count worksheets only, in workbook order.
class XlsReader {
public:
    explicit XlsReader(const QString& path);
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    int biffVersion() const;
    int codePage() const;

    QStringList sheetNames() const;
    int sheetIndex(const QString& name) const; // compared without case; -1 when missing
    QList<XlsDefinedName> definedNames() const;
    // A workbook-wide name, or one local to any sheet; compared without case. nullptr when missing.
    const XlsDefinedName* definedName(const QString& name) const;

    // The used range: one past the last row and column that hold a value.
    int rowCount(int sheet) const;
    int columnCount(int sheet) const;
    XlsCell cell(int sheet, int row, int column) const;

    // The used part of a sheet as a table; trailing rows that are wholly empty are left out.
    XlsTable readSheet(int sheet) const;
    XlsTable readRange(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn) const;
    // A defined name when one of that name refers to a range, else the sheet of that name.
    XlsTable readTable(const QString& sheetOrName) const;

private:
    void checkSheet(int sheet) const;

    QString m_path;
    std::unique_ptr<BiffWorkbook> m_biff;
    QStringList m_sheetNames;
    QList<int> m_biffIndex; // worksheet index -> index into BiffWorkbook::sheets()
    QList<XlsDefinedName> m_names;
};

} // namespace dv
