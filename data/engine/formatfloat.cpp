/*
 * Formats a double by a display mask in up to three sections: sections splits the mask,
 * formatFloat picks the positive, negative or zero part by the value's sign, and parse turns that
 * part into a Section of prefix, suffix and digit counts. roundedDigits then produces the rounded
 * integer and fraction digits, which formatFloat trims, pads, groups and wraps in the section's
 * text. NaN, infinities, values of magnitude 1e18 or more and an empty chosen section bypass the
 * mask. Nothing is kept between calls.
 */
#include "data/engine/formatfloat.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dv {
namespace {

// The layout read from one mask section; prefix and suffix are printed as they stand around the
// number.
struct Section
{
    QString prefix;
    QString suffix;
    // Counts integer placeholders from the first '0' up to the point, so "#0#" gives 2 and the
    // integer part is padded with zeros to two digits.
    int intRequired = 0;
    // Placeholders after the point: the number of decimals the value is rounded to.
    int decPlaces = 0;
    // Position of the last '0' after the point; trailing zeros are trimmed down to it, so ".0#"
    // keeps one decimal.
    int decRequired = 0;
    bool grouping = false;
    // False when the section has no '0' or '#', so only its text is printed.
    bool hasNumber = false;
};

// Splits the mask at ';' outside quotes.
QStringList sections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        // The quote characters stay in the piece so that parse can still tell literal text from
        // placeholders.
        cur += c;
    }
    // The last piece is always appended, so a mask without ';' gives one section and a trailing
    // ';' gives an empty last one.
    out << cur;
    return out;
}

Section parse(const QString& text)
{
    enum Kind { Digit0, DigitHash, Point, Comma, Literal };
    struct Token
    {
        Kind kind;
        QChar c;
    };
    QList<Token> tokens;
    QChar quote;
    // Characters inside quotes become literals, even '0' or '#'; the quotes themselves are
    // dropped, and an unclosed quote runs to the end.
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                tokens.append({Literal, c});
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u'0')
            tokens.append({Digit0, c});
        else if (c == u'#')
            tokens.append({DigitHash, c});
        else if (c == u'.')
            tokens.append({Point, c});
        else if (c == u',')
            tokens.append({Comma, c});
        else
            tokens.append({Literal, c});
    }

    auto isDigit = [](const Token& t) { return t.kind == Digit0 || t.kind == DigitHash; };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isDigit(tokens[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    Section s;
    // Without placeholders the section is pure text: commas are dropped, points are kept.
    if (first < 0) {
        for (const Token& t : tokens)
            if (t.kind != Comma) s.prefix += t.c;
        return s;
    }
    s.hasNumber = true;
    // A point right before the first placeholder belongs to the number (".00").
    qsizetype start = first;
    for (qsizetype i = first - 1; i >= 0; --i) {
        if (tokens[i].kind == Point) {
            start = i;
            break;
        }
        // Only commas may stand between that point and the placeholder; any other token ends the
        // search.
        if (tokens[i].kind != Comma) break;
    }
    for (qsizetype i = 0; i < start; ++i)
        if (tokens[i].kind != Comma) s.prefix += tokens[i].c;
    // Points and commas after the last placeholder are dropped from the suffix, while a point in
    // the prefix stays.
    for (qsizetype i = last + 1; i < tokens.size(); ++i)
        if (tokens[i].kind != Comma && tokens[i].kind != Point) s.suffix += tokens[i].c;

    bool afterPoint = false;
    bool seenZero = false;
    // Example "#,##0.0#": intRequired 1, grouping on, decPlaces 2, decRequired 1; literals inside
    // this span are not printed at all.
    for (qsizetype i = start; i <= last; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Point) {
            afterPoint = true;
        } else if (!afterPoint) {
            if (t.kind == Digit0) seenZero = true;
            if (isDigit(t) && seenZero) ++s.intRequired;
            // A blank between integer placeholders turns grouping on just as a comma does.
            if (t.kind == Comma || (t.kind == Literal && t.c == u' ')) s.grouping = true;
        } else if (isDigit(t)) {
            ++s.decPlaces;
            if (t.kind == Digit0) s.decRequired = s.decPlaces;
        }
    }
    return s;
}

