/*
 * Reads a whole Paradox data table into memory. read first checks the header and the block chain
 * with ParadoxHeader, so pxlib only opens files that passed. It then cross-checks pxlib's view of
 * the header and builds one Column per field, at offsets summed from the header's widths. Each
 * record's raw bytes are fetched through pxlib and decoded here, except BCD, which pxlib formats.
 * Fields whose data lies outside the file are skipped with a note, and a keyed table is finally
 * sorted into key order.
 */
#include "data/paradox/paradoxtable.h"

#include "data/paradox/codepage.h"
#include "data/paradox/paradoxerror.h"
#include "data/paradox/paradoxheader.h"
#include "data/paradox/paradoxkeyorder.h"
#include "data/paradox/pxdocument.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

// paradox.h declares C functions without extern "C".
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <cstring>
#include <optional>

namespace dv {

namespace {

// Paradox counts days from 1 January 0001 (day 1); QDate counts Julian days.
constexpr qint64 julianDayOfDayZero = 1721425;
constexpr double msPerDay = 86400000.0;

// One field's place in the raw record. Skipped fields keep read false but still occupy their
// bytes.
struct Column {
    ParadoxField field;
    int offset = 0;
    int size = 0;
    int decimals = 0; // BCD fields
    bool read = true;
};

ParadoxFieldKind kindOf(int type)
{
    switch (type) {
    case pxfShort: return ParadoxFieldKind::Short;
    case pxfLong: return ParadoxFieldKind::Integer;
    case pxfAutoInc: return ParadoxFieldKind::AutoInc;
    case pxfNumber: case pxfCurrency: case pxfBCD: return ParadoxFieldKind::Number;
    case pxfLogical: return ParadoxFieldKind::Logical;
    case pxfDate: return ParadoxFieldKind::Date;
    // Time and timestamp values are handed out as formatted text, so their kind is Text.
    default: return ParadoxFieldKind::Text; // alpha, time, timestamp
    }
}

bool isReadable(int type)
{
    switch (type) {
    case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: case pxfOLE: case pxfGraphic: case pxfBytes:
        return false;
    default:
        return true;
    }
}

QString typeName(int type)
{
    switch (type) {
    case pxfMemoBLOb: return QStringLiteral("memo");
    case pxfBLOb: return QStringLiteral("BLOb");
    case pxfFmtMemoBLOb: return QStringLiteral("formatted memo");
    case pxfOLE: return QStringLiteral("OLE");
    case pxfGraphic: return QStringLiteral("graphic");
    case pxfBytes: return QStringLiteral("bytes");
    default: return QStringLiteral("type %1").arg(type);
    }
}

// Paradox stores numbers big-endian with the sign bit inverted, so that bytes sort like values; all
// zero bytes are an empty value. Decoded here rather than by pxlib, whose long reader reads 8 bytes
// of a 4-byte field on 64-bit hosts and takes an empty value for -2147483648.
std::optional<qint64> integerValue(const char* data, int size)
{
    quint64 bits = 0;
    bool empty = true;
    for (int i = 0; i < size; ++i) {
        bits = (bits << 8) | quint8(data[i]);
        empty = empty && data[i] == 0;
    }
    if (empty)
        return std::nullopt;
    // Two-byte example: 0x80 0x05 has the sign bit set and gives 5; 0x7F 0xFB has it clear and
    // gives 0x7FFB - 0x8000 = -5.
    const quint64 sign = quint64(1) << (8 * size - 1);
    if (bits & sign)
        return qint64(bits & ~sign);
    return qint64(bits) - qint64(sign); // negative: the sign bit was cleared
}

std::optional<double> doubleValue(const char* data)
{
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | quint8(data[i]);
    if (bits == 0)
        return std::nullopt;
    const quint64 sign = quint64(1) << 63;
    // Positive values were stored with only the sign bit flipped and negative ones with every bit
    // flipped. Each is undone accordingly before the bits are read as a double.
    bits = (bits & sign) ? (bits & ~sign) : ~bits;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QVariant decodeValue(pxdoc_t* doc, CodePage& cp, const Column& c, char* data)
{
    switch (c.field.paradoxType) {
    case pxfAlpha: {
        // The text ends at the first zero byte or at the field width, whichever comes first. An
        // all-zero field is null.
        const QByteArray raw(data, qstrnlen(data, uint(c.size)));
        if (raw.isEmpty())
            return {};
        return cp.decode(raw);
    }
    case pxfShort:
    case pxfLong:
    case pxfAutoInc: {
        // At most four bytes are decoded, so the result always fits in int.
        const auto v = integerValue(data, c.size);
        return v ? QVariant(int(*v)) : QVariant();
    }
    case pxfNumber:
    case pxfCurrency: {
        const auto v = doubleValue(data);
        return v ? QVariant(*v) : QVariant();
    }
    case pxfBCD: {
        // A value whose own count of decimals differs from the field's is damaged: pxlib refuses it
        // and loses the buffer it has already taken, once per record, so it is not asked.
        if (data[0] == 0 || (quint8(data[0]) & 0x3f) != c.decimals)
            return {};
        char* text = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), c.decimals, &text) <= 0 || !text)
            return {};
        // pxlib writes the decimal point of the C locale in effect.
        const double v = QByteArray(text).replace(',', '.').toDouble();
        doc->free(doc, text);
        return v;
    }
    case pxfLogical: {
        const auto v = integerValue(data, 1);
        return v ? QVariant(*v != 0) : QVariant();
    }
    case pxfDate: {
        const auto v = integerValue(data, 4);
        return v ? QVariant(QDate::fromJulianDay(*v + julianDayOfDayZero)) : QVariant();
    }
    case pxfTime: {
        const auto v = integerValue(data, 4);
        // The value is milliseconds since midnight: 3723000 gives "01:02:03".
        return v ? QVariant(QTime::fromMSecsSinceStartOfDay(int(*v)).toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    case pxfTimestamp: {
        const auto stamp = doubleValue(data);
        if (!stamp)
            return {};
        const double v = *stamp;
        // milliseconds far past any calendar (or no number at all) are damage, not a time
        if (!std::isfinite(v) || std::fabs(v) > 1e17)
            return {};
        // floor sends a negative value to an earlier day with a positive time of day. For example,
        // 1.5 × msPerDay gives day 1 and 12:00:00.
        const double days = std::floor(v / msPerDay);
        const QDate d = QDate::fromJulianDay(qint64(days) + julianDayOfDayZero);
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(v - days * msPerDay));
        return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return {};
    }
}

} // namespace

bool ParadoxTable::isParadoxFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ParadoxHeader header;
    // parse refuses a short read, so an empty or tiny file gives false.
    return header.parse(file.read(ParadoxHeader::maxHeadBytes));
}

