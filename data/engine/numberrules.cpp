/*
 * Decides which numbers a field accepts and words the complaint when one does not fit. A fixed
 * table gives ranges for fields known by name, the field's type gives a range otherwise, and
 * numberRuleOf merges the two. numberProblem checks one value against a rule, while outsideSql
 * expresses the same range test as an SQL condition for values already stored; the text builders
 * give both the same wording.
 */
#include "data/engine/numberrules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dv {

namespace {

// Limits chosen for this system: prices below a milliard, weights and packing units below a million,
// group codes within a million either way, discounts in per cent.
const QList<NumberRule>& rules()
{
    // Each entry is column, whole-numbers flag, minimum and maximum; lookup ignores case, so the
    // case written here does not matter.
    static const QList<NumberRule> r{
        {QStringLiteral("PREIS"), false, 0, 1e9},   {QStringLiteral("Epreis"), false, 0, 1e9},
        {QStringLiteral("Fpreis"), false, 0, 1e9},  {QStringLiteral("ar"), false, 0, 1e9},
        {QStringLiteral("K005"), false, 0, 1e9},    {QStringLiteral("Kpreis"), false, 0, 1e6},
        {QStringLiteral("suly"), false, 0, 1e6},    {QStringLiteral("PE"), true, 0, 1e6},
        {QStringLiteral("Kpe"), true, 0, 1e6},      {QStringLiteral("Grupp"), true, -1e6, 1e6},
        {QStringLiteral("PG"), true, -1e6, 1e6},    {QStringLiteral("rab"), false, 0, 100},
        {QStringLiteral("rabatt"), false, 0, 100},
    };
    return r;
}

QString limit(double v)
{
    // Seventeen significant digits print a limit so it reads back exactly; 1e9 prints as
    // "1000000000".
    return QString::number(v, 'g', 17);
}

} // namespace

// A linear search; the argument is trimmed but the table names are not. The pointer refers into
// the static table and stays valid.
const NumberRule* numberRuleFor(const QString& column)
{
    for (const NumberRule& r : rules())
        if (r.column.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Whole-number types get the qint16 or qint32 range; any other type gets the largest finite double
// either way, so every finite value passes.
NumberRule numberRuleForType(const QString& column, FieldType type)
{
    constexpr double huge = std::numeric_limits<double>::max();
    switch (type) {
    case FieldType::Short:
        return {column, true, double(std::numeric_limits<qint16>::min()), double(std::numeric_limits<qint16>::max())};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {column, true, double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())};
    default:
        return {column, false, -huge, huge};
    }
}

// For a numeric type a named rule can only narrow: whole if either says so, the higher minimum and
// the lower maximum, so a Short named "Grupp" keeps -32768 to 32767.
NumberRule numberRuleOf(const QString& column, FieldType type)
{
    const bool numeric =
        type == FieldType::Integer || type == FieldType::Short || type == FieldType::Number || type == FieldType::AutoInc;
    const NumberRule* named = numberRuleFor(column);
    // Non-numeric fields take the named rule as it is, or a default rule with an empty column.
    if (!numeric)
        return named ? *named : NumberRule{};
    NumberRule r = numberRuleForType(column, type);
    if (named) { // the narrower of the two
        r.whole = r.whole || named->whole;
        r.min = std::max(r.min, named->min);
        r.max = std::min(r.max, named->max);
    }
    return r;
}

QString notANumberText(const QString& shown)
{
    return QStringLiteral("holds '%1', which is not a number").arg(shown);
}

QString outsideText(const QString& shown, const NumberRule& rule)
{
    return QStringLiteral("holds %1, outside %2 to %3%4")
        .arg(shown)
        .arg(rule.min)
        .arg(rule.max)
        .arg(rule.whole ? QStringLiteral(" (whole numbers)") : QString());
}

QString outsideSql(const QString& quoted, const NumberRule& rule)
{
    // Only values stored as integer or real are tested, so text in the column is left to its own
    // check; whole numbers are tested against their integer cast.
    return QStringLiteral("typeof(%1) IN ('integer', 'real') AND (%1 < %2 OR %1 > %3%4)")
        .arg(quoted, limit(rule.min), limit(rule.max),
             rule.whole ? QStringLiteral(" OR %1 <> CAST(%1 AS INTEGER)").arg(quoted) : QString());
}

QString numberProblem(const QVariant& value, const NumberRule& rule)
{
    // An invalid, null or blank-text value counts as fitting.
    if (!value.isValid() || value.isNull())
        return {};
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        QString t = value.toString().trimmed();
        if (t.isEmpty())
            return {};
        bool ok = false;
        // Text is read as it stands first, then with ',' turned into '.', so "3,5" counts as 3.5.
        d = t.toDouble(&ok);
        if (!ok)
            d = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || std::isnan(d))
            return notANumberText(value.toString());
    } else {
        bool ok = false;
        d = value.toDouble(&ok);
        if (!ok)
            return notANumberText(value.toString());
    }
    // A NaN from a non-text value is reported as not a number; infinities get the range message.
    if (std::isnan(d))
        return notANumberText(QStringLiteral("NaN"));
    if (!std::isfinite(d) || d < rule.min || d > rule.max || (rule.whole && d != std::floor(d)))
        return outsideText(QString::number(d, 'g', 17), rule);
    return {};
}

} // namespace dv
