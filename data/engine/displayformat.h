#pragma once

#include <QChar>
#include <QString>

namespace dv {

// Formats a number by a float mask as the system's grids and reports show it: "0" a required digit,
// "#" an optional one, "." the decimal point, a blank or "," between integer placeholders groups
// thousands with a blank; text before the first and after the last placeholder is kept; sections
// "positive;negative;zero". Halves are rounded away from zero.
QString formatFloat(double value, const QString& mask);

// The decimal separator of displayed numbers (a setting; "," by default).
QChar decimalSeparator();
void setDecimalSeparator(QChar c);

} // namespace dv
