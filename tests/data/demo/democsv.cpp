/*
 * Reads a demo CSV file into a DemoCsv. read() checks the raw bytes for format faults, decodes
 * them as UTF-8 and hands the text to parse(). parse() splits the text into plain or quoted fields
 * and records, then takes the first record as the header. value() and values() look fields up by
 * header name. Faults are appended to m_faults and reading goes on past them, so one call reports
 * everything it finds.
 */
#include "tests/data/demo/democsv.h"

#include <QFile>
#include <QStringDecoder>

DemoCsv DemoCsv::read(const QString& path)
{
    DemoCsv csv;
    QFile file(path);
    // A file that cannot be opened gives an object with only this fault: no header and no rows.
    if (!file.open(QIODevice::ReadOnly)) {
        csv.m_faults << QStringLiteral("cannot open %1").arg(path);
        return csv;
    }
    const QByteArray bytes = file.readAll();
    // These byte-level checks do not stop reading; the text is still decoded and parsed.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        csv.m_faults << QStringLiteral("byte order mark");
    if (bytes.contains('\r'))
        csv.m_faults << QStringLiteral("carriage return in the file");
    if (!bytes.endsWith('\n'))
        csv.m_faults << QStringLiteral("last line not ended by \\n");

    // The whole buffer is decoded in one pass, and hasError reports whether any invalid UTF-8
    // sequence was met.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        csv.m_faults << QStringLiteral("not valid UTF-8");
    csv.parse(text);
    return csv;
}

void DemoCsv::parse(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;      // inside a quoted value
    bool wasQuoted = false;   // the current value was quoted and its closing quote is read
    // line counts the newlines read so far, including those inside quoted values, so fault
    // messages name the physical line.
    int line = 1;

    // Closes the current field into the record and clears the quoted flag for the next field.
    auto endField = [&] {
        record << field;
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote stands for one literal quote and both characters
                // are consumed, while a single quote ends the quoting. Semicolons and newlines are
                // kept as text here.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u';') {
            endField();
        } else if (c == u'\n') {
            endField();
            records << record;
            record.clear();
            ++line;
        } else if (c == u'"') {
            // A quote that opens after text, or right after a closed quoted value, is recorded as
            // stray, yet quoting still starts.
            if (!field.isEmpty() || wasQuoted)
                m_faults << QStringLiteral("line %1: stray quote").arg(line);
            quoted = true;
        } else {
            if (wasQuoted)
                m_faults << QStringLiteral("line %1: text after a closing quote").arg(line);
            field += c;
        }
    }
    if (quoted)
        m_faults << QStringLiteral("unterminated quote");
    // Flushes a last record that has no final newline. When the text ends with "\n", both field
    // and record are empty, so no empty record is added.
    if (!field.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    if (records.isEmpty()) {
        m_faults << QStringLiteral("no header row");
        return;
    }
    // Fault numbers count data records from 1, with the header excluded. In "a;b\n1\n", the record
    // "1" is record 1, with 1 field against the header's 2.
    m_header = records.takeFirst();
    for (int r = 0; r < records.size(); ++r) {
        if (records[r].size() != m_header.size())
            m_faults << QStringLiteral("record %1 has %2 fields, the header %3")
                            .arg(r + 1).arg(records[r].size()).arg(m_header.size());
    }
    m_rows = records;
}

QString DemoCsv::value(int row, const QString& field) const
{
    // column gives -1 for a name not in the header. A row shorter than the header also yields an
    // empty string, just as an empty value does.
    const int c = column(field);
    if (c < 0 || row < 0 || row >= m_rows.size() || c >= m_rows[row].size())
        return {};
    return m_rows[row][c];
}

QStringList DemoCsv::values(const QString& field) const
{
    // One entry per row, in row order, empty values included.
    QStringList out;
    for (int r = 0; r < m_rows.size(); ++r)
        out << value(r, field);
    return out;
}
