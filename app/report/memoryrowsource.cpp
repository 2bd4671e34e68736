/*
 * Holds rows as value lists and matches field names to column indices without regard to case, by
 * lowercasing them both when stored and when looked up.
 */
#include "report/memoryrowsource.h"

namespace dv {

MemoryRowSource::MemoryRowSource(const QStringList& fields)
{
    // For a duplicate name, the later index wins, and m_columns then has fewer entries than
    // fields.
    for (int i = 0; i < fields.size(); ++i)
        m_columns.insert(fields[i].toLower(), i);
}

void MemoryRowSource::addRow(const QVariantList& values)
{
    QVariantList row = values;
    // Short rows are padded with nulls up to the number of distinct columns; longer rows are kept
    // whole.
    while (row.size() < m_columns.size())
        row.append(QVariant());
    m_rows.append(row);
}

void MemoryRowSource::clear()
{
    m_rows.clear();
}

int MemoryRowSource::rowCount() const
{
    return int(m_rows.size());
}

QVariant MemoryRowSource::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size()) return {};
    const auto it = m_columns.constFind(field.toLower());
    if (it == m_columns.constEnd()) return {};
    // A row shorter than the column index also yields an invalid QVariant.
    return m_rows[row].value(*it);
}

} // namespace dv
