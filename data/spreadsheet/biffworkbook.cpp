/*
 * Reads the workbook stream of an Excel 5.0 to 2003 file, in BIFF5 or BIFF8. parse() first runs
 * parseGlobals over the globals substream, which gathers the code page, date system, the number
 * kind of each XF, the sheet directory, the shared strings and the defined names, then runs
 * parseSheet for each sheet of kind 0 at its directory offset. RecordCursor walks the record
 * headers and joins CONTINUE records into one Record whose breaks let readBiff8Chars resume
 * strings split across them. Each sheet keeps its cells as entries keyed by row and column,
 * sorted, with rowStarts marking where each row begins; cell() searches one row and turns the
 * entry into an XlsCell, making dates and times from numbers by their XF. Any malformed structure
 * throws XlsError.
 */
#include "data/spreadsheet/biffworkbook.h"

#include "data/spreadsheet/xlserror.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <iconv.h>

#include <algorithm>
#include <cmath>

#include <cstring>

namespace dv {

namespace {

enum : quint16 {
    RecFormula = 0x0006,
    RecDateMode = 0x0022,
    RecXf = 0x00E0,
    RecXf5 = 0x0043,
    RecFormat = 0x041E,
    RecFormat5 = 0x001E,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecRk = 0x027E,
    RecMulRk = 0x00BD,
    RecRString = 0x00D6,
    RecEof = 0x000A,
    RecExternSheet = 0x0017,
    RecName = 0x0018,
    RecFilePass = 0x002F,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecContinue = 0x003C,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecSupBook = 0x01AE,
    RecString = 0x0207,
    RecBof = 0x0809,
};

// Reads straight from the stream without a range check; callers make sure the bytes exist.
quint16 le16(const QByteArray& a, qsizetype at)
{
    return quint16(quint8(a.at(at)) | (quint16(quint8(a.at(at + 1))) << 8));
}

quint32 le32(const QByteArray& a, qsizetype at)
{
    return quint32(le16(a, at)) | (quint32(le16(a, at + 2)) << 16);
}

// Every structural fault ends the read with an XlsError naming what was wrong; no partial workbook
// is returned.
[[noreturn]] void damaged(const char* what)
{
    throw XlsError(QStringLiteral("The workbook is damaged (%1)").arg(QLatin1String(what)));
}

// One record with its CONTINUE records joined; `breaks` are the data offsets where a CONTINUE
// began, needed to read strings that were split across records.
struct Record {
    quint16 id = 0;
    qsizetype start = 0; // stream position of the header
    QByteArray data;
    QList<qsizetype> breaks;

    // Each accessor checks its range and throws instead of reading past the joined data, so a
    // damaged count or offset stops the parse.
    quint8 u8(qsizetype at) const
    {
        if (at < 0 || at + 1 > data.size())
            damaged("record too short");
        return quint8(data[at]);
    }
    quint16 u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > data.size())
            damaged("record too short");
        return le16(data, at);
    }
    quint32 u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > data.size())
            damaged("record too short");
        return le32(data, at);
    }
    double f64(qsizetype at) const
    {
        if (at < 0 || at + 8 > data.size())
            damaged("record too short");
        // The eight bytes are put together little-endian and bit-copied into the double.
        const quint64 bits = quint64(le32(data, at)) | (quint64(le32(data, at + 4)) << 32);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

class RecordCursor {
public:
    RecordCursor(const QByteArray& s, qsizetype pos) : m_s(s), m_pos(pos) {}
    // Fewer than four bytes left cannot hold a record header, so they count as the end.
    bool atEnd() const { return m_pos + 4 > m_s.size(); }
    qsizetype position() const { return m_pos; }

    Record next()
    {
        Record r;
        r.start = m_pos;
        r.id = header(r.data);
        // Joining CONTINUE is harmless for records we do not interpret.
        while (m_pos + 4 <= m_s.size() && le16(m_s, m_pos) == RecContinue) {
            r.breaks.append(r.data.size());
            QByteArray more;
            header(more);
            r.data += more;
        }
        return r;
    }

private:
    quint16 header(QByteArray& data)
    {
        const quint16 id = le16(m_s, m_pos);
        const quint16 len = le16(m_s, m_pos + 2);
        // A length reaching past the stream throws rather than giving a short record.
        if (m_pos + 4 + len > m_s.size())
            damaged("truncated record");
        // No copy: the stream outlives every record read from it.
        data = QByteArray::fromRawData(m_s.constData() + m_pos + 4, len);
        m_pos += 4 + len;
        return id;
    }

    const QByteArray& m_s;
    qsizetype m_pos;
};

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    // These three code pages are taken as Latin-1 without a converter; any other goes to iconv as
    // "CP" plus its number, e.g. 1252 becomes "CP1252".
    if (codePage == 1200 || codePage == 0x8000 || codePage == 367)
        return QString::fromLatin1(bytes);
    const QByteArray from = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-8", from.constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    // iconv takes writable input pointers, hence the copy; UTF-8 output needs at most four bytes
    // per input byte, plus spare.
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // A converter that cannot be opened or fails on the bytes falls back to Latin-1, so some text
    // always comes back.
    if (rc == size_t(-1))
        return QString::fromLatin1(bytes);
    // out.size() minus the room iconv left is the number of bytes it wrote.
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(ol));
}

