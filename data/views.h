#pragma once

#include "data/engine/viewdef.h"

#include <QList>

namespace dv::views {

// The views of the data module, with their tables, locations, lock modes, indexes, master links,
// lookups and calculated fields.
const QList<ViewDef>& dataModule();
const ViewDef* find(const QString& name);

// The views that exist open as soon as the data module does, and those the first activation opens.
QStringList openAtCreation();
QStringList openAtStart();

// Fields of a table definition by name, with the table's rules (or without any).
QList<FieldDef> fieldsOf(const QString& tableFile, const QStringList& names = {}, bool withRules = true);

} // namespace dv::views
