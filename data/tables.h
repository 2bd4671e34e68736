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

} // namespace tables
} // namespace dv