int ParadoxTable::fieldIndex(const QString& name) const
{
    // With names differing only in case, the first one wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ParadoxTable ParadoxTable::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ParadoxError(QStringLiteral("Cannot open the Paradox table %1: %2").arg(path, file.errorString()));
    ParadoxHeader header;
    QString reason;
    if (!header.parse(file.read(ParadoxHeader::maxHeadBytes), &reason))
        throw ParadoxError(QStringLiteral("%1 is not a Paradox table: %2").arg(path, reason));
    // The file is closed before pxlib opens it by path.
    const qint64 fileSize = file.size();
    file.close();
    header.validateFile(path, fileSize);

    PxDocument doc;
    if (PX_open_file(doc.get(), QFile::encodeName(path).constData()) < 0)
        doc.fail(QStringLiteral("pxlib cannot open %1").arg(path));
    const pxhead_t* ph = doc.get()->px_head;
    // pxlib reads the header on its own. Any disagreement with the checked header means the two
    // read the file differently, so the table is refused.
    if (ph->px_numfields != header.numFields() || ph->px_recordsize != header.recordSize()
        || ph->px_numrecords != header.numRecords())
        throw ParadoxError(QStringLiteral("Damaged Paradox table %1: inconsistent header").arg(path));

    ParadoxTable table;
    // Tables of versions before 5 carry no code page, and a stored 0 is treated the same way.
    table.m_codePage = header.codePage() > 0 ? header.codePage() : 1250;
    table.m_keyFields = header.primaryKeyFields();
    CodePage cp(table.m_codePage);

    QList<Column> columns;
    int offset = 0;
    for (int i = 0; i < header.numFields(); ++i) {
        const pxfield_t* pf = PX_get_field(doc.get(), i);
        if (!pf)
            doc.fail(QStringLiteral("Cannot read field %1 of %2").arg(i + 1).arg(path));
        Column c;
        const int type = header.fields().at(i).type;
        c.size = header.fields().at(i).size;
        // The offset advances for every field, skipped ones included, so later columns still point
        // at their own bytes.
        c.offset = offset;
        offset += c.size;
        // A field without a name gets "Field" and its 1-based number, for example Field3.
        c.field.name = pf->px_fname ? cp.decode(QByteArray(pf->px_fname)) : QStringLiteral("Field%1").arg(i + 1);
        c.field.paradoxType = type;
        c.field.kind = kindOf(type);
        c.field.width = type == pxfAlpha ? c.size : 0;
        // 8 and 19 are the lengths of the "HH:mm:ss" and "yyyy-MM-dd HH:mm:ss" texts that
        // decodeValue produces.
        if (type == pxfTime)
            c.field.width = 8;
        else if (type == pxfTimestamp)
            c.field.width = 19;
        c.decimals = pf->px_fdc;
        c.read = isReadable(type);
        if (c.read)
            table.m_fields.append(c.field);
        else
            table.m_notes.append(QStringLiteral("Field %1 (%2) skipped: its data lies outside the table file")
                                     .arg(c.field.name, typeName(type)));
        columns.append(c);
    }
    // One buffer is reused for every record; pxlib fills it whole each time.
    QByteArray record(header.recordSize(), '\0');
    table.m_rows.reserve(header.numRecords());
    for (int r = 0; r < header.numRecords(); ++r) {
        int deleted = 0;
        pxdatablockinfo_t info;
        if (!PX_get_record2(doc.get(), r, record.data(), &deleted, &info))
            doc.fail(QStringLiteral("Cannot read record %1 of %2").arg(r + 1).arg(path));
        QVariantList row;
        row.reserve(table.m_fields.size());
        // Only read columns add a value, so position i in a row matches m_fields[i], not the
        // field's number in the file.
        for (const Column& c : columns)
            if (c.read)
                row.append(decodeValue(doc.get(), cp, c, record.data() + c.offset));
        table.m_rows.append(std::move(row));
    }
    // Key fields are the first fields; skipped kinds cannot be key fields in Paradox.
    ParadoxKeyOrder::sort(table.m_rows, table.m_keyFields);
    return table;
}

} // namespace dv
