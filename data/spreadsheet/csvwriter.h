#pragma once

#include <QChar>
#include <QString>
#include <QStringConverter>
#include <QStringList>

class QIODevice;

namespace dv {

// Delimited text as spreadsheet programs read it: a field holding the separator, a double quote,
// a carriage return or a line feed is enclosed in double quotes, its quotes doubled; other fields
// are written as they are. Lines end with CR LF.
class CsvWriter {
public:
    CsvWriter(QIODevice* device, QChar separator, QStringConverter::Encoding encoding = QStringConverter::Utf8);

    static QString quoteField(const QString& field, QChar separator);
    static QString line(const QStringList& fields, QChar separator);

    // Returns false when the device refused the data (full disk, closed file).
    bool writeRow(const QStringList& fields) { return writeRow(fields, m_separator); }
    bool writeRow(const QStringList& fields, QChar separator);

private:
    QIODevice* m_device;
    QChar m_separator;
    QStringEncoder m_encoder;
};

} // namespace dv
