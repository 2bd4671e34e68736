/*
 * Keeps the type, colour and direction rows in memory and returns copies of them. putType
 * overwrites the first row with the same code in place, so the order is kept, or else appends the
 * row.
 */
#include "entry/memoryentrycatalog.h"

#include <utility>

namespace dv {

MemoryEntryCatalog::MemoryEntryCatalog(QList<TypeRow> types, QList<ColourRow> colours,
                                       QList<DirectionRow> directions)
    : m_types(std::move(types)), m_colours(std::move(colours)), m_directions(std::move(directions))
{
}

void MemoryEntryCatalog::putType(const TypeRow& row)
{
    for (TypeRow& existing : m_types) {
        if (existing.code == row.code) {
            existing = row;
            return;
        }
    }
    m_types.append(row);
}

} // namespace dv
