#pragma once

#include <QChar>
#include <QString>

namespace dv {

// Formats a number by a display mask the way the reports have always read their masks:
//   '0'  a required digit, '#' an optional digit, '.' the decimal point (printed as decimalSeparator);
//   a blank or ',' between integer placeholders groups the integer part by thousands with a blank;
//   text before the first and after the last placeholder (quoted or not) is printed as it stands;
//   up to three sections "positive;negative;zero" as Delphi's FormatFloat has them.
// Rounds half away from zero on the decimal form of the value (18 significant digits). An optional
// integer part of zero is left out ("#.##" gives ".5" for 0.5 and "" for 0). An empty mask gives the
// shortest general form with up to 15 significant digits.
QString formatFloat(const QString& mask, double value, QChar decimalSeparator = u'.');

} // namespace dv
