#pragma once

#include "data/spreadsheet/xlscell.h"

#include <QList>
#include <QStringList>

namespace dv {

// A sheet or a named range read as a table: the first row gives the column names, every
// further row is one record with exactly columns.size() cells.
struct XlsTable {
    QStringList columns;
    QList<QList<XlsCell>> rows;
};

} // namespace dv
