#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <utility>

namespace dv {

// A growing little-endian byte buffer for building BIFF8 records and their payloads.
class BiffBuffer {
public:
    static constexpr int MaxRecordData = 8224;

    qsizetype size() const { return m_size; }
    // The bytes written so far (the room kept beyond them is cut off here).
    const QByteArray& data() const
    {
        if (m_data.size() != m_size)
            m_data.truncate(m_size);
        return m_data;
    }
    void reserve(qsizetype n) { m_data.reserve(n); }
    void clear()
    {
        m_data.clear();
        m_size = 0;
    }

    // The bytes written so far, taken out; the buffer is empty afterwards.
    QByteArray take()
    {
        m_data.truncate(m_size);
        m_size = 0;
        return std::exchange(m_data, QByteArray());
    }

    void u8(quint8 v) { put(&v, 1); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        put(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        put(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        put(b, 8);
    }
    void bytes(const QByteArray& b) { put(b.constData(), b.size()); }
    void zeros(int n);
    // Characters only: one byte each when every one fits Latin-1, else UTF-16LE. Returns the
    // option byte that goes with them (0x00 or 0x01).
    static bool fitsLatin1(QStringView s);
    void chars(QStringView s, bool wide);
    // An XLUnicodeString: 16-bit count, option byte, characters.
    void unicodeString(const QString& s);
    // A ShortXLUnicodeString: 8-bit count, option byte, characters (at most 255).
    void shortUnicodeString(const QString& s);

    void patchU16(qsizetype at, quint16 v);
    void patchU32(qsizetype at, quint32 v);

    // Writing many small pieces at once: room(n) makes room for n more bytes and gives where they go;
    // the pieces are put there with the put* helpers, and advance() counts the bytes written.
    char* room(qsizetype n)
    {
        if (m_data.size() - m_size < n)
            grow(n);
        return m_data.data() + m_size;
    }
    void advance(const char* end) { m_size = end - m_data.constData(); }
    static char* putU16(char* at, quint16 v)
    {
        qToLittleEndian(v, at);
        return at + 2;
    }
    static char* putU32(char* at, quint32 v)
    {
        qToLittleEndian(v, at);
        return at + 4;
    }
    static char* putF64(char* at, double v)
    {
        qToLittleEndian(v, at);
        return at + 8;
    }

    // A whole record: header and payload (which must not exceed MaxRecordData).
    void record(quint16 id, const BiffBuffer& payload) { record(id, payload.data()); }
    void record(quint16 id, const QByteArray& payload);

private:
    // Appends raw bytes. QByteArray::append and resize go through their general paths; a large sheet
    // writes millions of these small pieces, so the array is grown ahead in large steps and the pieces are
    // copied into it behind the mark of the bytes written.
    void put(const void* bytes, qsizetype n)
    {
        if (m_data.size() - m_size < n)
            grow(n);
        std::memcpy(m_data.data() + m_size, bytes, size_t(n));
        m_size += n;
    }
    void grow(qsizetype n);

    mutable QByteArray m_data; // m_size bytes written, then room
    qsizetype m_size = 0;
};

} // namespace dv
