#include "data/spreadsheet/biffbuffer.h"

#include "data/spreadsheet/xlserror.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace dv {

void BiffBuffer::grow(qsizetype n)
{
    m_data.resize(std::max<qsizetype>(2 * m_size, m_size + n + 256));
}

void BiffBuffer::zeros(int n)
{
    if (m_data.size() - m_size < n)
        grow(n);
    std::memset(m_data.data() + m_size, 0, size_t(n));
    m_size += n;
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
        bytes(s.toLatin1());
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
    bytes(payload);
}

} // namespace dv
