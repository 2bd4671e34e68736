#pragma once

#include "reportdefinition.h"

#include <QDate>

namespace dv {

// "Modul riport": the part rows of modules, one group per `Modulkod`. Rows carry the fields `Modulkod`,
// `Mnev` (module name), `BSNR`, `TSBSNR`, `Nev` (part name in the user's language), `Min`, `Max`,
// `szin`, `nyitas` and `Mennyiseg`.
class TQrpmodul : public ReportDefinition {
public:
    explicit TQrpmodul(const QDate& printDate = QDate::currentDate());
};

} // namespace dv
