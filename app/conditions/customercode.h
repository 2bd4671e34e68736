#pragma once

#include <QString>

#include <optional>

namespace dv {

// A customer code as it names the customer's condition workbooks in the folder `rabat`. Only a whole
// number may name a file: anything else is refused, so a code can never become a path of its own.
class CustomerCode
{
public:
    // The code as a whole number (blanks around it ignored, leading zeros dropped); nothing for any
    // other text, including signs, separators and numbers too large to name a file.
    static std::optional<qint64> parse(const QString& text);

    static QString discountWorkbook(qint64 code);   // "<code>.xls"
    static QString fixedPriceWorkbook(qint64 code); // "<code>f.xls"

    // What the user reads when a code cannot name a workbook.
    static QString refusedText(const QString& text);
};

} // namespace dv
