/*
 * Holds the process-wide decimal separator, which is a comma until it is set.
 */
#include "data/engine/displayformat.h"

namespace dv {

static QChar g_decimal = QLatin1Char(',');

QChar decimalSeparator() { return g_decimal; }
void setDecimalSeparator(QChar c) { g_decimal = c; }

} // namespace dv
