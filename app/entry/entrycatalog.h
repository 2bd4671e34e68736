#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace dv {

// One row of `tipus`: a window type with its names, base size limits and rod-lock bits.
struct TypeRow {
    int sorsz = 0;
    int code = 0; // Tipuskod
    QString megnevezes;
    QString nemet;
    QString szerb;
    QString roman;
    QString angol;
    int szmin = 0;
    int szmax = 0;
    int mmin = 0;
    int mmax = 0;
    int rudzar = 2; // bit value 2: rod lock 3 offered; bit value 1: 15 mm rod lock offered
};

// One row of `szinnev`.
struct ColourRow {
    int code = 0; // Szinkod
    QString name; // Szinnev
};

// One row of `nyitasirany`.
struct DirectionRow {
    int code = 0; // Nyitaskod
    QString name; // Megnevezes
};

// The master data the entry reads: window types, colours and opening directions.
// Implemented over the tables by the data layer; tests use MemoryEntryCatalog.
class EntryCatalog {
public:
    virtual ~EntryCatalog() = default;

    // Every type row in the table's order.
    virtual QList<TypeRow> types() const = 0;
    // The row of a type code; empty when the code has no row.
    virtual std::optional<TypeRow> type(int code) const;
    virtual QList<ColourRow> colours() const = 0;
    virtual QList<DirectionRow> directions() const = 0;
};

} // namespace dv