// A BIFF8 string of `count` characters starting with its option byte at `pos`, following
// CONTINUE breaks (each of which restarts with a fresh option byte). Advances `pos`.
QString readBiff8Chars(const Record& r, qsizetype& pos, int count)
{
    // Option byte bits read here: 0x01 wide characters, 0x08 a 16-bit run count follows, 0x04 a
    // 32-bit extension length follows; the run and extension data after the characters are skipped
    // at the end.
    quint8 flags = r.u8(pos++);
    int runs = 0;
    quint32 ext = 0;
    if (flags & 0x08) {
        runs = r.u16(pos);
        pos += 2;
    }
    if (flags & 0x04) {
        ext = r.u32(pos);
        pos += 4;
    }
    QString out;
    out.reserve(count);
    while (count > 0) {
        if (pos >= r.data.size())
            damaged("string runs past its record");
        // limit is the first CONTINUE break at or after pos, so each pass reads only the
        // characters before the next break.
        qsizetype limit = r.data.size();
        bool atBreak = false;
        for (qsizetype b : r.breaks) {
            if (b >= pos) {
                atBreak = b == pos;
                limit = b;
                break;
            }
        }
        if (atBreak) {
            flags = r.u8(pos++); // a CONTINUE restarts the characters with its own option byte
            continue;
        }
        const bool wide = flags & 0x01;
        // Example: 5 wide characters at pos 10 with a break at 16 give avail 3; three are read,
        // pos reaches 16, the break's option byte is read on the next pass, and the last two
        // follow.
        const qsizetype avail = (limit - pos) / (wide ? 2 : 1);
        // A wide character cut in half by a break leaves avail 0 and cannot be resumed.
        if (avail == 0)
            damaged("string split inside a character");
        const int n = int(qMin<qsizetype>(avail, count));
        if (wide) {
            for (int i = 0; i < n; ++i)
                out.append(QChar(r.u16(pos + 2 * i)));
            pos += 2 * n;
        } else {
            out.append(QString::fromLatin1(r.data.constData() + pos, n));
            pos += n;
        }
        count -= n;
    }
    // Skips the 4-byte formatting runs and the extension bytes that follow the characters.
    pos += qsizetype(runs) * 4 + ext;
    return out;
}


// Bit 1 set means a signed integer in the upper 30 bits; otherwise the upper 30 bits are the top
// of a double whose low bits are zero; bit 0 divides by 100. Example: 0x192 gives 100 as an
// integer, 0x193 gives 1.0 and counts as a fraction.
double rkValue(quint32 rk, bool* isInteger)
{
    double v;
    if (rk & 0x02) {
        // The shift of the signed value keeps negative integers negative.
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    *isInteger = (rk & 0x02) && !(rk & 0x01);
    if (rk & 0x01)
        v /= 100;
    return v;
}

// What a number format shows: a plain number, a date, a date with time, or a time of day.
// Quoted text, escaped characters and bracketed colours or locales do not count.
int classifyFormat(const QString& format)
{
    // f collects the lowercased characters left once quoted text, escaped characters and bracketed
    // parts are removed.
    QString f;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after a backslash, underscore or asterisk is skipped: it is a literal
            // or padding, not a date or time part.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = format.indexOf(QLatin1Char(']'), i);
            const QString inner = format.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // A bracket holding one repeated letter of h, m or s, such as "[mm]", is kept; any
            // other bracket content, a colour or locale, is dropped.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()
                && QStringLiteral("hms").contains(inner[0]))
                f += inner; // elapsed time: [h], [mm], [ss]
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            f += c.toLower();
        }
    }
    if (f.contains(QLatin1String("general")))
        return 0;
    // m counts as a date part only when no h or s is present, since beside them it means minutes.
    // Examples: "yyyy-mm-dd hh:mm" gives 2, "mm:ss" gives 3, "[h]:mm" gives 3, "0.00" gives 0.
    const bool hasTime = f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('s'));
    const bool hasDate = f.contains(QLatin1Char('y')) || f.contains(QLatin1Char('d'))
        || (f.contains(QLatin1Char('m')) && !hasTime);
    // The values 0 to 3 follow the order in the comment above and are cast straight to NumberKind
    // in parseGlobals.
    return hasDate ? (hasTime ? 2 : 1) : (hasTime ? 3 : 0);
}

