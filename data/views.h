#pragma once

#include "data/engine/viewdef.h"

#include <QList>

namespace dv::views {

// The views of the data module, with their tables, locations, lock modes, indexes, master links,
// lookups and calculated fields.
const QList<ViewDef>& dataModule();
const ViewDef* find(const QString& name);

// A view as a seat of a server opens it: the fixed-price view `Tblfix` shows the seat's own fixed prices
// (tables::kSeatFixedPrices, with the part's name looked up in the price list) instead of the price list's
// `Fpreis`, which every seat shares. Other views are returned as they are.
ViewDef onSeat(const ViewDef& def);

// The views that exist open as soon as the data module does, and those the first activation opens.
QStringList openAtCreation();
QStringList openAtStart();

// Fields of a table definition by name, with the table's rules (or without any).
QList<FieldDef> fieldsOf(const QString& tableFile, const QStringList& names = {}, bool withRules = true);

} // namespace dv::views
