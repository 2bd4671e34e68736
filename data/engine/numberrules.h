#pragma once

#include "data/engine/fielddef.h"

#include <QString>
#include <QVariant>

namespace dv {

// The numbers a field may take from outside (a delivery, a workbook, a sheet import): anything else
// stops the load, with a message naming the row and the field, before anything changes.
struct NumberRule {
    QString column;
    bool whole = false; // whole numbers only
    double min = 0, max = 0;
};

// The rule of a field whose range this system knows (prices, weights, packing units, part and discount
// groups, discounts), found by name without regard to case; nullptr for any other field.
const NumberRule* numberRuleFor(const QString& column);

// The rule of a numeric field of `type` without one of its own: whole numbers within the kind's range,
// or any finite number.
NumberRule numberRuleForType(const QString& column, FieldType type);

// The rule of `column` by its name, else by its kind; a rule without a column for text, dates and
// logical fields that have no rule by name.
NumberRule numberRuleOf(const QString& column, FieldType type);

// What is wrong with a value for the rule's field, as the end of a message ("holds 'abc', which is not a
// number", "holds -5, outside 0 to 1000000000"); empty when the value fits. An empty value fits (a
// required value is checked apart). A text that reads as a number (with '.' or ',') counts as that number.
QString numberProblem(const QVariant& value, const NumberRule& rule);

// The same words for values found by SQL: a text where a number belongs, a number outside the rule.
QString notANumberText(const QString& shown);
QString outsideText(const QString& shown, const NumberRule& rule);

// An SQL condition true for a stored number outside the rule (`quoted` is the quoted column name).
QString outsideSql(const QString& quoted, const NumberRule& rule);

} // namespace dv