// Used for format ids with no FORMAT record in the file; these id ranges map to the same kinds
// classifyFormat returns, and any other id is plain.
int builtinFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return 1;
    if (id == 22)
        return 2;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return 3;
    return 0;
}

} // namespace

BiffWorkbook BiffWorkbook::parse(const QByteArray& stream)
{
    BiffWorkbook wb;
    // The globals come first, since sheet offsets, the code page and the XF kinds all come from
    // them; m_cells then gets one slot per sheet.
    wb.parseGlobals(stream);
    wb.m_cells.resize(wb.m_sheets.size());
    // Sheets of a sound file do not overlap, so their scans add up to the stream at most; a
    // damaged directory pointing many sheets into one region would otherwise scan it again and again.
    qsizetype budget = stream.size() * 2 + 4096;
    // Sheets of any kind other than 0 keep an empty slot. Example: a 1,000,000-byte stream allows
    // 2,004,096 bytes of sheet scanning in all.
    for (int i = 0; i < wb.m_sheets.size(); ++i) {
        if (wb.m_sheets[i].kind == 0)
            budget -= wb.parseSheet(stream, i);
        if (budget < 0)
            damaged("overlapping sheets");
    }
    return wb;
}

QString BiffWorkbook::decode(const QByteArray& bytes) const
{
    return decodeCodePage(bytes, m_codePage);
}

BiffWorkbook::NumberKind BiffWorkbook::numberKind(int xf) const
{
    // An XF index outside the table counts as plain.
    return xf >= 0 && xf < m_xfKind.size() ? m_xfKind[xf] : NumberKind::Plain;
}

int BiffWorkbook::rowCount(int sheet) const
{
    return sheet >= 0 && sheet < m_cells.size() ? m_cells[sheet].rows : 0;
}

int BiffWorkbook::columnCount(int sheet) const
{
    return sheet >= 0 && sheet < m_cells.size() ? m_cells[sheet].columns : 0;
}

qsizetype BiffWorkbook::cellCount(int sheet) const
{
    return sheet >= 0 && sheet < m_cells.size() ? qsizetype(m_cells[sheet].entries.size()) : 0;
}

