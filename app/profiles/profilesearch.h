#pragma once

#include <QString>
#include <QStringList>

namespace dv {

class Engine;

// Which profiles a part suits: the part is looked up in the price list by its order number (a part sold
// in smaller packages than it is delivered in, `Kpe` < `PE`, is searched under its `BSNR2`), then every
// profile's sheet (in name order) and the reference table are searched for that number.
class ProfileSearch {
public:
    enum class Status {
        Missing,             // the number is not in the price list
        NotProfileDependent, // in no sheet and not a reference part
        Found,
    };
    struct Result {
        Status status = Status::Missing;
        QString searched;  // the number the sheets were searched for (the box shows it)
        QStringList lines; // the list: part line, heading, empty line, one line per match
    };

    static QString headingLine() { return QStringLiteral("a következö profilokhoz használható!"); }
    static QString missingText(const QString& number)
    {
        return QStringLiteral("Megadott alkatrész nem létezik!  ->") + number;
    }
    static QString notProfileDependentText()
    {
        return QStringLiteral("A megadott alkatrész nem profilfüggő\nvagy nem található a meglévő adatlapokon!");
    }

    // Throws DataError when the tables cannot be read.
    static Result run(Engine& engine, const QString& text);
};

} // namespace dv
