#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One demo table read from its CSV source (UTF-8, ";" separated, first row the field names, "\n" line
// ends, "quoted" values with "" for a quote). Every value is kept as text; an empty field is an empty
// string. Format faults are collected instead of thrown, so a test can report all of them at once.
class DemoCsv {
public:
    static DemoCsv read(const QString& path);

    const QStringList& header() const { return m_header; }
    const QList<QStringList>& rows() const { return m_rows; }
    const QStringList& faults() const { return m_faults; }

    int column(const QString& field) const { return m_header.indexOf(field); }
    // The value of a field in a row; empty when the field or the row is missing.
    QString value(int row, const QString& field) const;
    QStringList values(const QString& field) const;

private:
    void parse(const QString& text);

    QStringList m_header;
    QList<QStringList> m_rows;
    QStringList m_faults;
};