XlsCell BiffWorkbook::cell(int sheet, int row, int col) const
{
    // Rows and columns beyond 16 bits cannot be in the key, so they answer an empty cell like any
    // unset one.
    if (sheet < 0 || sheet >= m_cells.size() || row < 0 || col < 0 || row > 0xFFFF || col > 0xFFFF)
        return {};
    const Cells& cells = m_cells[sheet];
    const quint32 key = (quint32(row) << 16) | quint32(col);
    // rowStarts has one slot more than there are rows; a row at or past that count has no entries.
    if (size_t(row) + 1 >= cells.rowStarts.size())
        return {};
    const auto rowBegin = cells.entries.begin() + cells.rowStarts[size_t(row)];
    const auto rowEnd = cells.entries.begin() + cells.rowStarts[size_t(row) + 1];
    // upper_bound lands after the last entry with this key, so when a cell appears twice the later
    // one in the stream wins, the sort in parseSheet being stable.
    auto it = std::upper_bound(rowBegin, rowEnd, key, [](quint32 k, const Entry& e) { return k < e.key; });
    if (it == rowBegin || (it - 1)->key != key)
        return {};
    const Entry& e = *(it - 1);
    XlsCell c;
    c.formula = e.formula;
    switch (e.kind) {
    case Kind::Empty:
        return c;
    case Kind::Error:
        c.type = XlsCell::Type::Error;
        return c;
    case Kind::Boolean:
        c.type = XlsCell::Type::Boolean;
        c.value = e.number != 0;
        return c;
    case Kind::SharedText:
        c.type = XlsCell::Type::Text;
        // An index outside the table, such as a LABELSST beyond the SST, gives empty text rather
        // than failing.
        c.value = e.text >= 0 && e.text < m_sst.size() ? m_sst[e.text] : QString();
        return c;
    case Kind::Text:
        c.type = XlsCell::Type::Text;
        c.value = e.text >= 0 && e.text < cells.texts.size() ? cells.texts[e.text] : QString();
        return c;
    case Kind::Integer:
    case Kind::Number:
        break;
    }
    const double v = e.number;
    const NumberKind nk = numberKind(e.xf);
    if (nk != NumberKind::Plain && v >= 0 && v < 2958466) { // up to 9999-12-31
        const qint64 days = qint64(std::floor(v));
        // The day fraction is rounded to milliseconds; a value like 0.9999999999 rounds to a full
        // day, which becomes midnight of the next date.
        qint64 ms = std::llround((v - double(days)) * 86400000.0);
        qint64 dayShift = 0;
        if (ms >= 86400000) {
            ms -= 86400000;
            dayShift = 1;
        }
        QDate date;
        // Example: in the 1900 system serial 1 becomes 1900-01-01 and serial 61 becomes
        // 1900-03-01; in the 1904 system serial 0 is 1904-01-01.
        if (m_date1904)
            date = QDate(1904, 1, 1).addDays(days + dayShift);
        else if (days + dayShift < 61)
            date = QDate(1899, 12, 31).addDays(days + dayShift); // before Excel's fictitious 1900-02-29
        else
            date = QDate(1899, 12, 30).addDays(days + dayShift);
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
        switch (nk) {
        case NumberKind::Date:
            c.type = XlsCell::Type::Date;
            c.value = date;
            return c;
        case NumberKind::DateTime:
            c.type = XlsCell::Type::DateTime;
            c.value = QDateTime(date, time);
            return c;
        case NumberKind::Time:
            c.type = XlsCell::Type::Time;
            c.value = time;
            return c;
        case NumberKind::Plain:
            break;
        }
    }
    // Integer comes only from RK values that were not divided by 100, so the conversion drops no
    // fraction.
    if (e.kind == Kind::Integer) {
        c.type = XlsCell::Type::Integer;
        c.value = qint64(v);
    } else {
        c.type = XlsCell::Type::Double;
        c.value = v;
    }
    return c;
}

