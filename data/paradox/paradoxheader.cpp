/*
 * Reads the fixed header of a Paradox data table from raw bytes and checks it before pxlib opens
 * the file. parse works on the first bytes alone: it decodes little-endian values at fixed
 * offsets, rejects impossible ones and stores the rest in the members. validateFile depends on
 * those stored values. It walks the file's chain of data blocks using the header size, block size,
 * first block, block count and record size that parse set, so parse must succeed first. parse
 * reports failure through a reason string; validateFile throws ParadoxError.
 */
#include "data/paradox/paradoxheader.h"

#include "data/paradox/paradoxerror.h"

#include <QFile>
#include <QSet>

namespace dv {

namespace {

int u8(const QByteArray& b, int at) { return quint8(b.at(at)); }
// Little-endian: the bytes 0x34 0x12 give 0x1234. u32 joins two such halves the same way.
int u16(const QByteArray& b, int at) { return u8(b, at) | (u8(b, at + 1) << 8); }
qint64 u32(const QByteArray& b, int at) { return qint64(u16(b, at)) | (qint64(u16(b, at + 2)) << 16); }

// The width a field of this type must have; 0 for the types whose width is free (1..255).
// -1 for a type byte that Paradox does not define.
int fixedSize(int type)
{
    // For example, type 0x03 must be exactly 2 bytes wide, while type 0x01 may take any width from
    // 1 to 255.
    switch (type) {
    case 0x01: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x18: return 0;
    case 0x09: return 1;
    case 0x03: return 2;
    case 0x02: case 0x04: case 0x14: case 0x16: return 4;
    case 0x05: case 0x06: case 0x15: return 8;
    case 0x17: return 17;
    default: return -1;
    }
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool ParadoxHeader::parse(const QByteArray& head, QString* reason)
{
    // A header of any version reaches at least offset 0x58, where the field list of the older
    // versions starts.
    if (head.size() < 0x58)
        return fail(reason, QStringLiteral("file too short for a Paradox header"));
    m_recordSize = u16(head, 0x00);
    m_headerSize = u16(head, 0x02);
    m_fileType = u8(head, 0x04);
    m_maxTableSize = u8(head, 0x05);
    // The count is clamped so that a huge stored value cannot overflow int.
    m_numRecords = int(qMin<qint64>(u32(head, 0x06), 0x7fffffff));
    m_fileBlocks = u16(head, 0x0C);
    m_firstBlock = u16(head, 0x0E);
    const int numFields = u16(head, 0x21);
    m_primaryKeyFields = u16(head, 0x23);
    m_fileVersion = u8(head, 0x39);

    if (m_fileType != 0 && m_fileType != 2)
        return fail(reason, QStringLiteral("not a Paradox data table (file type %1)").arg(m_fileType));
    if (m_fileVersion < 3 || m_fileVersion > 12)
        return fail(reason, QStringLiteral("unknown Paradox file version %1").arg(m_fileVersion));
    switch (m_maxTableSize) {
    case 1: case 2: case 3: case 4: case 8: case 16: case 32: break;
    default: return fail(reason, QStringLiteral("invalid block size %1").arg(m_maxTableSize));
    }
    if (numFields < 1 || numFields > 255)
        return fail(reason, QStringLiteral("invalid field count %1").arg(numFields));
    if (m_primaryKeyFields > numFields)
        return fail(reason, QStringLiteral("more key fields than fields"));
    if (m_fileType == 2 && m_primaryKeyFields != 0)
        return fail(reason, QStringLiteral("key fields in a table without index"));

    // From version 5 on, the field list starts at 0x78, after the extra data header; otherwise it
    // starts at 0x58. Each field takes two bytes: type first, then width.
    const bool dataHeader = m_fileVersion >= 5;
    const int fieldInfo = dataHeader ? 0x78 : 0x58;
    if (head.size() < fieldInfo + 2 * numFields)
        return fail(reason, QStringLiteral("header cut short"));
    // validateFile finds the data blocks by counting from headerSize, so the field list must lie
    // inside it.
    if (m_headerSize < fieldInfo + 2 * numFields)
        return fail(reason, QStringLiteral("invalid header size %1").arg(m_headerSize));
    m_codePage = dataHeader ? u16(head, 0x6A) : 0;
    // Tables of version 4 and later keep their password in the data header, and the older field then
    // holds 0xff00ff00; pxlib honours either.
    const qint64 encryption1 = u32(head, 0x25);
    m_encrypted = (encryption1 != 0 && encryption1 != 0xff00ff00) || (dataHeader && u32(head, 0x5C) != 0);

    m_fields.clear();
    int sum = 0;
    for (int i = 0; i < numFields; ++i) {
        FieldInfo f{u8(head, fieldInfo + 2 * i), u8(head, fieldInfo + 2 * i + 1)};
        const int fixed = fixedSize(f.type);
        if (fixed < 0)
            return fail(reason, QStringLiteral("unknown type %1 of field %2").arg(f.type).arg(i + 1));
        // A width of zero is refused even for free-width types.
        if ((fixed > 0 && f.size != fixed) || f.size == 0)
            return fail(reason, QStringLiteral("invalid width %1 of field %2").arg(f.size).arg(i + 1));
        sum += f.size;
        m_fields.append(f);
    }
    // The reader places each column at the sum of the preceding widths, so these widths must add
    // up exactly to the stored record size.
    if (sum != m_recordSize)
        return fail(reason, QStringLiteral("record size %1 does not match the fields (%2)").arg(m_recordSize).arg(sum));
    // Each block keeps 6 bytes for its own header. This check also guarantees at least one record
    // per block in validateFile.
    if (m_recordSize > blockSize() - 6)
        return fail(reason, QStringLiteral("record larger than a block"));
    return true;
}

void ParadoxHeader::validateFile(const QString& path, qint64 fileSize) const
{
    const QString name = path;
    auto corrupt = [&](const QString& what) {
        return ParadoxError(QStringLiteral("Damaged Paradox table %1: %2").arg(name, what));
    };
    // pxlib would try to decrypt every block with a password we do not have.
    if (m_encrypted)
        throw ParadoxError(QStringLiteral("The Paradox table %1 is password-protected").arg(name));
    if (fileSize < m_headerSize)
        throw corrupt(QStringLiteral("the file ends inside its header"));
    // Block numbers start at 1, so block n lies wholly inside the file only when n <=
    // blocksInFile. A partial block at the end is not counted.
    const qint64 blocksInFile = (fileSize - m_headerSize) / blockSize();
    // An empty table may have no chain at all; it returns at the next check without opening the
    // file.
    if (m_numRecords > 0 && (m_firstBlock < 1 || m_fileBlocks < 1))
        throw corrupt(QStringLiteral("records without data blocks"));
    if (m_firstBlock == 0)
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ParadoxError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    // Example: a 2048-byte block with 100-byte records gives (2048 - 6) / 100 = 20 records per
    // block.
    const int perBlock = (blockSize() - 6) / m_recordSize;
    QSet<int> seen;
    qint64 total = 0;
    int block = m_firstBlock;
    while (block != 0) {
        if (block > blocksInFile)
            throw corrupt(QStringLiteral("data block %1 lies beyond the end of the file (truncated?)").arg(block));
        // seen catches a loop. The cap at fileBlocks catches a chain longer than the header's
        // block count.
        if (seen.contains(block) || seen.size() >= m_fileBlocks)
            throw corrupt(QStringLiteral("the chain of data blocks is broken"));
        seen.insert(block);
        if (!file.seek(m_headerSize + qint64(block - 1) * blockSize()))
            throw corrupt(QStringLiteral("cannot seek to data block %1").arg(block));
        const QByteArray head = file.read(6);
        if (head.size() != 6)
            throw corrupt(QStringLiteral("data block %1 is cut short").arg(block));
        // The block header holds the next block number at offset 0 and, at offset 4, a signed size
        // equal to (records - 1) * recordSize. An empty block therefore stores -recordSize.
        const int addDataSize = qint16(u16(head, 4));
        // With 100-byte records: 200 means 3 records, -100 means none, and 150 is refused because
        // it is not a whole number of records.
        if (addDataSize < -m_recordSize || (addDataSize + m_recordSize) % m_recordSize != 0
            || addDataSize / m_recordSize + 1 > perBlock)
            throw corrupt(QStringLiteral("data block %1 claims an impossible record count").arg(block));
        total += addDataSize / m_recordSize + 1;
        // Block number 0 ends the chain.
        block = u16(head, 0);
    }
    // The header's record count must equal the sum over all blocks in the chain.
    if (total != m_numRecords)
        throw corrupt(QStringLiteral("the header counts %1 records, the data blocks hold %2").arg(m_numRecords).arg(total));
}

} // namespace dv
