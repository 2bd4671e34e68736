/*
 * Looks a part number up in the price list and may swap it for its second number. It then lists
 * every profile whose sheet contains that number and notes whether the converter's reference
 * column holds it, building the lines the caller shows. The status tells the caller which message
 * to use.
 */
#include "profiles/profilesearch.h"

#include "profiles/profilesheets.h"
#include "profiles/profiletables.h"

namespace dv {

namespace {
using T = ProfileTables;
const QString partsFile = QStringLiteral("arlista.db");
}

ProfileSearch::Result ProfileSearch::run(Engine& engine, const QString& text)
{
    Result result;
    result.searched = text.trimmed();
    Transaction tx(engine, {T::table(partsFile), T::table(T::sheets()), T::table(T::names()), T::table(T::converter())});
    const auto parts = T::select(tx,
                                 QStringLiteral("SELECT BSNR, BSNR2, Szerb, PE, Kpe FROM %1 WHERE BSNR = ?")
                                     .arg(tx.name(T::location(), partsFile)),
                                 {result.searched},
                                 {FieldType::Text, FieldType::Text, FieldType::Text, FieldType::Integer, FieldType::Integer});
    if (parts.isEmpty()) {
        result.status = Status::Missing;
        return result;
    }
    const QVariantList& part = parts.first();
    // For example, Kpe 6 with PE 10 searches under BSNR2, while equal values keep the price-list
    // number.
    if (part[4].toInt() < part[3].toInt())
        result.searched = part[1].toString().trimmed();

    // The first line shows the price-list row's own number, not the possibly swapped one.
    result.lines << part[2].toString() + QStringLiteral(" -> ") + part[0].toString() << headingLine() << QString();
    bool matched = false;
    const auto profiles = T::select(
        tx,
        QStringLiteral("SELECT n.Nev FROM %1 n WHERE EXISTS (SELECT 1 FROM %2 s WHERE s.Ind = n.Sorsz AND TRIM(s.Bsnr) = ?) "
                       "ORDER BY n.Nev, n.Sorsz")
            .arg(tx.name(T::location(), T::names()), tx.name(T::location(), T::sheets())),
        {result.searched}, {FieldType::Text});
    for (const QVariantList& p : profiles) {
        result.lines << QStringLiteral("    ") + p[0].toString();
        matched = true;
    }
    // A valid scalar means at least one converter row holds the number; the reference entry is
    // listed after the profiles.
    if (T::scalar(tx, QStringLiteral("SELECT 1 FROM %1 WHERE TRIM(REHAU) = ?").arg(tx.name(T::location(), T::converter())),
                  {result.searched}, FieldType::Integer)
            .isValid()) {
        result.lines << QStringLiteral("    ") + ProfileSheets::referenceName();
        matched = true;
    }
    result.status = matched ? Status::Found : Status::NotProfileDependent;
    return result;
}

} // namespace dv