void BiffWorkbook::parseGlobals(const QByteArray& s)
{
    // The globals substream starts at offset 0 and runs to its EOF; sheet substreams follow at the
    // offsets its BOUNDSHEET records give.
    RecordCursor cur(s, 0);
    if (cur.atEnd())
        damaged("empty workbook stream");
    Record bof = cur.next();
    if (bof.id != RecBof || bof.data.size() < 4)
        throw XlsError(QStringLiteral("Not an Excel 97-2003 workbook (no BIFF header)"));
    // The BOF version 0x0600 is read as BIFF8 and 0x0500 as BIFF5; any other throws.
    const quint16 vers = bof.u16(0);
    if (vers == 0x0600)
        m_biff = 8;
    else if (vers == 0x0500)
        m_biff = 5;
    else
        throw XlsError(QStringLiteral("Unsupported Excel file version (only Excel 5.0 to 2003 workbooks are read)"));

    // One EXTERNSHEET entry: the index of its SUPBOOK and the first and last sheet it covers.
    struct Xti {
        int supBook, first, last;
    };
    QList<bool> supBookIsSelf;
    QList<Xti> xtis;
    // NAME records are kept whole and read once the loop is done.
    QList<Record> nameRecords;
    bool ended = false;
    while (!cur.atEnd()) {
        const Record r = cur.next();
        if (r.id == RecEof) {
            ended = true;
            break;
        }
        switch (r.id) {
        case RecFilePass:
            throw XlsError(QStringLiteral("The workbook is protected by a password and cannot be read"));
        case RecCodePage:
            // The code page is used only to decode BIFF5 byte strings, with whatever code page has
            // been seen by then.
            m_codePage = r.u16(0);
            break;
        case RecDateMode:
            m_date1904 = r.u16(0) == 1;
            break;
        case RecXf:
            // XF records are appended in stream order, so an XF index is its position here; only
            // the format id at offset 2 is kept.
            m_xfFormat.append(r.u16(2));
            break;
        case RecFormat: {
            const int id = r.u16(0);
            if (m_biff == 8) {
                // BIFF8 has a 16-bit count at 2 and the string with its option byte from 4; BIFF5
                // has an 8-bit count at 2 and code-page bytes from 3.
                qsizetype pos = 4;
                m_formats.insert(id, readBiff8Chars(r, pos, r.u16(2)));
            } else {
                const int cch = r.u8(2);
                if (3 + cch > r.data.size())
                    damaged("number format");
                m_formats.insert(id, decode(r.data.mid(3, cch)));
            }
            break;
        }
        case RecBoundSheet: {
            Sheet sh;
            sh.offset = r.u32(0);
            // The sheet counts as visible only when the low two bits of its option byte are zero.
            sh.visible = (r.u8(4) & 0x03) == 0;
            sh.kind = r.u8(5);
            const int cch = r.u8(6);
            if (m_biff == 8) {
                qsizetype pos = 7;
                sh.name = readBiff8Chars(r, pos, cch);
            } else {
                if (7 + cch > r.data.size())
                    damaged("sheet name");
                sh.name = decode(r.data.mid(7, cch));
            }
            // An offset outside the stream throws here rather than later in parseSheet.
            if (qsizetype(sh.offset) >= s.size())
                damaged("sheet position outside the file");
            m_sheets.append(sh);
            break;
        }
        case RecSupBook:
            // One flag per SUPBOOK in stream order, so an XTI finds its book by position; one
            // whose second field is 0x0401 is taken as this workbook.
            supBookIsSelf.append(r.data.size() >= 4 && r.u16(2) == 0x0401);
            break;
        case RecExternSheet:
            if (m_biff == 8) {
                const int n = r.u16(0);
                if (2 + qsizetype(n) * 6 > r.data.size())
                    damaged("external sheet list");
                // First and last sheet are read as signed 16-bit, so values above 0x7FFF turn
                // negative and never match a sheet below.
                for (int i = 0; i < n; ++i)
                    xtis.append({r.u16(2 + 6 * i), qint16(r.u16(4 + 6 * i)), qint16(r.u16(6 + 6 * i))});
            }
            break;
        case RecName:
            nameRecords.append(r);
            break;
        case RecSst:
            if (m_biff == 8) {
                // The count at 4 is followed by strings from 8, each a 16-bit count and a BIFF8
                // string that may cross CONTINUE breaks; the loop also stops at the record's end,
                // so an overstated count reads no further.
                const quint32 count = r.u32(4);
                qsizetype pos = 8;
                for (quint32 i = 0; i < count && pos < r.data.size(); ++i) {
                    const int cch = r.u16(pos);
                    pos += 2;
                    m_sst.append(readBiff8Chars(r, pos, cch));
                }
            }
            break;
        default:
            break;
        }
    }
    // A globals substream that runs out before its EOF is damaged.
    if (!ended)
        damaged("the workbook globals have no end");

    for (int ifmt : std::as_const(m_xfFormat)) {
        const auto f = m_formats.constFind(ifmt);
        // A FORMAT record in the file for the XF's id takes precedence over the built-in meaning
        // of that id.
        const int kind = f != m_formats.constEnd() ? classifyFormat(f.value()) : builtinFormatKind(ifmt);
        m_xfKind.append(NumberKind(kind));
    }

    // Names are resolved after the loop: EXTERNSHEET may follow the first NAME in some writers.
    if (m_biff != 8)
        return; // BIFF5 names use another reference layout; only their sheets and cells are read
    for (const Record& r : nameRecords) {
        // Fields: option flags at 0, name length at 3, formula length at 4, sheet index at 8
        // (counted from 1, 0 for the whole workbook), name from 14, formula right after it.
        const quint16 grbit = r.u16(0);
        const int cch = r.u8(3);
        const int cce = r.u16(4);
        const int itab = r.u16(8);
        if (grbit & 0x0020)
            continue; // built-in names (print area, filter database) are not the user's
        qsizetype pos = 14;
        XlsDefinedName n;
        n.name = readBiff8Chars(r, pos, cch);
        n.scopeSheet = itab > 0 ? itab - 1 : -1;
        // Only a formula of exactly one 3-D reference or area token gives a range; any other
        // formula leaves n's sheet and range as constructed, and the name is still listed.
        if (cce >= 7 && pos + cce <= r.data.size()) {
            const quint8 token = r.u8(pos);
            const quint8 base = token & 0x1F;
            if ((token & 0x60) && (base == 0x1B || base == 0x1A)) { // tArea3d / tRef3d
                const bool area = base == 0x1B;
                const bool exact = area ? cce == 11 : cce == 7;
                const int ixti = r.u16(pos + 1);
                if (exact && ixti < xtis.size()) {
                    const int rw1 = r.u16(pos + 3);
                    const int rw2 = area ? r.u16(pos + 5) : rw1;
                    // The top two bits of a column field are flags and are masked off.
                    const int col1 = r.u16(pos + (area ? 7 : 5)) & 0x3FFF;
                    const int col2 = area ? (r.u16(pos + 9) & 0x3FFF) : col1;
                    const Xti& x = xtis[ixti];
                    const bool self = x.supBook >= 0 && x.supBook < supBookIsSelf.size() && supBookIsSelf[x.supBook];
                    // A range is taken only when the XTI points into this workbook and covers one
                    // existing sheet; rows and columns are ordered so first never exceeds last.
                    if (self && x.first == x.last && x.first >= 0 && x.first < m_sheets.size()) {
                        n.sheet = x.first;
                        n.firstRow = qMin(rw1, rw2);
                        n.lastRow = qMax(rw1, rw2);
                        n.firstColumn = qMin(col1, col2);
                        n.lastColumn = qMax(col1, col2);
                    }
                }
            }
        }
        m_names.append(n);
    }
}

