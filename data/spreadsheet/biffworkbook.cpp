#include "biffworkbook.h"

#include "xlserror.h"

#include <iconv.h>

#include <cstring>

namespace dv {

namespace {

enum : quint16 {
    RecFormula = 0x0006,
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

quint16 le16(const QByteArray& a, qsizetype at)
{
    return quint16(quint8(a.at(at)) | (quint16(quint8(a.at(at + 1))) << 8));
}

quint32 le32(const QByteArray& a, qsizetype at)
{
    return quint32(le16(a, at)) | (quint32(le16(a, at + 2)) << 16);
}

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
        const quint64 bits = quint64(le32(data, at)) | (quint64(le32(data, at + 4)) << 32);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

class RecordCursor {
public:
    RecordCursor(const QByteArray& s, qsizetype pos) : m_s(s), m_pos(pos) {}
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
        if (m_pos + 4 + len > m_s.size())
            damaged("truncated record");
        data = m_s.mid(m_pos + 4, len);
        m_pos += 4 + len;
        return id;
    }

    const QByteArray& m_s;
    qsizetype m_pos;
};

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 1200 || codePage == 0x8000 || codePage == 367)
        return QString::fromLatin1(bytes);
    const QByteArray from = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-8", from.constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* ip = in.data();
    size_t il = size_t(in.size());
    char* op = out.data();
    size_t ol = size_t(out.size());
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(ol));
}

// A BIFF8 string of `count` characters starting with its option byte at `pos`, following
// CONTINUE breaks (each of which restarts with a fresh option byte). Advances `pos`.
QString readBiff8Chars(const Record& r, qsizetype& pos, int count)
{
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
        const qsizetype avail = (limit - pos) / (wide ? 2 : 1);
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
    pos += qsizetype(runs) * 4 + ext;
    return out;
}

// The shared strings that span more than two records (FreeXL reads those wrongly), by index.
QHash<int, QString> longSharedStrings(const Record& r)
{
    QHash<int, QString> out;
    const quint32 count = r.u32(4);
    qsizetype pos = 8;
    for (quint32 i = 0; i < count && pos < r.data.size(); ++i) {
        const qsizetype start = pos;
        const int cch = r.u16(pos);
        pos += 2;
        const QString text = readBiff8Chars(r, pos, cch);
        int crossed = 0;
        for (qsizetype b : r.breaks)
            crossed += b > start && b < pos;
        if (crossed >= 2)
            out.insert(int(i), text);
    }
    return out;
}

} // namespace

BiffWorkbook BiffWorkbook::parse(const QByteArray& stream)
{
    BiffWorkbook wb;
    wb.parseGlobals(stream);
    wb.m_formulas.resize(wb.m_sheets.size());
    wb.m_texts.resize(wb.m_sheets.size());
    // Sheets of a sound file do not overlap, so their scans add up to the stream at most; a
    // damaged directory pointing many sheets into one region would otherwise scan it again and again.
    qsizetype budget = stream.size() * 2 + 4096;
    for (int i = 0; i < wb.m_sheets.size(); ++i) {
        if (wb.m_sheets[i].kind == 0)
            budget -= wb.parseSheet(stream, i);
        if (budget < 0)
            damaged("overlapping sheets");
    }
    return wb;
}


const QString* BiffWorkbook::textOverride(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= m_texts.size())
        return nullptr;
    auto it = m_texts[sheet].constFind(cellKey(row, col));
    return it == m_texts[sheet].constEnd() ? nullptr : &it.value();
}

const XlsCell* BiffWorkbook::formulaResult(int sheet, int row, int col) const
{
    if (sheet < 0 || sheet >= m_formulas.size())
        return nullptr;
    auto it = m_formulas[sheet].constFind(cellKey(row, col));
    return it == m_formulas[sheet].constEnd() ? nullptr : &it.value();
}

