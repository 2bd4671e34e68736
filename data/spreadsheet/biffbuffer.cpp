/*
 * Implements the out-of-line parts of BiffBuffer: growth, zero fill, BIFF8 character encoding,
 * back-patching and whole records. Every write lands behind m_size inside m_data, which grow()
 * keeps larger than the bytes written, so small writes copy without resizing each time.
 */
#include "data/spreadsheet/biffbuffer.h"

#include "data/spreadsheet/xlserror.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace dv {

void BiffBuffer::grow(qsizetype n)
{
    // The array at least doubles, or grows by the need plus 256 when that is more: with 1000 bytes
    // written and 10 more needed it becomes 2000 bytes long.
    m_data.resize(std::max<qsizetype>(2 * m_size, m_size + n + 256));
}

void BiffBuffer::zeros(int n)
{
    if (m_data.size() - m_size < n)
        grow(n);
    std::memset(m_data.data() + m_size, 0, size_t(n));
    m_size += n;
}

bool BiffBuffer::fitsLatin1(QStringView s)
{
    // ORing every UTF-16 unit gives a value above 0xFF exactly when some unit is above it, so one
    // pass decides.
    const char16_t* p = s.utf16();
    char16_t high = 0;
    for (qsizetype i = 0, n = s.size(); i < n; ++i)
        high |= p[i];
    return high <= 0xFF;
}

void BiffBuffer::chars(QStringView s, bool wide)
{
    const char16_t* from = s.utf16();
    const qsizetype n = s.size();
    char* to = room(wide ? 2 * n : n);
    if (wide) {
        // On a little-endian host the UTF-16 units already have the file's byte order and go over
        // in one copy.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(to, from, size_t(2 * n));
            to += 2 * n;
        } else {
            for (qsizetype i = 0; i < n; ++i)
                to = putU16(to, from[i]);
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            *to++ = char(from[i]); // fits Latin-1: checked by the caller
    }
    advance(to);
}

void BiffBuffer::unicodeString(const QString& s)
{
    const bool wide = !fitsLatin1(s);
    u16(quint16(s.size()));
    u8(wide ? 1 : 0);
    chars(s, wide);
}

void BiffBuffer::shortUnicodeString(const QString& s)
{
    const bool wide = !fitsLatin1(s);
    u8(quint8(s.size()));
    u8(wide ? 1 : 0);
    chars(s, wide);
}

void BiffBuffer::patchU16(qsizetype at, quint16 v)
{
    // Overwrites bytes already written at `at`, such as a length known only after its payload;
    // `at` must lie inside the written bytes.
    qToLittleEndian(v, m_data.data() + at);
}

void BiffBuffer::patchU32(qsizetype at, quint32 v)
{
    qToLittleEndian(v, m_data.data() + at);
}

void BiffBuffer::record(quint16 id, const QByteArray& payload)
{
    if (payload.size() > MaxRecordData)
        throw XlsError(QStringLiteral("Internal error: record 0x%1 too long").arg(id, 4, 16, QLatin1Char('0')));
    u16(id);
    u16(quint16(payload.size()));
    bytes(payload);
}

} // namespace dv
