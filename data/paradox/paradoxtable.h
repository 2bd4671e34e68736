#pragma once

#include "data/paradox/paradoxfield.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dv {

// The whole content of one Paradox data table (.db), read through pxlib. Text is taken as raw bytes
// and converted from the table's code page with iconv; dates become QDate; empty values are null.
class ParadoxTable {
public:
    // True when the file starts with a plausible Paradox data-table header. Never hands the file to
    // pxlib, so any garbage is safe to test.
    static bool isParadoxFile(const QString& path);

    // Reads the table. Rows come in primary-key order when the table has a key (pxlib writes keyed
    // tables unsorted), else in file order. Throws ParadoxError for a missing, truncated or corrupt
    // file. A table whose header names no code page is read as cp1250, the system's code page.
    static ParadoxTable read(const QString& path);

    const QList<ParadoxField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // without case; -1 when absent
    int primaryKeyFieldCount() const { return m_keyFields; }
    int codePage() const { return m_codePage; }
    const QList<QVariantList>& rows() const { return m_rows; }
    // Fields that were not read (memo, BLOb, graphic ...), one line each.
    const QStringList& notes() const { return m_notes; }

private:
    QList<ParadoxField> m_fields;
    int m_keyFields = 0;
    int m_codePage = 0;
    QList<QVariantList> m_rows;
    QStringList m_notes;
};

} // namespace dv
