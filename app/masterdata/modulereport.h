#pragma once

#include "report/reportdefinition.h"

#include <QDate>

namespace dv {

// "Modul riport": the part rows of modules, one group per `Modulkod`. Rows carry the fields `Modulkod`,
// `Mnev` (module name), `BSNR`, `TSBSNR`, `Nev` (part name in the user's language), `Min`, `Max`,
// `szin`, `nyitas` and `Mennyiseg`.
// Old form name: TQrpmodul
class ModuleReport : public ReportDefinition {
public:
    explicit ModuleReport(const QDate& printDate = QDate::currentDate());
};

} // namespace dv
