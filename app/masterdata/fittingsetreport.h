#pragma once

#include "report/reportdefinition.h"

#include <QDate>

namespace dv {

// The module list of fitting sets, one group per `Garkod`. Rows carry `Garkod`, `Modulkod`, `nev`
// (module name), `Meretkod` and `Darab`; the type name, material and hinge-side texts are the labels of
// the set chosen for printing.
// Old form name: TQrgarnitura
class FittingSetReport : public ReportDefinition {
public:
    FittingSetReport(const QString& typeName, const QString& material, const QString& hingeSide,
                 const QDate& printDate = QDate::currentDate());
};

} // namespace dv
