/*
 * Builds each CSV line with line(), which joins the fields as quoteField() quotes them; writeRow()
 * appends CR LF, encodes the line in the writer's encoding and hands the bytes to the device.
 */
#include "data/spreadsheet/csvwriter.h"

#include <QIODevice>

namespace dv {

CsvWriter::CsvWriter(QIODevice* device, QChar separator, QStringConverter::Encoding encoding)
    : m_device(device), m_separator(separator), m_encoder(encoding)
{
}

QString CsvWriter::quoteField(const QString& field, QChar separator)
{
    const bool needsQuotes = field.contains(separator) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return field;
    QString quoted = field;
    // Every quote is doubled before the whole field is enclosed, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvWriter::line(const QStringList& fields, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        out += quoteField(fields[i], separator);
    }
    return out;
}

bool CsvWriter::writeRow(const QStringList& fields, QChar separator)
{
    const QByteArray bytes = m_encoder.encode(line(fields, separator) + QLatin1String("\r\n"));
    // A null device or a short write both give false; the row is encoded either way.
    return m_device && m_device->write(bytes) == bytes.size();
}

} // namespace dv
