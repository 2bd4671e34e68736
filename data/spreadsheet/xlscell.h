#pragma once

#include <QString>
#include <QVariant>

namespace dv {

// One cell value as read from a workbook. `value` holds qint64 (Integer), double (Double),
// QString (Text), QDate (Date), QDateTime (DateTime), QTime (Time), bool (Boolean); it is
// invalid for Empty and Error. Formula cells carry their cached result and `formula` set.
struct XlsCell {
    enum class Type { Empty, Integer, Double, Text, Date, DateTime, Time, Boolean, Error };

    Type type = Type::Empty;
    QVariant value;
    bool formula = false;

    bool isEmpty() const { return type == Type::Empty || type == Type::Error; }
    bool isNumber() const { return type == Type::Integer || type == Type::Double; }
    // The value as plain text (numbers in the shortest form with '.', dates as ISO 8601); used
    // for column names taken from a header row.
    QString toText() const;

    static XlsCell text(const QString& s) { return {Type::Text, s, false}; }
    static XlsCell number(double d) { return {Type::Double, d, false}; }
    static XlsCell integer(qint64 i) { return {Type::Integer, i, false}; }
};

} // namespace dv
