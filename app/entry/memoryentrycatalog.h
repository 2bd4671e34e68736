#pragma once

#include "entry/entrycatalog.h"

namespace dv {

// An entry catalog held in memory (tests, the command line without tables).
class MemoryEntryCatalog : public EntryCatalog {
public:
    MemoryEntryCatalog() = default;
    MemoryEntryCatalog(QList<TypeRow> types, QList<ColourRow> colours = {}, QList<DirectionRow> directions = {});

    QList<TypeRow> types() const override { return m_types; }
    QList<ColourRow> colours() const override { return m_colours; }
    QList<DirectionRow> directions() const override { return m_directions; }

    // Adds a row, or replaces the row of the same code in place.
    void putType(const TypeRow& row);

private:
    QList<TypeRow> m_types;
    QList<ColourRow> m_colours;
    QList<DirectionRow> m_directions;
};

} // namespace dv
