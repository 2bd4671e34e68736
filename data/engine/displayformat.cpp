#include "displayformat.h"

#include <QStringList>

#include <cmath>

namespace dv {

static QChar g_decimal = QLatin1Char(',');

QChar decimalSeparator() { return g_decimal; }
void setDecimalSeparator(QChar c) { g_decimal = c; }

static bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

static QString formatSection(double value, const QString& mask, bool withSign)
{
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i)
        if (isPlaceholder(mask[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0) // no placeholder: the mask is a literal text
        return mask;
    const QString prefix = mask.left(first);
    const QString suffix = mask.mid(last + 1);
    const QString body = mask.mid(first, last - first + 1);
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    int minInt = 0;
    bool grouping = false;
    for (int i = 0; i < intPart.size(); ++i) {
        if (intPart[i] == QLatin1Char('0'))
            ++minInt;
        else if (intPart[i] == QLatin1Char(' ') || intPart[i] == QLatin1Char(','))
            grouping = true;
    }
    // a leading "0" placeholder after "#" ones counts all placeholders from it on as required
    if (const int firstZero = intPart.indexOf(QLatin1Char('0')); firstZero >= 0) {
        minInt = 0;
        for (int i = firstZero; i < intPart.size(); ++i)
            minInt += isPlaceholder(intPart[i]) ? 1 : 0;
    }
    int minFrac = 0, maxFrac = 0;
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++maxFrac;
            minFrac = maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++maxFrac;
        }
    }
    const double scale = std::pow(10.0, maxFrac);
    double a = std::fabs(value);
    // round half away from zero on the decimal representation
    double scaled = std::floor(a * scale + 0.5 + 1e-9 * std::max(1.0, a * scale));
    if (scaled / scale < a - 0.5 / scale) // guard against the nudge on large numbers
        scaled = std::floor(a * scale + 0.5);
    QString digits = QString::number(scaled, 'f', 0);
    while (digits.size() <= maxFrac)
        digits.prepend(QLatin1Char('0'));
    QString ip = digits.left(digits.size() - maxFrac);
    QString fp = digits.right(maxFrac);
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // the integer digits: leading zeros only as far as the mask requires
    while (ip.size() > minInt && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping && ip.size() > 3) {
        QString g;
        int n = 0;
        for (int i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            if (++n % 3 == 0 && i > 0)
                g.prepend(QLatin1Char(' '));
        }
        ip = g;
    }
    QString out = ip;
    if (!fp.isEmpty())
        out += g_decimal + fp;
    const bool zero = scaled == 0;
    if (withSign && value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

QString formatFloat(double value, const QString& mask)
{
    const QStringList sections = mask.split(QLatin1Char(';'));
    if (sections.size() >= 3 && value == 0 && !sections[2].isEmpty())
        return formatSection(value, sections[2], false);
    if (sections.size() >= 2 && value < 0 && !sections[1].isEmpty())
        return formatSection(value, sections[1], false);
    return formatSection(value, sections[0], true);
}

} // namespace dv