// The digits of |value| rounded half away from zero to `decimals` places.
void roundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    // Eighteen significant digits in %e form give a digit string and a decimal exponent: 1234.5
    // gives "123450000000000000" and exponent 3, so intLen is 4.
    constexpr int significant = 18;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    std::string digits;
    digits += buf[0];
    const char* p = buf + 2;
    while (*p && *p != 'e')
        digits += *p++;
    const int exponent = *p ? std::atoi(p + 1) : 0;
    int intLen = exponent + 1;
    // keep counts the digits that survive rounding; for 0.005 with 2 decimals the exponent is -3
    // and keep is 0, so the first digit decides.
    const int keep = intLen + decimals;
    // Zero, or a value too small to reach the rounding digit (0.0004 to 2 decimals gives keep -1),
    // yields all-zero parts.
    if (value == 0.0 || keep < 0) {
        digits.clear();
        intLen = 0;
    } else if (keep < int(digits.size())) {
        // Half away from zero: the first dropped digit decides, and the sign was already removed
        // by fabs.
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            // Carries through nines; running off the front adds a leading 1 and grows the integer
            // part, so 9.99 to 1 decimal becomes "10" and "0", and 0.005 to 2 decimals becomes
            // "01".
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++intLen;
            }
        }
    }
    const int total = intLen + decimals;
    // Pads with zeros when the requested digits go past the eighteen that were printed.
    if (int(digits.size()) < total) digits.append(total - digits.size(), '0');
    if (intLen > 0) {
        intPart = digits.substr(0, intLen);
        fracPart = digits.substr(intLen);
    } else {
        intPart.clear();
        fracPart = std::string(-intLen, '0') + digits;
        fracPart.resize(decimals, '0');
    }
}

// Used for an empty section or a huge value: up to 15 significant digits, exponent form when 'g'
// picks it, with the separator swapped in.
QString general(double value, QChar decimalSeparator)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', decimalSeparator);
    return s;
}

} // namespace

QString formatFloat(const QString& mask, double value, QChar decimalSeparator)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const QStringList parts = sections(mask);
    int index = 0;
    // The negative section is used only for value < 0 and the zero section only for value == 0,
    // each only when present and non-empty; otherwise the first section.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        index = 1;
    else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        index = 2;
    const QString& chosen = parts[index];
    // From 1e18 on, the integer part has more digits than the eighteen significant ones
    // roundedDigits reads.
    if (chosen.isEmpty() || std::fabs(value) >= 1e18) return general(value, decimalSeparator);

    const Section s = parse(chosen);
    // A section without placeholders prints only its text; a zero section "-" shows "-" for 0.
    if (!s.hasNumber) return s.prefix;

    std::string intPart, fracPart;
    roundedDigits(value, s.decPlaces, intPart, fracPart);

    // Leading zeros go so that an optional '#' integer part vanishes for 0.5; intRequired pads
    // back, so "00.0" turns 5 into "05.0".
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    if (int(intPart.size()) < s.intRequired) intPart.insert(0, s.intRequired - intPart.size(), '0');
    // Trailing zeros beyond the last required '0' are dropped: "0.0#" shows 1.5 as "1.5" and 1 as
    // "1.0".
    while (int(fracPart.size()) > s.decRequired && fracPart.back() == '0')
        fracPart.pop_back();

    // Tells whether every printed digit is zero, so a value rounded to zero gets no minus sign.
    const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;

    QString number = QString::fromLatin1(intPart.data(), qsizetype(intPart.size()));
    // A blank goes in every three digits from the right: "1234567" becomes "1 234 567".
    if (s.grouping)
        for (qsizetype i = number.size() - 3; i > 0; i -= 3)
            number.insert(i, u' ');
    // No separator when every decimal was trimmed or none was asked for.
    if (!fracPart.empty())
        number += decimalSeparator + QString::fromLatin1(fracPart.data(), qsizetype(fracPart.size()));

    // Only the first section gets a minus; a chosen negative section carries its own sign text.
    const bool minus = value < 0 && index == 0 && !zero;
    return s.prefix + (minus ? QStringLiteral("-") : QString()) + number + s.suffix;
}

} // namespace dv
