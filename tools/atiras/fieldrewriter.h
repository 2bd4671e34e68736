#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace dv {

class Engine;
class TableFile;

// Finds one exact value of one field of a table file and replaces it, or only counts it.
// The field is read as text; the comparison is exact (case-sensitive). Every matching record is
// replaced exactly once (also when the field is part of the key), in one transaction: a value the
// field cannot take or a key violation leaves the table as it was.
class FieldRewriter {
public:
    explicit FieldRewriter(Engine& engine);
    ~FieldRewriter();

    // Opens a table file by its full path; throws the engine's error for a file that is no table.
    void open(const QString& path);
    void close();
    bool isOpen() const { return bool(m_table); }
    QStringList fieldNames() const; // in table order

    // The find value as the find box makes it when it is left.
    static QString normalizedFind(const QString& typed) { return typed.toUpper(); }

    // The number of records whose field equals `find`; unless `countOnly`, they now hold `replace`.
    // Throws DataError for a field the table does not have (nothing changed).
    int run(const QString& field, const QString& find, const QString& replace, bool countOnly);

private:
    Engine& m_engine;
    std::shared_ptr<TableFile> m_table;
};

} // namespace dv
