#pragma once

#include "common/spreadsheetapp.h"

namespace dv {

// The desktop's programs: the default program through QDesktopServices, mail through
// `xdg-email --subject ... --attach FILE`, LibreOffice Calc as `soffice --calc FILE`, all detached.
class DesktopSpreadsheetApp : public SpreadsheetApp {
public:
    bool open(const QString& file) override;
    bool mail(const QString& file, const QString& subject) override;
    bool startCalc(const QString& file) override;
};

} // namespace dv
