#pragma once

#include "data/engine/fielddef.h"

#include <QList>
#include <QString>

namespace dv {

// The layouts of every table of the system, declared once.
namespace tables {

// Tables of the data folder (location "diploma").
const QList<TableDef>& dataFolder();
// Tables of the import folder (location "preis") that the installation delivers.
const QList<TableDef>& importFolder();
// The definition of a table by its file name (compared without case); nullptr when unknown.
const TableDef* find(const QString& fileName);
// A definition with another file name (import copies, templates, deliveries).
TableDef renamed(const QString& fileName, const QString& newName);

// With several seats on one server: the tables of the data folder each seat keeps for itself (its entry
// record, partial and order summary, window log, the loaded customer's prices and discounts, working
// lists, the customer import's work table and the master-data import copies). Every other table of the
// data folder is shared on the server (onServer); a seat with a number keeps its own ones on the server
// too, in schemas of its own (ownBySeat). The other locations (deliveries, templates) stay files of the seat.
bool staysWithSeat(const QString& fileName);
bool onServer(const QString& location, const QString& fileName);
bool ownBySeat(const QString& location, const QString& fileName);

// Tables only a seat of a server has, in its own schema: `fixar.db` (BSNR, Fpreis), the fixed prices of the
// customer loaded at the seat, which a single installation keeps in the price list's `Fpreis`. A seat
// creates them (empty) when it is made, or when it first starts without them.
const QList<TableDef>& seatOnly();
inline constexpr const char* kSeatFixedPrices = "fixar.db";

} // namespace tables
} // namespace dv
