#include "summary/totalstext.h"

#include <cfenv>
#include <cmath>

namespace dv {

double TotalsText::roundToCents(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * 100.0) / 100.0;
    std::fesetround(saved);
    return r;
}

QString TotalsText::format(double sum, QChar decimalSeparator)
{
    double v = roundToCents(sum);
    if (v == 0) v = 0; // no "-0"
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), decimalSeparator);
    // 1-based position of the separator: a comma first, else a point, else one past the end
    qsizetype pos = s.indexOf(QLatin1Char(','));
    if (pos < 0) pos = s.indexOf(QLatin1Char('.'));
    pos = pos < 0 ? s.size() + 1 : pos + 1;
    if (pos > 4) s.insert(pos - 4, QLatin1Char(' '));
    if (pos > 7) s.insert(pos - 7, QLatin1Char(' '));
    return s;
}

} // namespace dv
