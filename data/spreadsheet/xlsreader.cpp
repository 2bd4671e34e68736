#include "xlsreader.h"

#include "biffworkbook.h"
#include "olecontainer.h"
#include "xlserror.h"

#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTime>

namespace dv {

namespace {

QString freexlMessage(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("file not found");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("text in an unsupported code page");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("severely damaged file");
    default:
        return QStringLiteral("damaged file, FreeXL error %1").arg(rc);
    }
}

XlsCell fromFreexl(const FreeXL_CellValue& v)
{
    XlsCell c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.type = XlsCell::Type::Integer;
        c.value = qint64(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        c.type = XlsCell::Type::Double;
        c.value = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.type = XlsCell::Type::Text;
        c.value = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        break;
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
        if (d.isValid()) {
            c.type = XlsCell::Type::Date;
            c.value = d;
        }
        break;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime d = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (d.isValid()) {
            c.type = XlsCell::Type::DateTime;
            c.value = d;
        }
        break;
    }
    case FREEXL_CELL_TIME: {
        const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
        if (t.isValid()) {
            c.type = XlsCell::Type::Time;
            c.value = t;
        }
        break;
    }
    default:
        break;
    }
    return c;
}

} // namespace

XlsReader::XlsReader(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("Cannot open the workbook \"%1\"").arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    const QByteArray stream = OleContainer::readStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
    m_biff = std::make_unique<BiffWorkbook>(BiffWorkbook::parse(stream));

    const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (rc != FREEXL_OK) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw XlsError(QStringLiteral("Cannot read the workbook \"%1\": %2").arg(path, freexlMessage(rc)));
    }
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK
        || (count == 0 && !m_biff->sheets().isEmpty())) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw XlsError(QStringLiteral("Cannot read the workbook \"%1\": %2").arg(path, freexlMessage(FREEXL_INVALID_HANDLE)));
    }

    // FreeXL lists every sheet of the directory; ours tells which are worksheets.
    const auto& sheets = m_biff->sheets();
    QStringList freexlNames;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            break;
        freexlNames.append(QString::fromUtf8(name));
    }
    const bool sameOrder = freexlNames.size() == sheets.size();
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].kind != 0)
            continue;
        const int fx = sameOrder ? i : int(freexlNames.indexOf(sheets[i].name));
        if (fx < 0)
            continue;
        m_freexlIndex.append(fx);
        m_biffIndex.append(i);
        m_sheetNames.append(sheets[i].name);
    }
    for (XlsDefinedName n : m_biff->names()) {
        n.sheet = n.sheet >= 0 ? int(m_biffIndex.indexOf(n.sheet)) : -1;
        n.scopeSheet = n.scopeSheet >= 0 ? int(m_biffIndex.indexOf(n.scopeSheet)) : -1;
        m_names.append(n);
    }
}

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

int XlsReader::biffVersion() const { return m_biff->biffVersion(); }
int XlsReader::codePage() const { return m_biff->codePage(); }
QStringList XlsReader::sheetNames() const { return m_sheetNames; }
QList<XlsDefinedName> XlsReader::definedNames() const { return m_names; }

int XlsReader::sheetIndex(const QString& name) const
{
    for (int i = 0; i < m_sheetNames.size(); ++i) {
        if (m_sheetNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const XlsDefinedName* XlsReader::definedName(const QString& name) const
{
    for (const XlsDefinedName& n : m_names) {
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return &n;
    }
    return nullptr;
}

void XlsReader::checkSheet(int sheet) const
{
    if (sheet < 0 || sheet >= m_sheetNames.size())
        throw XlsError(QStringLiteral("The workbook \"%1\" has no sheet number %2").arg(m_path).arg(sheet + 1));
}

void XlsReader::selectSheet(int sheet) const
{
    checkSheet(sheet);
    if (m_active == sheet)
        return;
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(m_freexlIndex[sheet])) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
        m_active = -1;
        throw XlsError(QStringLiteral("Cannot read the sheet \"%1\" of \"%2\"").arg(m_sheetNames[sheet], m_path));
    }
    m_active = sheet;
}

int XlsReader::rowCount(int sheet) const
{
    selectSheet(sheet);
    return int(m_rows);
}

int XlsReader::columnCount(int sheet) const
{
    selectSheet(sheet);
    return int(m_columns);
}

XlsCell XlsReader::cell(int sheet, int row, int column) const
{
    selectSheet(sheet);
    if (row < 0 || column < 0 || unsigned(row) >= m_rows || column >= int(m_columns)) {
        if (const XlsCell* f = m_biff->formulaResult(m_biffIndex[sheet], row, column))
            return *f;
        return {};
    }
    FreeXL_CellValue v;
    const int rc = freexl_get_cell_value(m_handle, unsigned(row), static_cast<unsigned short>(column), &v);
    if (rc != FREEXL_OK)
        throw XlsError(QStringLiteral("Cannot read the sheet \"%1\" of \"%2\": %3")
                           .arg(m_sheetNames[sheet], m_path, freexlMessage(rc)));
    if (v.type == FREEXL_CELL_NULL) {
        if (const XlsCell* f = m_biff->formulaResult(m_biffIndex[sheet], row, column))
            return *f;
        return {};
    }
    if (v.type == FREEXL_CELL_SST_TEXT) {
        if (const QString* t = m_biff->textOverride(m_biffIndex[sheet], row, column))
            return XlsCell::text(*t);
    }
    return fromFreexl(v);
}

XlsTable XlsReader::readRange(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn) const
{
    checkSheet(sheet);
    XlsTable t;
    if (lastRow < firstRow || lastColumn < firstColumn)
        return t;
    QSet<QString> seen;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        QString name = cell(sheet, firstRow, c).toText().trimmed();
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c - firstColumn + 1); // as the old bridge named them
        // Column names must be unique in a table: a repeated one gets a number.
        const QString base = name;
        for (int n = 2; seen.contains(name.toLower()); ++n)
            name = QStringLiteral("%1%2").arg(base).arg(n);
        seen.insert(name.toLower());
        t.columns.append(name);
    }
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
    if (rows == 0 || cols == 0)
        return {};
    XlsTable t = readRange(sheet, 0, 0, rows - 1, cols - 1);
    while (!t.rows.isEmpty()
           && std::all_of(t.rows.last().cbegin(), t.rows.last().cend(), [](const XlsCell& c) { return c.isEmpty(); }))
        t.rows.removeLast();
    return t;
}

XlsTable XlsReader::readTable(const QString& sheetOrName) const
{
    if (const XlsDefinedName* n = definedName(sheetOrName); n && n->isRange())
        return readRange(n->sheet, n->firstRow, n->firstColumn, n->lastRow, n->lastColumn);
    const int sheet = sheetIndex(sheetOrName);
    if (sheet < 0)
        throw XlsError(QStringLiteral("The workbook \"%1\" has no sheet or range named \"%2\"").arg(m_path, sheetOrName));
    return readSheet(sheet);
}

} // namespace dv
