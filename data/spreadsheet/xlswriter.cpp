/*
 * Builds an Excel 97-2003 workbook in memory and writes it as BIFF8 records inside an OLE
 * container. Callers add sheets and formats, then fill cells; each sheet keeps a grid of rows of
 * cells, and each cell holds its kind, a format id, a reference (a shared-string index or an index
 * into the sheet's sum ranges) and a number. Texts are interned once into a hashed table of shared
 * strings, and m_stringRefs counts the text cells that use them. Nothing is encoded until toFile()
 * or save(): workbookStream() writes the global records, fonts, number formats, XFs, sheet
 * entries, names and shared strings, then buildSheet() appends each sheet, whose position is
 * patched back into its BOUNDSHEET record. Columns marked for fitting are measured from their
 * shown text only at that point.
 */
#include "data/spreadsheet/xlswriter.h"

#include "data/spreadsheet/biffbuffer.h"
#include "data/spreadsheet/olecontainer.h"
#include "data/spreadsheet/xlserror.h"
#include "data/spreadsheet/xlsreader.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace dv {

namespace {

enum : quint16 {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecCalcCount = 0x000C,
    RecCalcMode = 0x000D,
    RecPrecision = 0x000E,
    RecRefMode = 0x000F,
    RecDelta = 0x0010,
    RecIteration = 0x0011,
    RecProtect = 0x0012,
    RecPassword = 0x0013,
    RecExternSheet = 0x0017,
    RecName = 0x0018,
    RecWindowProtect = 0x0019,
    RecDateMode = 0x0022,
    RecPrintHeaders = 0x002A,
    RecPrintGridlines = 0x002B,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecBackup = 0x0040,
    RecCodePage = 0x0042,
    RecDefColWidth = 0x0055,
    RecWriteAccess = 0x005C,
    RecSaveRecalc = 0x005F,
    RecColInfo = 0x007D,
    RecGuts = 0x0080,
    RecWsBool = 0x0081,
    RecGridSet = 0x0082,
    RecBoundSheet = 0x0085,
    RecCountry = 0x008C,
    RecHideObj = 0x008D,
    RecFnGroupCount = 0x009C,
    RecInterfaceHdr = 0x00E1,
    RecInterfaceEnd = 0x00E2,
    RecMms = 0x00C1,
    RecDbCell = 0x00D7,
    RecBookBool = 0x00DA,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecExtSst = 0x00FF,
    RecLabelSst = 0x00FD,
    RecTabId = 0x013D,
    RecUsesElfs = 0x0160,
    RecDsf = 0x0161,
    RecSupBook = 0x01AE,
    RecProt4Rev = 0x01AF,
    RecRefreshAll = 0x01B7,
    RecProt4RevPass = 0x01BC,
    RecDimensions = 0x0200,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecBoolErr = 0x0205,
    RecRow = 0x0208,
    RecIndex = 0x020B,
    RecDefaultRowHeight = 0x0225,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// A cell's format id f is written as XF 15 + f, so m_formats[0], the plain format, is XF 15.
constexpr int FirstCellXf = 15;   // 0..14 are the style XFs every workbook carries
constexpr int BoldFont = 5;       // font index 4 does not exist in BIFF
// Number formats that are not built in are numbered from 164 upward, in the order the workbook
// stream first meets them.
constexpr int FirstCustomFormat = 164;
// 255 twips is 12.75 pt; it is the sheet's default row height and the height written for a row
// without one of its own.
constexpr int DefaultRowTwips = 255;

const QDate& excelEpoch()
{
    // Serial numbers count whole days from this day, matching the 1900 date system that DATEMODE 0
    // sets in the globals.
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

int builtinFormat(const QString& f)
{
    // Known strings map to built-in format numbers; any other string gives -1 and is written as a
    // FORMAT record; an empty string is General, 0.
    static const QHash<QString, int> builtins = {
        {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1}, {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3}, {QStringLiteral("#,##0.00"), 4}, {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10}, {QStringLiteral("0.00E+00"), 11}, {QStringLiteral("@"), 49},
    };
    if (f.isEmpty())
        return 0;
    return builtins.value(f, -1);
}

// The kind tells the globals (0x0005) from a worksheet (0x0010), as the two callers pass it; the
// version field says BIFF8.
QByteArray bof(quint16 kind)
{
    BiffBuffer b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // file history
    b.u32(0x06);   // lowest BIFF version
    return b.data();
}

// A record payload of one 16-bit value, used for most of the flag records.
QByteArray u16Payload(quint16 v)
{
    BiffBuffer b;
    b.u16(v);
    return b.data();
}

// Every font is 10 pt Arial; only the weight and the old bold flag differ between the plain and
// the bold one.
QByteArray font(bool bold)
{
    BiffBuffer b;
    b.u16(200);    // 10 pt in twips
    b.u16(bold ? 0x0001 : 0); // the old bold flag, still read by some programs
    b.u16(0x7FFF); // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);      // no super/subscript
    b.u8(0);       // no underline
    b.u8(2);       // swiss family
    b.u8(0xEE);    // Central European character set, as the texts are
    b.u8(0);
    b.shortUnicodeString(QStringLiteral("Arial"));
    return b.data();
}

// used is the mask of attribute groups the XF sets itself (0xF4 for style XFs, 0xFC for cell XFs).
// The alignment byte packs the horizontal value into the low bits and the vertical one from bit 4:
// Center and Center give 2 | 1 << 4 = 0x12. The bottom border style goes from bit 12, so Thin
// gives 0x1000.
QByteArray xf(int fontIndex, int formatIndex, bool style, const XlsFormat& f, quint8 used)
{
    BiffBuffer b;
    b.u16(quint16(fontIndex));
    b.u16(quint16(formatIndex));
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF has style 0
    b.u8(quint8(int(f.horizontal) | (int(f.vertical) << 4)));
    b.u8(0); // rotation
    b.u8(0); // indent, shrink
    b.u8(used);
    const quint32 bottom = quint32(f.bottomBorder);
    b.u32(bottom << 12);
    b.u32(bottom ? (quint32(8) << 7) : 0); // black bottom line, no fill pattern
    b.u16(0x20C0);                          // pattern colours: automatic
    return b.data();
}

// A hash of a text's characters for the shared strings' table: eight bytes at a time, mixed so that
// the low bits (the table's slot) depend on every character.
quint32 textHash(QStringView s)
{
    // The UTF-16 code units are hashed as raw bytes, two per character.
    const char* p = reinterpret_cast<const char*>(s.utf16());
    size_t n = size_t(s.size()) * 2;
    quint64 h = 0x9E3779B97F4A7C15ULL ^ n;
    // Each round takes eight bytes, four UTF-16 code units.
    for (; n >= 8; n -= 8, p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    // The last zero to seven bytes are copied into a zeroed word and mixed like a full one; the
    // byte count seeds h, so texts that differ in length start from different values.
    quint64 w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
    // Only the low 32 bits are kept; internString masks them further to the table size.
    return quint32(h);
}

// Characters of a cell's shown text weighed against the width of a digit, Excel's width unit.
double textUnits(QStringView s)
{
    // ASCII characters weighed from a table, the others as below
    static const auto ascii = [] {
        std::array<double, 128> t{};
        for (int i = 0; i < 128; ++i) {
            const QChar c(i);
            // Digits weigh 1, upper-case letters and "W", "m", "w" weigh 1.25, spaces and narrow
            // punctuation or letters 0.55, all else 1. Example: "Ab1." weighs 1.25 + 1 + 1 + 0.55
            // = 3.8.
            if (c.isDigit())
                t[size_t(i)] = 1.0;
            else if (c.isUpper() || c == QLatin1Char('W') || c == QLatin1Char('m') || c == QLatin1Char('w'))
                t[size_t(i)] = 1.25;
            else if (c.isSpace() || QStringLiteral(".,;:'!|iljtf()").contains(c))
                t[size_t(i)] = 0.55;
            else
                t[size_t(i)] = 1.0;
        }
        return t;
    }();
    double w = 0;
    for (QChar c : s) {
        // Non-ASCII characters are weighed by the same rules, evaluated for each character.
        if (c.unicode() < 128)
            w += ascii[c.unicode()];
        else if (c.isDigit())
            w += 1.0;
        else if (c.isUpper() || c == QLatin1Char('W') || c == QLatin1Char('m') || c == QLatin1Char('w'))
            w += 1.25;
        else if (c.isSpace() || QStringLiteral(".,;:'!|iljtf()").contains(c))
            w += 0.55;
        else
            w += 1.0;
    }
    return w;
}

} // namespace

XlsWriter::XlsWriter()
{
    // Format id 0 is always the plain format; setValue treats 0 as "no look of its own".
    m_formats.append(XlsFormat{});
}

QString XlsWriter::sheetName(int sheet) const
{
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsError(QStringLiteral("No sheet number %1").arg(sheet + 1));
    return m_sheets[size_t(sheet)].name;
}

int XlsWriter::sheetIndex(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int XlsWriter::addSheet(const QString& name)
{
    // Characters refused in a sheet name; a name that is only blanks, longer than 31 characters or
    // that starts or ends with an apostrophe is refused as well.
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    if (name.trimmed().isEmpty() || name.size() > 31 || name.contains(bad) || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')))
        throw XlsError(QStringLiteral("\"%1\" cannot be a sheet name (1 to 31 characters, none of : \\ / ? * [ ])").arg(name));
    // Sheet names are unique without regard to case, as sheetIndex() compares them.
    if (sheetIndex(name) >= 0)
        throw XlsError(QStringLiteral("The workbook already has a sheet named \"%1\"").arg(name));
    if (sheetCount() >= 0x7FFF)
        throw XlsError(QStringLiteral("Too many sheets"));
    Sheet s;
    s.name = name;
    m_sheets.push_back(std::move(s));
    return sheetCount() - 1;
}

int XlsWriter::addFormat(const XlsFormat& format)
{
    // Equal formats share one id, found by a linear search, so adding the same look again returns
    // the id it already has.
    const int found = int(m_formats.indexOf(format));
    if (found >= 0)
        return found;
    // XF indexes stay below 4000 with the 15 style XFs counted in.
    if (m_formats.size() >= 4000 - FirstCellXf)
        throw XlsError(QStringLiteral("Too many cell formats"));
    m_formats.append(format);
    return int(m_formats.size()) - 1;
}

const XlsFormat& XlsWriter::format(int id) const
{
    // Every setter calls format(fmt) first just for this check, so an unknown id fails before any
    // cell changes.
    if (id < 0 || id >= m_formats.size())
        throw XlsError(QStringLiteral("Unknown cell format %1").arg(id));
    return m_formats[id];
}

void XlsWriter::checkCell(int sheet, int row, int column) const
{
    if (sheet < 0 || sheet >= sheetCount())
        throw XlsError(QStringLiteral("No sheet number %1").arg(sheet + 1));
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw XlsError(QStringLiteral("Cell (%1, %2) lies outside an Excel 97-2003 sheet (65536 rows, 256 columns)")
                           .arg(row + 1)
                           .arg(column + 1));
}

XlsWriter::Cell& XlsWriter::cellAt(int sheet, int row, int column)
{
    // Positions are checked first; a sheet holds 65536 rows and 256 columns.
    checkCell(sheet, row, column);
    auto& rows = m_sheets[size_t(sheet)].rows;
    // Filling row after row grows the list by one; a jump resizes it, and the rows in between stay
    // empty vectors.
    if (rows.size() == size_t(row))
        rows.emplace_back(); // (sheets are mostly filled row after row, cell after cell)
    else if (rows.size() < size_t(row))
        rows.resize(size_t(row) + 1);
    auto& cells = rows[size_t(row)];
    if (cells.size() <= size_t(column)) {
        // rows are mostly as wide as the one before: room for that many cells at once
        if (cells.empty() && row > 0)
            cells.reserve(std::max(size_t(column) + 1, rows[size_t(row) - 1].size()));
        if (cells.size() == size_t(column))
            cells.emplace_back();
        else
            cells.resize(size_t(column) + 1);
    }
    Cell& c = cells[size_t(column)];
    // The text being overwritten loses its reference here; setText and setFormat count one again
    // when the cell keeps or gets a text, so m_stringRefs always equals the number of text cells.
    // The shared string itself stays in the table.
    if (c.kind == Kind::Text)
        --m_stringRefs;
    return c;
}

void XlsWriter::setText(int sheet, int row, int column, const QString& text, int fmt)
{
    format(fmt);
    if (text.size() > MaxTextLength)
        throw XlsError(QStringLiteral("A text of %1 characters does not fit an Excel cell (at most %2)")
                           .arg(text.size())
                           .arg(MaxTextLength));
    // Empty text clears the cell; with a format other than 0 it stays as a blank cell carrying
    // that format.
    if (text.isEmpty()) {
        // An empty text is an empty cell, as spreadsheet programs store it; FreeXL also
        // refuses a workbook whose shared strings hold an empty one.
        Cell& c = cellAt(sheet, row, column);
        c = fmt ? Cell{Kind::Blank, quint16(fmt), 0, 0} : Cell{};
        return;
    }
    Cell& c = cellAt(sheet, row, column);
    // The cell keeps the index of its text in m_strings.
    c = Cell{Kind::Text, quint16(fmt), internString(text), 0};
    ++m_stringRefs;
}

int XlsWriter::internString(QStringView text)
{
    // The slot table stays a power of two at least twice as large as the strings plus one, from
    // 1024 on, so masking with size - 1 picks a slot; growing rehashes from the stored hashes.
    // Example: with 511 strings 1024 slots suffice (511 * 2 + 2 = 1024), and the call after the
    // 512th string doubles them to 2048.
    if (m_strings.size() * 2 + 2 > m_stringSlots.size()) {
        const size_t size = std::max<size_t>(1024, m_stringSlots.size() * 2);
        m_stringSlots.assign(size, StringSlot{-1, 0});
        for (size_t i = 0; i < m_strings.size(); ++i) {
            size_t at = m_strings[i].hash & (size - 1);
            while (m_stringSlots[at].index >= 0)
                at = (at + 1) & (size - 1);
            m_stringSlots[at] = {qint32(i), m_strings[i].hash};
        }
    }
    const quint32 hash = textHash(text);
    const size_t mask = m_stringSlots.size() - 1;
    size_t at = hash & mask;
    // Linear probing: the search ends at the first empty slot; a match needs the same hash, then
    // the same length, then the same code units.
    for (; m_stringSlots[at].index >= 0; at = (at + 1) & mask) {
        const StringSlot slot = m_stringSlots[at];
        if (slot.hash == hash) {
            const SharedString& known = m_strings[size_t(slot.index)];
            if (known.length == size_t(text.size())
                && std::memcmp(m_stringChars.data() + known.at, text.utf16(), size_t(text.size()) * 2) == 0)
                return slot.index;
        }
    }
    // A new text is appended to one shared character buffer, recorded by offset, length and hash,
    // and takes the empty slot where probing stopped.
    const int index = int(m_strings.size());
    const size_t from = m_stringChars.size();
    m_stringChars.insert(m_stringChars.end(), text.utf16(), text.utf16() + text.size());
    m_strings.push_back({quint32(from), quint32(text.size()), hash});
    m_stringSlots[at] = {index, hash};
    return index;
}

void XlsWriter::setNumber(int sheet, int row, int column, double value, int fmt)
{
    format(fmt);
    // NaN and infinities are refused before cellAt() runs, so the cell stays as it was.
    if (!std::isfinite(value))
        throw XlsError(QStringLiteral("Cell (%1, %2): only finite numbers can be written").arg(row + 1).arg(column + 1));
    cellAt(sheet, row, column) = Cell{Kind::Number, quint16(fmt), 0, value};
}

void XlsWriter::setBoolean(int sheet, int row, int column, bool value, int fmt)
{
    format(fmt);
    // The logical value lives in the number field as 1 or 0.
    cellAt(sheet, row, column) = Cell{Kind::Boolean, quint16(fmt), 0, value ? 1.0 : 0.0};
}

void XlsWriter::setBlank(int sheet, int row, int column, int fmt)
{
    format(fmt);
    cellAt(sheet, row, column) = Cell{Kind::Blank, quint16(fmt), 0, 0};
}

void XlsWriter::setFormat(int sheet, int row, int column, int fmt)
{
    format(fmt);
    Cell& c = cellAt(sheet, row, column);
    // Only the format changes, so a text cell keeps its text and its reference counts again.
    if (c.kind == Kind::Text)
        ++m_stringRefs; // cellAt() took it off; the text stays
    // A format on an empty cell makes it a blank cell so that it is written.
    if (c.kind == Kind::None)
        c.kind = Kind::Blank;
    c.format = quint16(fmt);
}

int XlsWriter::formatWithNumberFormat(int fmt, const QString& numberFormat)
{
    // A format that already has a number format keeps it, so a date on a "0.00" format shows as a
    // plain number. Otherwise the pattern is added through addFormat, which gives repeated calls
    // the same id.
    XlsFormat f = format(fmt);
    if (!f.numberFormat.isEmpty())
        return fmt;
    f.numberFormat = numberFormat;
    return addFormat(f);
}

void XlsWriter::setValue(int sheet, int row, int column, const QVariant& value, int fmt)
{
    // A null value with format 0 writes nothing, so an existing cell keeps its content; with
    // another format it becomes a formatted blank. The position is checked either way.
    if (value.isNull() || !value.isValid()) {
        checkCell(sheet, row, column);
        if (fmt != 0)
            setBlank(sheet, row, column, fmt);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBoolean(sheet, row, column, value.toBool(), fmt);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        setNumber(sheet, row, column, value.toDouble(), fmt);
        return;
    case QMetaType::QDate:
        // A date becomes the whole days since excelEpoch().
        setNumber(sheet, row, column, double(excelEpoch().daysTo(value.toDate())),
                  formatWithNumberFormat(fmt, QStringLiteral("YYYY-MM-DD")));
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Date and time are taken as the value holds them, with no time zone conversion: the whole
        // days plus the time of day as a fraction, so noon adds 0.5.
        const double serial = double(excelEpoch().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        setNumber(sheet, row, column, serial, formatWithNumberFormat(fmt, QStringLiteral("YYYY-MM-DD HH:MM:SS")));
        return;
    }
    case QMetaType::QTime:
        // A time alone is the fraction of a day: 06:00:00 gives 21600000 / 86400000 = 0.25.
        setNumber(sheet, row, column, value.toTime().msecsSinceStartOfDay() / 86400000.0,
                  formatWithNumberFormat(fmt, QStringLiteral("HH:MM:SS")));
        return;
    default:
        // Any other type is written as its toString() text, which becomes an empty cell when that
        // text is empty.
        setText(sheet, row, column, value.toString(), fmt);
    }
}

void XlsWriter::setSum(int sheet, int row, int column, const XlsRange& range, int fmt)
{
    format(fmt);
    // Both corners must lie inside the sheet; the range may hold other sums, which sumOf()
    // follows.
    checkCell(sheet, range.firstRow, range.firstColumn);
    checkCell(sheet, range.lastRow, range.lastColumn);
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
        throw XlsError(QStringLiteral("An empty range cannot be summed"));
    Cell& c = cellAt(sheet, row, column);
    auto& sums = m_sheets[size_t(sheet)].sums;
    // The cell keeps the index of its range in the sheet's sums list; the formula is written from
    // that range later.
    sums.push_back(range);
    c = Cell{Kind::Sum, quint16(fmt), qint32(sums.size() - 1), 0};
}

void XlsWriter::setColumnWidth(int sheet, int column, double characters)
{
    checkCell(sheet, 0, column);
    Sheet& s = m_sheets[size_t(sheet)];
    // Widths are in characters, clamped to 0 to 255. A set width cancels fitting for that column
    // and fitting cancels a set width, so the last call wins.
    s.widths.insert(column, std::clamp(characters, 0.0, 255.0));
    s.fitted.removeAll(column);
}

void XlsWriter::fitColumnWidth(int sheet, int column)
{
    checkCell(sheet, 0, column);
    Sheet& s = m_sheets[size_t(sheet)];
    s.widths.remove(column);
    if (!s.fitted.contains(column))
        s.fitted.append(column);
}

// Points are clamped to 0 to 409 and kept in twips: 15 pt gives 300.
void XlsWriter::setRowHeight(int sheet, int row, double points)
{
    checkCell(sheet, row, 0);
    m_sheets[size_t(sheet)].heights.insert(row, int(std::lround(std::clamp(points, 0.0, 409.0) * 20)));
}

void XlsWriter::addDefinedName(const QString& name, int sheet, const XlsRange& range)
{
    // A name starts with a letter, "_" or "\" and goes on with letters, digits, "_", "." or "\".
    // cellLike refuses names that read as a cell reference, such as "A1", "XFD10", "R", "C3" or
    // "R2C5".
    static const QRegularExpression valid(QStringLiteral("^[\\p{L}_\\\\][\\p{L}\\p{N}_.\\\\]*$"));
    static const QRegularExpression cellLike(QStringLiteral("^(?:[A-Za-z]{1,3}[0-9]+|[RrCc][0-9]*|[Rr][0-9]*[Cc][0-9]*)$"));
    if (name.size() > 255 || !valid.match(name).hasMatch() || cellLike.match(name).hasMatch())
        throw XlsError(QStringLiteral("\"%1\" cannot be the name of a range").arg(name));
    // Names are unique without regard to case; each one is written as workbook-wide.
    for (const Name& n : std::as_const(m_names)) {
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            throw XlsError(QStringLiteral("The workbook already has a range named \"%1\"").arg(name));
    }
    checkCell(sheet, range.firstRow, range.firstColumn);
    checkCell(sheet, range.lastRow, range.lastColumn);
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
        throw XlsError(QStringLiteral("The range of \"%1\" is empty").arg(name));
    m_names.append({name, sheet, range});
}

void XlsWriter::appendWorkbook(const XlsReader& reader)
{
    const QStringList names = reader.sheetNames();
    // All work goes into a copy; an XlsError anywhere below leaves this writer as it was, and the
    // copy is moved in only at the end.
    XlsWriter staged = *this; // all or nothing
    QList<int> target;
    // Each sheet name passes addSheet's checks, so a name this workbook already has raises an
    // error.
    for (const QString& name : names)
        target.append(staged.addSheet(name));
    for (int s = 0; s < names.size(); ++s) {
        const int rows = reader.rowCount(s);
        const int cols = reader.columnCount(s);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const XlsCell cell = reader.cell(s, r, c);
                // Only cells with a value are copied, through setValue's type switch; a formula
                // cell comes over as its cached result.
                if (!cell.isEmpty())
                    staged.setValue(target[s], r, c, cell.value);
            }
        }
    }
    for (const XlsDefinedName& n : reader.definedNames()) {
        // Only workbook-wide names that refer to a range are copied; names local to a sheet and
        // other names are dropped.
        if (n.isRange() && n.scopeSheet < 0)
            staged.addDefinedName(n.name, target[n.sheet], {n.firstRow, n.firstColumn, n.lastRow, n.lastColumn});
    }
    *this = std::move(staged);
}

double XlsWriter::sumOf(const Sheet& sheet, const XlsRange& range, int depth) const
{
    if (depth > 64)
        return 0; // a circular reference; a spreadsheet program shows its own error after recalculation
    double total = 0;
    // The range is clamped to the stored rows and cells, so cells never set count as 0; only
    // numbers and nested sums add, texts and logical values do not.
    const int lastRow = std::min(range.lastRow, int(sheet.rows.size()) - 1);
    for (int r = range.firstRow; r <= lastRow; ++r) {
        const auto& cells = sheet.rows[size_t(r)];
        const int lastCol = std::min(range.lastColumn, int(cells.size()) - 1);
        for (int c = range.firstColumn; c <= lastCol; ++c) {
            const Cell& cell = cells[size_t(c)];
            if (cell.kind == Kind::Number)
                total += cell.number;
            else if (cell.kind == Kind::Sum)
                total += sumOf(sheet, sheet.sums[size_t(cell.ref)], depth + 1);
        }
    }
    return total;
}

XlsWriter::NumberShape XlsWriter::shapeOf(const QString& f)
{
    NumberShape shape;
    // General is measured by digit count alone, computed once in fillUnits.
    if (f.isEmpty() || f == QLatin1String("General")) {
        fillUnits(shape);
        return shape;
    }
    // A format with Y, D or H in any case counts as a date or time pattern: displayText() gives
    // the pattern itself and its text is measured. "0.00E+00" has none of these letters and counts
    // as Fixed.
    if (f.contains(QLatin1Char('Y'), Qt::CaseInsensitive) || f.contains(QLatin1Char('D'), Qt::CaseInsensitive)
        || f.contains(QLatin1Char('H'), Qt::CaseInsensitive)) {
        shape.kind = NumberShape::Pattern; // dates and times are shown as wide as their pattern
        return shape;
    }
    // A number format shows as many decimals as zeros follow its decimal point, and groups digits.
    shape.kind = NumberShape::Fixed;
    // The decimals are the zeros right after the last point. Example: "#,##0.00" gives point true,
    // 2 decimals and grouped true; "0%" gives no point and 0 decimals.
    const qsizetype point = f.lastIndexOf(QLatin1Char('.'));
    shape.point = point >= 0;
    for (qsizetype i = point + 1; point >= 0 && i < f.size() && f[i] == QLatin1Char('0'); ++i)
        ++shape.decimals;
    shape.grouped = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char(' '));
    fillUnits(shape);
    return shape;
}

void XlsWriter::fillUnits(NumberShape& shape)
{
    // the text displayText() gives, counted character by character in the same order as textUnits()
    // does: a sign, the integer digits, a point and the decimals, the grouping spaces
    const int decimals = shape.kind == NumberShape::Fixed ? shape.decimals : 0;
    const bool point = shape.kind == NumberShape::Fixed && shape.point;
    shape.half = 0.5;
    for (int i = 0; i < decimals; ++i)
        shape.half /= 10;
    for (int negative = 0; negative < 2; ++negative) {
        for (int digits = 1; digits <= 16; ++digits) {
            double w = 0;
            if (negative)
                w += 1.0;
            for (int i = 0; i < digits; ++i)
                w += 1.0;
            if (decimals > 0) {
                w += 0.55;
                for (int i = 0; i < decimals; ++i)
                    w += 1.0;
            }
            if (shape.kind == NumberShape::Fixed && shape.grouped) {
                // the spaces follow the integer digits found before the point (none when the format has a
                // point and no decimals, since the text then has no point to find)
                const int intDigits = point && decimals == 0 ? -1 : digits;
                for (int i = 0; i < (intDigits - 1) / 3; ++i)
                    w += 0.55;
            }
            // Example: "#,##0.00" and 7 positive digits give 7 + 0.55 + 2 + 2 * 0.55 = 10.65.
            shape.units[negative][digits] = w;
        }
    }
}

const XlsWriter::NumberShape& XlsWriter::shapeFor(int format, WidthCache& cache) const
{
    // the format's shape is read once per format
    if (cache.shapes.size() <= size_t(format))
        cache.shapes.resize(size_t(format) + 1);
    std::optional<NumberShape>& known = cache.shapes[size_t(format)];
    if (!known)
        known = shapeOf(m_formats[format].numberFormat);
    return *known;
}

bool XlsWriter::numberUnits(double v, const NumberShape& shape, double& units)
{
    // 10^n for n = 0..16, as whole numbers and as doubles (exact: below 10^22)
    static constexpr quint64 wholePowers[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                              10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                              100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                              100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL};
    const double a = std::fabs(v);
    // Values of 1e15 or more, and NaN, fail the test and are measured from their written text.
    if (!(a < 1e15))
        return false;
    switch (shape.kind) {
    case NumberShape::Pattern:
        return false;
    case NumberShape::General:
        // whole numbers below ten digits show all their digits; anything else is written out
        if (a >= 1e10 || a != std::floor(a) || (v == 0 && std::signbit(v))) // ("-0")
            return false;
        break;
    case NumberShape::Fixed:
        if (shape.decimals > 15)
            return false;
        break;
    }
    const auto whole = quint64(a);
    int digits = 1;
    // digits counts the integer digits: 12345 gives 5, and 0.7 gives 1.
    while (digits < 16 && whole >= wholePowers[digits])
        ++digits;
    // rounding to the decimals may carry into one more digit (9.996 as 10.00): written out then
    if (a + 2 * shape.half >= double(wholePowers[digits])) // (a margin: the point is not known exactly)
        return false;
    // The table row is picked by sign, the column by digit count.
    units = shape.units[v < 0 ? 1 : 0][digits];
    return true;
}

QString XlsWriter::displayText(const Cell& cell, const Sheet& sheet, WidthCache& cache) const
{
    double v = 0;
    switch (cell.kind) {
    case Kind::Text:
        return sharedString(cell.ref).toString();
    case Kind::Boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Number:
        v = cell.number;
        break;
    case Kind::Sum:
        v = sumOf(sheet, sheet.sums[size_t(cell.ref)], 0);
        break;
    default:
        return {};
    }
    const NumberShape& shape = shapeFor(cell.format, cache);
    switch (shape.kind) {
    case NumberShape::General:
        // General shows up to 10 significant digits.
        return QString::number(v, 'g', 10);
    case NumberShape::Pattern:
        return m_formats[cell.format].numberFormat;
    case NumberShape::Fixed:
        break;
    }
    // The text is only measured, so the grouping spaces are appended at the end instead of placed
    // between the digits; their number is what counts. Example: 1234567.5 with "#,##0.00" gives
    // "1234567.50" and two spaces.
    QString s = QString::number(std::fabs(v), 'f', shape.decimals);
    const int intDigits = int(shape.point ? s.indexOf(QLatin1Char('.')) : s.size());
    if (shape.grouped)
        s += QString((intDigits - 1) / 3, QLatin1Char(' '));
    return (v < 0 ? QStringLiteral("-") : QString()) + s;
}

std::vector<double> XlsWriter::fittedWidths(const Sheet& sheet, WidthCache& cache) const
{
    // One widest value per column; only fitted columns are scanned, and only those below end, one
    // past the highest fitted column.
    std::vector<double> widest(MaxColumns, 0.0);
    std::vector<char> fitted(MaxColumns, 0);
    size_t end = 0;
    for (int c : sheet.fitted) {
        fitted[size_t(c)] = 1;
        end = std::max(end, size_t(c) + 1);
    }
    std::vector<char> bold(size_t(m_formats.size()));
    std::vector<const NumberShape*> shapes(size_t(m_formats.size()));
    cache.shapes.resize(size_t(m_formats.size())); // (no growing below: the pointers stay valid)
    for (qsizetype f = 0; f < m_formats.size(); ++f) {
        bold[size_t(f)] = m_formats[f].bold;
        shapes[size_t(f)] = &shapeFor(int(f), cache);
    }
    // Each shared string's width is measured at most once; -1 marks one not yet measured.
    cache.strings.assign(size_t(m_strings.size()), -1.0);
    for (const auto& cells : sheet.rows) {
        const size_t n = std::min(cells.size(), end);
        for (size_t column = 0; column < n; ++column) {
            if (!fitted[column])
                continue;
            const Cell& cell = cells[column];
            double w = 0;
            if (cell.kind == Kind::None) {
                // nothing shown
            } else if (cell.kind == Kind::Text) {
                double& units = cache.strings[size_t(cell.ref)];
                if (units < 0)
                    units = textUnits(sharedString(cell.ref));
                w = units;
            } else if (cell.kind == Kind::Number && numberUnits(cell.number, *shapes[cell.format], w)) {
                // measured without writing the text out
            } else if (cell.kind == Kind::Number) {
                // Numbers that need their text are cached by their exact bit pattern and format,
                // so repeated values are written out once.
                quint64 bits;
                std::memcpy(&bits, &cell.number, sizeof bits);
                const QPair<quint64, int> key{bits, int(cell.format)};
                auto it = cache.numbers.constFind(key);
                if (it == cache.numbers.constEnd())
                    it = cache.numbers.insert(key, textUnits(displayText(cell, sheet, cache)));
                w = it.value();
            } else {
                w = textUnits(displayText(cell, sheet, cache));
            }
            // Bold text is taken as 10% wider.
            if (bold[cell.format])
                w *= 1.1;
            widest[column] = std::max(widest[column], w);
        }
    }
    // One unit of padding is added and the result capped at 255; a column with nothing shown gets
    // 8.43. Example: 10.65 becomes 11.65.
    for (double& w : widest)
        w = w == 0 ? 8.43 : std::min(255.0, w + 1.0);
    return widest;
}

QByteArray XlsWriter::workbookStream() const
{
    BiffBuffer g;
    // The globals: BOF, interface and access records, code page, window and protection settings,
    // fonts, formats, XFs, style, sheet entries, names, shared strings, EOF.
    g.record(RecBof, bof(0x0005));
    g.record(RecInterfaceHdr, u16Payload(1200));
    g.record(RecMms, QByteArray(2, '\0'));
    g.record(RecInterfaceEnd, QByteArray());
    {
        BiffBuffer w;
        // The user name is padded with spaces to 112 bytes.
        w.unicodeString(QStringLiteral("daverev"));
        w.bytes(QByteArray(112 - int(w.size()), ' '));
        g.record(RecWriteAccess, w);
    }
    // Code page 1200 marks the texts as UTF-16.
    g.record(RecCodePage, u16Payload(1200));
    g.record(RecDsf, u16Payload(0));
    {
        BiffBuffer t;
        // The sheets get ids 1 to n in order.
        for (int i = 0; i < sheetCount(); ++i)
            t.u16(quint16(i + 1));
        g.record(RecTabId, t);
    }
    g.record(RecFnGroupCount, u16Payload(14));
    g.record(RecWindowProtect, u16Payload(0));
    g.record(RecProtect, u16Payload(0));
    g.record(RecPassword, u16Payload(0));
    g.record(RecProt4Rev, u16Payload(0));
    g.record(RecProt4RevPass, u16Payload(0));
    {
        BiffBuffer w;
        for (quint16 v : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
            w.u16(v);
        g.record(RecWindow1, w);
    }
    g.record(RecBackup, u16Payload(0));
    g.record(RecHideObj, u16Payload(0));
    // DATEMODE 0 selects the 1900 date system that excelEpoch() counts from.
    g.record(RecDateMode, u16Payload(0));
    g.record(RecPrecision, u16Payload(1));
    g.record(RecRefreshAll, u16Payload(0));
    g.record(RecBookBool, u16Payload(0));
    // Four plain fonts, then the bold one; with index 4 skipped by readers the bold font gets
    // index 5.
    for (int i = 0; i < 4; ++i)
        g.record(RecFont, font(false));
    g.record(RecFont, font(true));

    // Number formats: built-in ones by number, the others as records from 164 on.
    QHash<QString, int> formatIds;
    for (const XlsFormat& f : m_formats) {
        // Each distinct number format string gets one id, shared by every format that uses it.
        if (formatIds.contains(f.numberFormat))
            continue;
        int id = builtinFormat(f.numberFormat);
        if (id < 0) {
            // The next custom id is 164 plus the custom ids given so far: the first unknown string
            // gets 164, the second 165.
            id = FirstCustomFormat + int(std::count_if(formatIds.cbegin(), formatIds.cend(),
                                                       [](int v) { return v >= FirstCustomFormat; }));
            BiffBuffer r;
            r.u16(quint16(id));
            r.unicodeString(f.numberFormat);
            g.record(RecFormat, r);
        }
        formatIds.insert(f.numberFormat, id);
    }
    const XlsFormat plain;
    // XF 0 is the style XF that STYLE names "Normal"; XFs 1 to 14 are further style XFs, 1 and 2
    // on font 1, 3 and 4 on font 2, the others on font 0.
    g.record(RecXf, xf(0, 0, true, plain, 0x00));
    for (int i = 1; i < FirstCellXf; ++i)
        g.record(RecXf, xf(i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, plain, 0xF4));
    // In a cell XF a set bit means "this attribute is the cell's own"; a cleared one makes
    // spreadsheet programs take the style's (General, not bold) instead.
    for (const XlsFormat& f : m_formats)
        g.record(RecXf, xf(f.bold ? BoldFont : 0, formatIds.value(f.numberFormat), false, f, 0xFC));
    {
        BiffBuffer s;
        s.u16(0x8000); // built-in style on XF 0
        s.u8(0);       // "Normal"
        s.u8(0xFF);
        g.record(RecStyle, s);
    }
    g.record(RecUsesElfs, u16Payload(0));

    // Each sheet's position is known only when the globals end; sheetPositionAt remembers where
    // its four bytes lie, after the 4-byte record header of its BOUNDSHEET.
    QList<qsizetype> sheetPositionAt;
    for (const Sheet& s : m_sheets) {
        BiffBuffer b;
        b.u32(0); // stream position, patched below
        b.u16(0); // visible worksheet
        b.shortUnicodeString(s.name);
        sheetPositionAt.append(g.size() + 4);
        g.record(RecBoundSheet, b);
    }
    {
        BiffBuffer c;
        c.u16(1);
        c.u16(1);
        g.record(RecCountry, c);
    }
    // Names need a SUPBOOK for this workbook and an EXTERNSHEET with one entry per sheet; entry i
    // refers to sheet i, so a name's sheet index also serves as its EXTERNSHEET index.
    if (!m_names.isEmpty()) {
        BiffBuffer sup;
        sup.u16(quint16(sheetCount()));
        sup.u16(0x0401); // this workbook
        g.record(RecSupBook, sup);
        BiffBuffer ext;
        ext.u16(quint16(sheetCount()));
        for (int i = 0; i < sheetCount(); ++i) {
            ext.u16(0);
            ext.u16(quint16(i));
            ext.u16(quint16(i));
        }
        g.record(RecExternSheet, ext);
        for (const Name& n : m_names) {
            // A name's characters take one byte each when they fit Latin-1, else two, and the flag
            // byte says which.
            const bool wide = !BiffBuffer::fitsLatin1(n.name);
            BiffBuffer r;
            r.u16(0);  // options
            r.u8(0);   // keyboard shortcut
            r.u8(quint8(n.name.size()));
            // 11 bytes: one token byte and five 16-bit fields.
            r.u16(11); // formula size
            r.u16(0);
            r.u16(0);  // workbook-wide
            r.u32(0);  // menu, description, help and status texts
            r.u8(wide ? 1 : 0);
            r.chars(n.name, wide);
            r.u8(0x3B); // tArea3d, absolute
            r.u16(quint16(n.sheet));
            r.u16(quint16(n.range.firstRow));
            r.u16(quint16(n.range.lastRow));
            r.u16(quint16(n.range.firstColumn));
            r.u16(quint16(n.range.lastColumn));
            g.record(RecName, r);
        }
    }

    // Shared strings, continued past the record limit; a string's header never splits, its
    // characters split only between characters, each CONTINUE restarting with an option byte.
    const int bucket = std::max(8, int(m_strings.size() / 128) + 1);
    BiffBuffer extsst;
    extsst.u16(quint16(bucket));
    {
        // written in place: the record's length is set when it is full
        qsizetype recordAt = g.size();
        // The SST header goes straight into g with a length of 0; recordAt is the start of the
        // record being filled, the SST or the latest CONTINUE.
        g.u16(RecSst);
        g.u16(0);
        g.u32(m_stringRefs);
        g.u32(quint32(m_strings.size()));
        // The data bytes of the current record, after its 4-byte header.
        auto length = [&] { return g.size() - recordAt - 4; };
        // Closes the current record by patching its length and opens a CONTINUE with a length of
        // 0.
        auto flush = [&] {
            g.patchU16(recordAt + 2, quint16(length()));
            recordAt = g.size();
            g.u16(RecContinue);
            g.u16(0);
        };
        for (int i = 0; i < int(m_strings.size()); ++i) {
            const QStringView s = sharedString(i);
            // Very long texts go as UTF-16 even when Latin-1 would do: FreeXL cannot open a
            // workbook with a one-byte string spread over three records.
            const bool wide = !BiffBuffer::fitsLatin1(s) || s.size() > 4000;
            const int charBytes = wide ? 2 : 1;
            // The string's length and option byte, plus its first character, must fit the current
            // record, else a CONTINUE starts first; an empty string needs only the three header
            // bytes.
            if (length() + 3 + (s.isEmpty() ? 0 : charBytes) > BiffBuffer::MaxRecordData)
                flush();
            // Every bucket-th string gets an EXTSST entry: its offset in the stream and its offset
            // within the current record.
            if (i % bucket == 0) {
                extsst.u32(quint32(g.size()));
                extsst.u16(quint16(g.size() - recordAt));
                extsst.u16(0);
            }
            g.u16(quint16(s.size()));
            g.u8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                // Room counts whole characters; when none is left a CONTINUE starts with the
                // option byte alone and the characters go on.
                const qsizetype room = (BiffBuffer::MaxRecordData - length()) / charBytes;
                if (room == 0) {
                    flush();
                    g.u8(wide ? 1 : 0);
                    continue;
                }
                const qsizetype n = std::min(room, s.size() - done);
                g.chars(s.mid(done, n), wide);
                done += n;
            }
        }
        // Closes the last record of the table.
        g.patchU16(recordAt + 2, quint16(length()));
    }
    g.record(RecExtSst, extsst);
    g.record(RecEof, QByteArray());

    for (int i = 0; i < sheetCount(); ++i) {
        // Each BOUNDSHEET gets the offset of its sheet's BOF.
        g.patchU32(sheetPositionAt[i], quint32(g.size()));
        buildSheet(m_sheets[size_t(i)], i, g);
    }
    QByteArray stream = g.take();
    // Excel does not read a Workbook stream kept in the container's small-block area.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

// Writes one sheet substream: BOF, INDEX, the calculation and print settings, column widths,
// DIMENSIONS, the rows in blocks of 32 with their cells and a DBCELL each, WINDOW2 and EOF.
void XlsWriter::buildSheet(const Sheet& sheet, int index, BiffBuffer& out) const
{
    // Rows that need a ROW record: those with cells and those with their own height.
    struct RowSpan {
        int row;
        int first; // first column with a cell
        int end;   // last column with a cell + 1
    };
    // the bytes of a cell's record by kind (None, Blank, Number, Text, Boolean, Sum)
    static constexpr int recordBytes[] = {0, 10, 18, 14, 12, 39};
    std::vector<RowSpan> spans;
    spans.reserve(sheet.rows.size());
    int colMin = MaxColumns, colMax = 0, lastCellRow = -1;
    qsizetype cellBytes = 0;
    // Rows are scanned in order, so spans come out sorted; a row whose cells are all None gets no
    // span.
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& cells = sheet.rows[r];
        int first = -1, last = -1;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind == Kind::None)
                continue;
            cellBytes += recordBytes[int(cells[c].kind)];
            if (first < 0)
                first = int(c);
            last = int(c);
        }
        if (first >= 0) {
            spans.push_back({int(r), first, last + 1});
            colMin = std::min(colMin, first);
            colMax = std::max(colMax, last + 1);
            lastCellRow = int(r);
        }
    }
    const bool hasCells = !spans.empty();
    // Rows with their own height but no cells get an empty span and join by sorting; lower_bound
    // works because the cell rows are already in order.
    if (!sheet.heights.isEmpty()) {
        const auto withCells = spans.cbegin() + qsizetype(spans.size());
        std::vector<RowSpan> heightOnly;
        for (auto it = sheet.heights.cbegin(); it != sheet.heights.cend(); ++it) {
            const auto at = std::lower_bound(spans.cbegin(), withCells, it.key(),
                                             [](const RowSpan& span, int row) { return span.row < row; });
            if (at == withCells || at->row != it.key())
                heightOnly.push_back({it.key(), 0, 0});
        }
        spans.insert(spans.end(), heightOnly.cbegin(), heightOnly.cend());
        std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.row < b.row; });
    }
    std::vector<int> blocks; // first row of each 32-row block that has rows
    for (const RowSpan& span : spans) {
        // Rows are grouped by row / 32 * 32: rows 5, 40 and 41 give blocks 0 and 32, each written
        // with its own DBCELL.
        if (blocks.empty() || blocks.back() != span.row / 32 * 32)
            blocks.push_back(span.row / 32 * 32);
    }
    // room for the whole substream at once: rows and their DBCELL entries, cells, the records around them
    out.room(qsizetype(spans.size()) * 22 + cellBytes + qsizetype(blocks.size()) * 12
             + qsizetype(sheet.widths.size() + sheet.fitted.size()) * 16 + 1024);

    out.record(RecBof, bof(0x0010));
    // DIMENSIONS counts cells only; FreeXL takes its row and column counts from it.
    const int rowFirst = spans.empty() ? 0 : spans.front().row;
    // One past the last row with a ROW record, height-only rows included; DIMENSIONS below counts
    // rows with cells only.
    const int rowLast = spans.empty() ? 0 : spans.back().row + 1;
    // The INDEX payload holds the DEFCOLWIDTH position at offset 12 and the DBCELL positions from
    // offset 16, all patched later.
    const qsizetype indexAt = out.size() + 4;
    {
        BiffBuffer idx;
        idx.u32(0);
        idx.u32(quint32(rowFirst));
        idx.u32(quint32(rowLast));
        idx.u32(0); // DEFCOLWIDTH position, patched
        for (size_t i = 0; i < blocks.size(); ++i)
            idx.u32(0); // DBCELL positions, patched
        out.record(RecIndex, idx);
    }
    out.record(RecCalcMode, u16Payload(1));
    out.record(RecCalcCount, u16Payload(100));
    out.record(RecRefMode, u16Payload(1));
    out.record(RecIteration, u16Payload(0));
    {
        BiffBuffer d;
        d.f64(0.001);
        out.record(RecDelta, d);
    }
    out.record(RecSaveRecalc, u16Payload(1));
    out.record(RecPrintHeaders, u16Payload(0));
    out.record(RecPrintGridlines, u16Payload(0));
    out.record(RecGridSet, u16Payload(1));
    out.record(RecGuts, QByteArray(8, '\0'));
    {
        BiffBuffer h;
        h.u16(0);
        h.u16(DefaultRowTwips);
        out.record(RecDefaultRowHeight, h);
    }
    out.record(RecWsBool, u16Payload(0x04C1));
    // DEFCOLWIDTH comes next, and INDEX gets its position.
    out.patchU32(indexAt + 12, quint32(out.size()));
    out.record(RecDefColWidth, u16Payload(8));

    // std::map orders the columns, so COLINFO records come out in column order; fitted widths
    // overwrite none but the fitted columns.
    std::map<int, double> widths;
    for (auto it = sheet.widths.cbegin(); it != sheet.widths.cend(); ++it)
        widths[it.key()] = it.value();
    if (!sheet.fitted.isEmpty()) {
        WidthCache widthCache;
        const std::vector<double> fitted = fittedWidths(sheet, widthCache);
        for (int c : sheet.fitted)
            widths[c] = fitted[size_t(c)];
    }
    for (const auto& [column, chars] : widths) {
        BiffBuffer ci;
        ci.u16(quint16(column));
        ci.u16(quint16(column));
        // The width is in 1/256 of a character: 11.65 gives 2982.
        ci.u16(quint16(std::lround(chars * 256)));
        ci.u16(FirstCellXf);
        ci.u16(0x0002); // width set by the user
        ci.u16(0);
        out.record(RecColInfo, ci);
    }
    {
        BiffBuffer d;
        // First row, one past the last row with cells, first column and one past the last used
        // column; all zero for a sheet without cells.
        d.u32(hasCells ? quint32(rowFirst) : 0);
        d.u32(hasCells ? quint32(lastCellRow + 1) : 0);
        d.u16(hasCells ? quint16(colMin) : 0);
        d.u16(hasCells ? quint16(colMax) : 0);
        d.u16(0);
        out.record(RecDimensions, d);
    }

    // The rows, cells and DBCELL records are most of a large file: written in place.
    using P = BiffBuffer;
    std::vector<qsizetype> cellStarts;
    size_t next = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const size_t blockBegin = next;
        size_t blockEnd = next;
        while (blockEnd < spans.size() && spans[blockEnd].row < blocks[b] + 32)
            ++blockEnd;
        const qsizetype firstRowAt = out.size();
        // A block's ROW records come first, 20 bytes each, 4 of header and 16 of payload.
        char* p = out.room(qsizetype(blockEnd - blockBegin) * 20);
        for (size_t r = blockBegin; r < blockEnd; ++r) {
            const RowSpan& span = spans[r];
            const auto h = sheet.heights.constFind(span.row);
            const bool ownHeight = h != sheet.heights.cend();
            p = P::putU16(p, RecRow);
            p = P::putU16(p, 16);
            p = P::putU16(p, quint16(span.row));
            p = P::putU16(p, quint16(span.first));
            p = P::putU16(p, quint16(span.end));
            // A row without its own height gets the default of 255 twips.
            p = P::putU16(p, quint16(ownHeight ? h.value() : DefaultRowTwips));
            p = P::putU32(p, 0);
            p = P::putU16(p, ownHeight ? 0x0140 : 0x0100); // 0x40: height set by the user
            p = P::putU16(p, FirstCellXf);
        }
        out.advance(p);
        cellStarts.clear();
        // Then the cells of each row; cellStarts keeps where each row's cells begin, and a
        // height-only row past the stored rows gets a start but no cells.
        for (size_t r = blockBegin; r < blockEnd; ++r) {
            cellStarts.push_back(out.size());
            const int row = spans[r].row;
            if (size_t(row) >= sheet.rows.size())
                continue;
            const auto& cells = sheet.rows[size_t(row)];
            // Room for the largest cell record, 39 bytes, for every cell of the row.
            p = out.room(qsizetype(cells.size()) * 39);
            for (size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                if (cell.kind == Kind::None)
                    continue;
                auto head = [&](quint16 id, quint16 length) {
                    p = P::putU16(p, id);
                    p = P::putU16(p, length);
                    p = P::putU16(p, quint16(row));
                    p = P::putU16(p, quint16(c));
                    p = P::putU16(p, quint16(FirstCellXf + cell.format));
                };
                switch (cell.kind) {
                case Kind::Blank:
                    head(RecBlank, 6);
                    break;
                case Kind::Number:
                    head(RecNumber, 14);
                    p = P::putF64(p, cell.number);
                    break;
                case Kind::Text:
                    head(RecLabelSst, 10);
                    p = P::putU32(p, quint32(cell.ref));
                    break;
                case Kind::Boolean:
                    head(RecBoolErr, 8);
                    *p++ = char(cell.number != 0 ? 1 : 0);
                    *p++ = 0;
                    break;
                case Kind::Sum: {
                    const XlsRange& rg = sheet.sums[size_t(cell.ref)];
                    // The cached result is the sum computed now, so a reader shows it without
                    // recalculating; the formula takes 13 bytes: tArea with 8 bytes of reference,
                    // then 4 bytes of tFuncVar.
                    head(RecFormula, 22 + 13);
                    p = P::putF64(p, sumOf(sheet, rg, 0));
                    p = P::putU16(p, 0); // options
                    p = P::putU32(p, 0);
                    p = P::putU16(p, 13); // formula size
                    *p++ = 0x25;          // tArea, relative rows and columns
                    p = P::putU16(p, quint16(rg.firstRow));
                    p = P::putU16(p, quint16(rg.lastRow));
                    p = P::putU16(p, quint16(0xC000 | rg.firstColumn));
                    p = P::putU16(p, quint16(0xC000 | rg.lastColumn));
                    *p++ = 0x42; // tFuncVar: SUM with one argument
                    *p++ = 1;
                    p = P::putU16(p, 4);
                    break;
                }
                case Kind::None:
                    break;
                }
            }
            out.advance(p);
        }
        const qsizetype dbAt = out.size();
        p = out.room(8 + 2 * qsizetype(cellStarts.size()));
        p = P::putU16(p, RecDbCell);
        p = P::putU16(p, quint16(4 + 2 * cellStarts.size()));
        // DBCELL holds the distance back to the block's first ROW, then for each row the offset of
        // its cells: the first from the end of the first ROW record, the others from the previous
        // row's cells.
        p = P::putU32(p, quint32(dbAt - firstRowAt));
        for (size_t i = 0; i < cellStarts.size(); ++i)
            p = P::putU16(p, quint16(i == 0 ? cellStarts[0] - (firstRowAt + 20) : cellStarts[i] - cellStarts[i - 1]));
        out.advance(p);
        // The DBCELL's position goes into slot b of the INDEX.
        out.patchU32(indexAt + 16 + 4 * qsizetype(b), quint32(dbAt));
        next = blockEnd;
    }

    {
        BiffBuffer w;
        w.u16(index == 0 ? 0x06B6 : 0x00B6); // the first sheet is shown and selected
        w.u16(0);
        w.u16(0);
        w.u32(0x40);
        w.u16(0);
        w.u16(0);
        w.u32(0);
        out.record(RecWindow2, w);
    }
    out.record(RecEof, QByteArray());
}

QByteArray XlsWriter::toFile() const
{
    if (m_sheets.empty())
        throw XlsError(QStringLiteral("A workbook needs at least one sheet"));
    return OleContainer::build(QStringLiteral("Workbook"), workbookStream());
}

void XlsWriter::save(const QString& path) const
{
    if (m_sheets.empty())
        throw XlsError(QStringLiteral("A workbook needs at least one sheet"));
    // The stream is built before the file is opened, so an error while building it touches no
    // file.
    const QByteArray stream = workbookStream();
    // QSaveFile writes aside and replaces the target only on commit(), so a failure leaves an
    // existing workbook as it was.
    QSaveFile f(path);
    QString error;
    bool ok = f.open(QIODevice::WriteOnly);
    if (!ok)
        error = f.errorString();
    else if (!OleContainer::write(QStringLiteral("Workbook"), stream, f, error))
        ok = false; // the unfinished file is removed, an old one stays
    else if (!(ok = f.commit()))
        error = f.errorString();
    if (!ok)
        throw XlsError(QStringLiteral("Cannot write the workbook \"%1\": %2").arg(path, error));
}

} // namespace dv
