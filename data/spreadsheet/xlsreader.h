#pragma once

#include "xlscell.h"
#include "xlsdefinedname.h"
#include "xlstable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace dv {

class BiffWorkbook;

// An Excel 97-2003 workbook (.xls, BIFF5/BIFF8) opened for reading. Cell values come from
// FreeXL; the sheet directory, the defined names and the cached results of formula cells come
// from our own parse of the Workbook stream. Every failure raises XlsError; a damaged file
// never crashes the reader. Sheet indexes count worksheets only, in workbook order.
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

    int rowCount(int sheet) const;
    int columnCount(int sheet) const;
    XlsCell cell(int sheet, int row, int column) const;

    // The used part of a sheet as a table; trailing rows that are wholly empty are left out.
    XlsTable readSheet(int sheet) const;
    XlsTable readRange(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn) const;
    // A defined name when one of that name refers to a range, else the sheet of that name.
    XlsTable readTable(const QString& sheetOrName) const;

private:
    void selectSheet(int sheet) const;
    void checkSheet(int sheet) const;

    QString m_path;
    const void* m_handle = nullptr;
    std::unique_ptr<BiffWorkbook> m_biff;
    QList<int> m_freexlIndex; // worksheet index -> FreeXL sheet index
    QStringList m_sheetNames;
    QList<int> m_biffIndex;   // worksheet index -> index into BiffWorkbook::sheets()
    QList<XlsDefinedName> m_names;
    mutable int m_active = -1;
    mutable unsigned m_rows = 0;
    mutable unsigned short m_columns = 0;
};

} // namespace dv
