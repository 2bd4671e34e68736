#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace dv {

// The fixed part of a Paradox table's header, read and checked by this program before pxlib sees the
// file: pxlib trusts every size and block number it finds and crashes or reads garbage otherwise.
class ParadoxHeader {
public:
    struct FieldInfo {
        int type = 0;
        int size = 0;
    };

    // Parses the first bytes of a file. Returns false (with a reason) when they are not the header of
    // a Paradox data table (.db).
    bool parse(const QByteArray& head, QString* reason = nullptr);

    // Checks the whole file against the header: not encrypted, size, block chain (no loops, no block
    // outside the file, plausible record counts). Throws ParadoxError naming the fault.
    void validateFile(const QString& path, qint64 fileSize) const;

    int recordSize() const { return m_recordSize; }
    int headerSize() const { return m_headerSize; }
    int fileType() const { return m_fileType; }
    int blockSize() const { return m_maxTableSize * 0x400; }
    int numRecords() const { return m_numRecords; }
    int fileBlocks() const { return m_fileBlocks; }
    int firstBlock() const { return m_firstBlock; }
    int numFields() const { return int(m_fields.size()); }
    int primaryKeyFields() const { return m_primaryKeyFields; }
    int fileVersion() const { return m_fileVersion; }
    int codePage() const { return m_codePage; } // 0 when the header carries none
    bool encrypted() const { return m_encrypted; }
    const QList<FieldInfo>& fields() const { return m_fields; }

    // Bytes of a file that parse() needs at most.
    static constexpr int maxHeadBytes = 0x78 + 2 * 255;

private:
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_fileType = 0;
    int m_maxTableSize = 0;
    int m_numRecords = 0;
    int m_fileBlocks = 0;
    int m_firstBlock = 0;
    int m_primaryKeyFields = 0;
    int m_fileVersion = 0;
    int m_codePage = 0;
    bool m_encrypted = false;
    QList<FieldInfo> m_fields;
};

} // namespace dv