void BiffWorkbook::parseGlobals(const QByteArray& s)
{
    RecordCursor cur(s, 0);
    if (cur.atEnd())
        damaged("empty workbook stream");
    Record bof = cur.next();
    if (bof.id != RecBof || bof.data.size() < 4)
        throw XlsError(QStringLiteral("Not an Excel 97-2003 workbook (no BIFF header)"));
    const quint16 vers = bof.u16(0);
    if (vers == 0x0600)
        m_biff = 8;
    else if (vers == 0x0500)
        m_biff = 5;
    else
        throw XlsError(QStringLiteral("Unsupported Excel file version (only Excel 5.0 to 2003 workbooks are read)"));

    struct Xti {
        int supBook, first, last;
    };
    QList<bool> supBookIsSelf;
    QList<Xti> xtis;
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
            m_codePage = r.u16(0);
            break;
        case RecBoundSheet: {
            Sheet sh;
            sh.offset = r.u32(0);
            sh.visible = (r.u8(4) & 0x03) == 0;
            sh.kind = r.u8(5);
            const int cch = r.u8(6);
            if (m_biff == 8) {
                qsizetype pos = 7;
                sh.name = readBiff8Chars(r, pos, cch);
            } else {
                if (7 + cch > r.data.size())
                    damaged("sheet name");
                sh.name = decodeCodePage(r.data.mid(7, cch), m_codePage);
            }
            if (qsizetype(sh.offset) >= s.size())
                damaged("sheet position outside the file");
            m_sheets.append(sh);
            break;
        }
        case RecSupBook:
            supBookIsSelf.append(r.data.size() >= 4 && r.u16(2) == 0x0401);
            break;
        case RecExternSheet:
            if (m_biff == 8) {
                const int n = r.u16(0);
                if (2 + qsizetype(n) * 6 > r.data.size())
                    damaged("external sheet list");
                for (int i = 0; i < n; ++i)
                    xtis.append({r.u16(2 + 6 * i), qint16(r.u16(4 + 6 * i)), qint16(r.u16(6 + 6 * i))});
            }
            break;
        case RecName:
            nameRecords.append(r);
            break;
        case RecSst:
            if (m_biff == 8)
                m_longStrings = longSharedStrings(r);
            break;
        default:
            break;
        }
    }
    if (!ended)
        damaged("the workbook globals have no end");

    // Names are resolved after the loop: EXTERNSHEET may follow the first NAME in some writers.
    if (m_biff != 8)
        return; // BIFF5 names use another reference layout; only their sheets and cells are read
    for (const Record& r : nameRecords) {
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
        if (cce >= 11 && pos + cce <= r.data.size()) {
            const quint8 token = r.u8(pos);
            const quint8 base = token & 0x1F;
            if ((token & 0x60) && (base == 0x1B || base == 0x1A)) { // tArea3d / tRef3d
                const int ixti = r.u16(pos + 1);
                const bool area = base == 0x1B;
                const int rw1 = r.u16(pos + 3);
                const int rw2 = area ? r.u16(pos + 5) : rw1;
                const int col1 = r.u16(pos + (area ? 7 : 5)) & 0x3FFF;
                const int col2 = area ? (r.u16(pos + 9) & 0x3FFF) : col1;
                const bool exact = area ? cce == 11 : cce == 7;
                if (exact && ixti < xtis.size()) {
                    const Xti& x = xtis[ixti];
                    const bool self = x.supBook >= 0 && x.supBook < supBookIsSelf.size() && supBookIsSelf[x.supBook];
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
    RecordCursor cur(s, m_sheets[index].offset);
    if (cur.atEnd())
        damaged("sheet outside the file");
    const Record bof = cur.next();
    if (bof.id != RecBof)
        damaged("sheet without a header");
    QHash<quint32, XlsCell>& formulas = m_formulas[index];
    int depth = 1;
    quint32 pendingString = 0;
    bool awaitingString = false;
    while (!cur.atEnd() && depth > 0) {
        const Record r = cur.next();
        switch (r.id) {
        case RecBof:
            ++depth; // an embedded chart: skipped up to its own EOF
            break;
        case RecEof:
            --depth;
            break;
        case RecFormula: {
            if (depth != 1)
                break;
            const int row = r.u16(0);
            const int col = r.u16(2);
            XlsCell cell;
            cell.formula = true;
            const quint32 key = cellKey(row, col);
            if (r.u16(12) == 0xFFFF) {
                switch (r.u8(6)) {
                case 0: // text, in the STRING record that follows
                    awaitingString = true;
                    pendingString = key;
                    cell.type = XlsCell::Type::Text;
                    cell.value = QString();
                    break;
                case 1:
                    cell.type = XlsCell::Type::Boolean;
                    cell.value = r.u8(8) != 0;
                    break;
                case 2:
                    cell.type = XlsCell::Type::Error;
                    break;
                case 3:
                    cell.type = XlsCell::Type::Text;
                    cell.value = QString();
                    break;
                default:
                    cell.type = XlsCell::Type::Empty;
                }
            } else {
                cell.type = XlsCell::Type::Double;
                cell.value = r.f64(6);
            }
            formulas.insert(key, cell);
            break;
        }
        case RecLabelSst:
            if (depth == 1 && !m_longStrings.isEmpty()) {
                const auto it = m_longStrings.constFind(int(r.u32(6)));
                if (it != m_longStrings.constEnd())
                    m_texts[index].insert(cellKey(r.u16(0), r.u16(2)), it.value());
            }
            break;
        case RecString:
            if (depth == 1 && awaitingString) {
                const int cch = r.u16(0);
                QString text;
                if (m_biff == 8) {
                    qsizetype pos = 2;
                    text = readBiff8Chars(r, pos, cch);
                } else {
                    if (2 + cch > r.data.size())
                        damaged("formula text");
                    text = decodeCodePage(r.data.mid(2, cch), m_codePage);
                }
                formulas[pendingString].value = text;
                awaitingString = false;
            }
            break;
        default:
            break;
        }
    }
    if (depth > 0)
        damaged("a sheet has no end");
    return cur.position() - qsizetype(m_sheets[index].offset);
}

} // namespace dv
