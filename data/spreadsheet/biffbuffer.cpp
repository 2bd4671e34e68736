#include "data/spreadsheet/biffbuffer.h"

#include "data/spreadsheet/xlserror.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace dv {

void BiffBuffer::put(const void* bytes, qsizetype n)
{
    const qsizetype at = m_data.size();
    if (m_data.capacity() - at < n)
        m_data.reserve(std::max<qsizetype>(2 * at, at + n + 256));
    m_data.resize(at + n);
    std::memcpy(m_data.data() + at, bytes, size_t(n));
}

void BiffBuffer::u16(quint16 v)
{
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    put(b, 2);
}

void BiffBuffer::u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    put(b, 4);
}

void BiffBuffer::f64(double v)
{
    char b[8];
    qToLittleEndian(v, b);
    put(b, 8);
}

bool BiffBuffer::fitsLatin1(const QString& s)
{
    for (QChar c : s) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

void BiffBuffer::chars(const QString& s, bool wide)
{
    if (wide) {
        for (QChar c : s)
            u16(c.unicode());
    } else {
        m_data.append(s.toLatin1());
    }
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
    m_data.append(payload);
}

} // namespace dv
