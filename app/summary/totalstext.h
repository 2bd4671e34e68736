#pragma once

#include <QChar>
#include <QString>

namespace dv {

// The text of a list total in the summary window's status bar: rounded to cents (halves to even),
// shortest form with the given decimal separator, blanks before the thousands and the millions.
class TotalsText
{
public:
    static QString format(double sum, QChar decimalSeparator);
    static double roundToCents(double value);
};

} // namespace dv
