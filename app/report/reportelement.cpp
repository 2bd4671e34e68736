/*
 * Turns a report element into the text it prints. displayText picks the value from the
 * ReportContext by the element's kind: a literal, a row field, an expression, a running or group
 * sum, or a line or page number. valueText then formats that value. Numbers go through formatFloat
 * with the element's mask and the report's decimal separator, and dates get a fixed year-first
 * form.
 */
#include "report/reportelement.h"

#include "data/engine/formatfloat.h"

#include <QDate>
#include <QDateTime>

namespace dv {
namespace {

// Only these built-in numeric types count as numbers; a number held as text is handled separately
// in valueText.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString valueText(const QVariant& v, const QString& mask, QChar decimalSeparator)
{
    // Null and invalid values print as nothing, so an absent field leaves its element blank.
    if (!v.isValid() || v.isNull()) return {};
    if (isNumber(v)) {
        if (!mask.isEmpty()) return formatFloat(mask, v.toDouble(), decimalSeparator);
        // Without a mask, floating values still go through formatFloat with the report's
        // separator, while integer types print by QVariant::toString, so 42 stays "42".
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return formatFloat(QString(), v.toDouble(), decimalSeparator);
        return v.toString();
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    if (!mask.isEmpty() && v.typeId() == QMetaType::QString) {
        // Text that holds a number (a computed field delivered as text) still takes the mask.
        bool ok = false;
        // Surrounding spaces are dropped before parsing. Text that is not entirely a number, such
        // as "12 kg", fails the parse and prints unchanged.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return formatFloat(mask, d, decimalSeparator);
    }
    return v.toString();
}

} // namespace

QString ReportElement::displayText(const ReportContext& context, QChar decimalSeparator) const
{
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Field:
        return valueText(context.value(field), mask, decimalSeparator);
    case Kind::Expression:
        return expression ? valueText(expression(context), mask, decimalSeparator) : QString();
    case Kind::Sum:
        return valueText(context.sum(field), mask, decimalSeparator);
    case Kind::GroupSum:
        return valueText(context.groupSum(field), mask, decimalSeparator);
    case Kind::LineNumber:
        return valueText(context.lineNumber, mask, decimalSeparator);
    case Kind::PageNumber: {
        // An empty text means the bare page number. A text of "Page %1 of %2" on page 3 of 7 gives
        // "Page 3 of 7"; pageCount is filled in by paintPage.
        QString pattern = text.isEmpty() ? QStringLiteral("%1") : text;
        pattern.replace(QStringLiteral("%1"), QString::number(context.page));
        pattern.replace(QStringLiteral("%2"), QString::number(context.pageCount));
        return pattern;
    }
    // These kinds are drawn by the renderer and have no text.
    case Kind::Picture:
    case Kind::Line:
    case Kind::Box:
        break;
    }
    return {};
}

QString ReportElement::dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace dv
