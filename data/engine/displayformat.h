#pragma once

#include "data/engine/formatfloat.h"

#include <QChar>

namespace dv {

// The decimal separator of displayed numbers (a setting; "," by default).
QChar decimalSeparator();
void setDecimalSeparator(QChar c);

// A number as grids show it: by the field's display mask, with the decimal separator of the settings.
inline QString formatFloat(double value, const QString& mask) { return formatFloat(mask, value, decimalSeparator()); }

} // namespace dv
