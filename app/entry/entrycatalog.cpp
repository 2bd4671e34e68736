/*
 * Finds a type row by code with a linear scan of `types()`, returning the first match.
 */
#include "entry/entrycatalog.h"

namespace dv {

std::optional<TypeRow> EntryCatalog::type(int code) const
{
    const QList<TypeRow> rows = types();
    for (const TypeRow& row : rows) {
        if (row.code == code)
            return row;
    }
    return std::nullopt;
}

} // namespace dv
