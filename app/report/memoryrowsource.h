#pragma once

#include "report/rowsource.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace dv {

// Rows held in memory, for tests and for small lists built by code.
class MemoryRowSource : public RowSource
{
public:
    explicit MemoryRowSource(const QStringList& fields);

    // Values in the order of the fields; missing trailing values are null.
    void addRow(const QVariantList& values);
    void clear();

    int rowCount() const override;
    QVariant value(int row, const QString& field) const override;

private:
    QHash<QString, int> m_columns; // lower-case name -> column
    QList<QVariantList> m_rows;
};

} // namespace dv