qsizetype BiffWorkbook::parseSheet(const QByteArray& s, int index)
{
    // Scans the sheet substream from its BOF to the matching EOF and returns the bytes scanned,
    // counted against parse's budget.
    RecordCursor cur(s, m_sheets[index].offset);
    if (cur.atEnd())
        damaged("sheet outside the file");
    const Record bof = cur.next();
    if (bof.id != RecBof)
        damaged("sheet without a header");
    Cells& cells = m_cells[index];
    // Example: a cell at row 4, column 2 gets key 0x00040002 and raises rows to at least 5 and
    // columns to at least 3; Empty entries widen neither.
    auto add = [&cells](int row, int col, int xf, Kind kind, double number, int text = -1, bool formula = false) {
        if (col >= 256)
            damaged("cell outside the sheet"); // Excel 97-2003 sheets have 256 columns
        cells.entries.push_back(Entry{(quint32(row) << 16) | quint32(col), quint16(xf), kind, formula, text, number});
        if (kind != Kind::Empty) {
            cells.rows = std::max(cells.rows, row + 1);
            cells.columns = std::max(cells.columns, col + 1);
        }
    };
    // A 16-bit character count at `at`, then a BIFF8 string or, in BIFF5, bytes in the workbook's
    // code page.
    auto text = [this](const Record& r, qsizetype at) {
        const int cch = r.u16(at);
        if (m_biff == 8) {
            qsizetype pos = at + 2;
            return readBiff8Chars(r, pos, cch);
        }
        if (at + 2 + cch > r.data.size())
            damaged("cell text");
        return decode(r.data.mid(at + 2, cch));
    };
    // depth counts nested BOF and EOF pairs; only records at depth 1 belong to this sheet, and the
    // loop stops at the EOF that brings it to 0.
    int depth = 1;
    qsizetype pendingString = -1; // entry of a formula whose text result follows in STRING
    while (!cur.atEnd() && depth > 0) {
        const Record r = cur.next();
        if (r.id == RecBof) {
            ++depth; // an embedded chart: skipped up to its own EOF
            continue;
        }
        if (r.id == RecEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        switch (r.id) {
        case RecNumber:
            add(r.u16(0), r.u16(2), r.u16(4), Kind::Number, r.f64(6));
            break;
        case RecRk: {
            bool isInt = false;
            const double v = rkValue(r.u32(6), &isInt);
            add(r.u16(0), r.u16(2), r.u16(4), isInt ? Kind::Integer : Kind::Number, v);
            break;
        }
        case RecMulRk: {
            const int row = r.u16(0);
            const int first = r.u16(2);
            // Row and first column, then 6-byte pairs of XF and RK value; the 6 bytes outside the
            // pairs are the head and a trailing field not read. Example: an 18-byte record holds 2
            // cells.
            const qsizetype n = (r.data.size() - 6) / 6;
            for (qsizetype i = 0; i < n; ++i) {
                bool isInt = false;
                const double v = rkValue(r.u32(4 + 6 * i + 2), &isInt);
                add(row, first + int(i), r.u16(4 + 6 * i), isInt ? Kind::Integer : Kind::Number, v);
            }
            break;
        }
        case RecLabelSst:
            // The SST index is clamped to the int range; an index past the SST reads back as empty
            // text.
            add(r.u16(0), r.u16(2), r.u16(4), Kind::SharedText, 0, int(qMin<quint32>(r.u32(6), 0x7FFFFFFF)));
            break;
        case RecLabel:
        case RecRString:
            cells.texts.append(text(r, 6));
            add(r.u16(0), r.u16(2), r.u16(4), Kind::Text, 0, int(cells.texts.size() - 1));
            break;
        case RecBoolErr:
            // Byte 7 zero means a boolean whose value is byte 6; otherwise it is an error, whose
            // code is not kept.
            if (r.u8(7) == 0)
                add(r.u16(0), r.u16(2), r.u16(4), Kind::Boolean, r.u8(6) ? 1 : 0);
            else
                add(r.u16(0), r.u16(2), r.u16(4), Kind::Error, 0);
            break;
        case RecFormula: {
            const int row = r.u16(0);
            const int col = r.u16(2);
            const int xf = r.u16(4);
            pendingString = -1;
            // 0xFFFF in the top two bytes of the result marks a non-number result whose type is
            // byte 6; otherwise the 8 bytes at 6 are a double.
            if (r.u16(12) == 0xFFFF) {
                switch (r.u8(6)) {
                case 0: // text, in the STRING record that follows
                    cells.texts.append(QString());
                    // The entry is about to take this index, so the STRING record that follows can
                    // fill its text.
                    pendingString = qsizetype(cells.entries.size());
                    add(row, col, xf, Kind::Text, 0, int(cells.texts.size() - 1), true);
                    break;
                case 1:
                    add(row, col, xf, Kind::Boolean, r.u8(8) ? 1 : 0, -1, true);
                    break;
                case 2:
                    add(row, col, xf, Kind::Error, 0, -1, true);
                    break;
                // This result type is stored as empty text with no STRING to follow.
                case 3:
                    cells.texts.append(QString());
                    add(row, col, xf, Kind::Text, 0, int(cells.texts.size() - 1), true);
                    break;
                // Any other result type gives an Empty entry that still counts as a formula but
                // widens neither rows nor columns.
                default:
                    add(row, col, xf, Kind::Empty, 0, -1, true);
                }
            } else {
                add(row, col, xf, Kind::Number, r.f64(6), -1, true);
            }
            break;
        }
        case RecString:
            // Each FORMULA resets the wait, so a STRING fills only the latest formula with a text
            // result; one with nothing waiting is ignored.
            if (pendingString >= 0) {
                cells.texts[cells.entries[size_t(pendingString)].text] = text(r, 0);
                pendingString = -1;
            }
            break;
        default:
            break;
        }
    }
    // A stream that ends before the matching EOF throws.
    if (depth > 0)
        damaged("a sheet has no end");
    // The sort runs only when the stream was out of order; being stable, it keeps duplicate cells
    // in stream order for cell().
    if (!std::is_sorted(cells.entries.begin(), cells.entries.end(),
                        [](const Entry& a, const Entry& b) { return a.key < b.key; }))
        std::stable_sort(cells.entries.begin(), cells.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // a cell is looked up among its row's entries only
    const size_t rowCount = cells.entries.empty() ? 0 : size_t(cells.entries.back().key >> 16) + 1;
    // rowStarts[r] is the first entry whose row is at least r. Example: entries in rows 0, 0 and 2
    // give rowStarts 0, 2, 2, 3, so row 1 has the empty range 2 to 2.
    cells.rowStarts.resize(rowCount + 1);
    for (size_t r = 0, i = 0; r <= rowCount; ++r) {
        while (i < cells.entries.size() && (cells.entries[i].key >> 16) < r)
            ++i;
        cells.rowStarts[r] = quint32(i);
    }
    // The bytes from the sheet's BOF up to just past its final EOF.
    return cur.position() - qsizetype(m_sheets[index].offset);
}

} // namespace dv
