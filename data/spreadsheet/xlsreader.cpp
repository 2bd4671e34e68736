/*
 * Opens an Excel 97-2003 workbook by reading the whole file, taking its Workbook or Book stream
 * out of the OLE container and parsing that stream as BIFF records. The constructor keeps only the
 * worksheets, building a map from worksheet index to BiffWorkbook sheet index, and renumbers the
 * defined names to the same worksheet numbering. Every per-sheet query checks the index and then
 * goes through that map. readTable tries a defined name that refers to a range, then a sheet, and
 * both paths end in readRange, which turns the first row into unique column names and the further
 * rows into records.
 */
#include "data/spreadsheet/xlsreader.h"

#include "data/spreadsheet/biffworkbook.h"
#include "data/spreadsheet/olecontainer.h"
#include "data/spreadsheet/xlserror.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace dv {

XlsReader::XlsReader(const QString& path) : m_path(path)
{
    QFile file(path);
    // isFile() turns away folders and missing paths before open() is tried; a file that exists but
    // cannot be opened gets the same message.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("Cannot open the workbook \"%1\"").arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    // Errors from the container or the BIFF parser are raised again with the path in front, so the
    // user sees which file failed.
    try {
        const QByteArray stream = OleContainer::readStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        m_biff = std::make_unique<BiffWorkbook>(BiffWorkbook::parse(stream));
    } catch (const XlsError& e) {
        throw XlsError(QStringLiteral("Cannot read \"%1\": %2").arg(path, e.text()));
    }
    const auto& sheets = m_biff->sheets();
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].kind != 0)
            continue; // charts and macro sheets hold no table
        m_biffIndex.append(i);
        m_sheetNames.append(sheets[i].name);
    }
    for (XlsDefinedName n : m_biff->names()) {
        // Names carry indexes into all BIFF sheets; indexOf converts them to worksheet numbers and
        // gives -1 for a chart or macro sheet, so isRange() is false and readTable looks for a
        // sheet instead. Example: BIFF sheets [Sheet1, Chart1, Sheet2] and a name on BIFF sheet 2
        // become worksheet 1.
        n.sheet = n.sheet >= 0 ? int(m_biffIndex.indexOf(n.sheet)) : -1;
        n.scopeSheet = n.scopeSheet >= 0 ? int(m_biffIndex.indexOf(n.scopeSheet)) : -1;
        m_names.append(n);
    }
}

XlsReader::~XlsReader() = default;

int XlsReader::biffVersion() const { return m_biff->biffVersion(); }
int XlsReader::codePage() const { return m_biff->codePage(); }
QStringList XlsReader::sheetNames() const { return m_sheetNames; }
QList<XlsDefinedName> XlsReader::definedNames() const { return m_names; }

int XlsReader::sheetIndex(const QString& name) const
{
    // Names are compared without case and the first match wins.
    for (int i = 0; i < m_sheetNames.size(); ++i) {
        if (m_sheetNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const XlsDefinedName* XlsReader::definedName(const QString& name) const
{
    // The pointer points into m_names, which is filled only by the constructor, so it stays valid
    // while the reader lives.
    for (const XlsDefinedName& n : m_names) {
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return &n;
    }
    return nullptr;
}

void XlsReader::checkSheet(int sheet) const
{
    // The message counts sheets from 1, so index 0 is "sheet number 1".
    if (sheet < 0 || sheet >= m_sheetNames.size())
        throw XlsError(QStringLiteral("The workbook \"%1\" has no sheet number %2").arg(m_path).arg(sheet + 1));
}

int XlsReader::rowCount(int sheet) const
{
    checkSheet(sheet);
    return m_biff->rowCount(m_biffIndex[sheet]);
}

int XlsReader::columnCount(int sheet) const
{
    checkSheet(sheet);
    return m_biff->columnCount(m_biffIndex[sheet]);
}

XlsCell XlsReader::cell(int sheet, int row, int column) const
{
    checkSheet(sheet);
    return m_biff->cell(m_biffIndex[sheet], row, column);
}

XlsTable XlsReader::readRange(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn) const
{
    checkSheet(sheet);
    XlsTable t;
    // Rows past the used range are empty: a name over whole columns reads as far as the data goes.
    lastRow = std::min(lastRow, std::max(firstRow, rowCount(sheet) - 1));
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn)
        return t;
    // A range vastly larger than the cells stored in the file is damage or no table; reading it
    // would only fill memory with empty cells.
    const qint64 area = qint64(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
    // The limit is the larger of 2,000,000 cells and 16 times the cells stored for the sheet.
    // Example: a sheet with 1,000 stored cells and a range of 65536 x 256 = 16,777,216 cells is
    // refused.
    if (area > std::max<qint64>(2000000, 16 * m_biff->cellCount(m_biffIndex[sheet])))
        throw XlsError(QStringLiteral("The range of %1 x %2 cells in \"%3\" is too large for a table")
                           .arg(lastRow - firstRow + 1)
                           .arg(lastColumn - firstColumn + 1)
                           .arg(m_sheetNames[sheet]));
    QSet<QString> seen;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        // Header cells give the column names; an empty one is named F and its position counted
        // from the first column of the range, so the third column becomes "F3".
        QString name = cell(sheet, firstRow, c).toText().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c - firstColumn + 1); // as the old bridge named them
        // Column names must be unique in a table: a repeated one gets a number.
        const QString base = name;
        // The set holds lower-case names, so names that differ only in case also collide. Example:
        // headers "A", "a", "A" become "A", "a2", "A3", because "A2" is already taken as "a2".
        for (int n = 2; seen.contains(name.toLower()); ++n)
            name = QStringLiteral("%1%2").arg(base).arg(n);
        seen.insert(name.toLower());
        t.columns.append(name);
    }
    // Records start below the header row; each holds exactly one cell per column, empty cells
    // included.
    for (int r = firstRow + 1; r <= lastRow; ++r) {
        QList<XlsCell> row;
        row.reserve(lastColumn - firstColumn + 1);
        for (int c = firstColumn; c <= lastColumn; ++c)
            row.append(cell(sheet, r, c));
        t.rows.append(std::move(row));
    }
    return t;
}

XlsTable XlsReader::readSheet(int sheet) const
{
    const int rows = rowCount(sheet);
    const int cols = columnCount(sheet);
    // A sheet without a used range gives a table without columns or rows.
    if (rows == 0 || cols == 0)
        return {};
    XlsTable t = readRange(sheet, 0, 0, rows - 1, cols - 1);
    // Only a whole sheet loses its trailing empty rows; a named range keeps its rows up to the
    // clamped last row. Error cells count as empty here.
    while (!t.rows.isEmpty()
           && std::all_of(t.rows.last().cbegin(), t.rows.last().cend(), [](const XlsCell& c) { return c.isEmpty(); }))
        t.rows.removeLast();
    return t;
}

XlsTable XlsReader::readTable(const QString& sheetOrName) const
{
    // A defined name that refers to a range wins over a sheet of the same name; any other name
    // falls through to the sheet lookup.
    if (const XlsDefinedName* n = definedName(sheetOrName); n && n->isRange())
        return readRange(n->sheet, n->firstRow, n->firstColumn, n->lastRow, n->lastColumn);
    const int sheet = sheetIndex(sheetOrName);
    if (sheet < 0)
        throw XlsError(QStringLiteral("The workbook \"%1\" has no sheet or range named \"%2\"").arg(m_path, sheetOrName));
    return readSheet(sheet);
}

} // namespace dv
