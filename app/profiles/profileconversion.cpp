/*
 * Converts an order summary table to a chosen profile inside one transaction. convertSummary
 * stores the profile and clears the summary's flag on the first Tbltarol row, optionally refills
 * the profile's actual numbers, and collects the reference parts left as "*". It then lets
 * exchange rename or merge each summary row whose reference number maps to a different number. The
 * setting and the messages are written only after the commit.
 */
#include "profiles/profileconversion.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "profiles/profiletables.h"
#include "common/settingsstore.h"
#include "data/engine/tablefile.h"

namespace dv {

namespace {
using T = ProfileTables;
const QString woodFile = QStringLiteral("holz.DB");

// Null and whitespace-only values both count as blank, so a reference row with either side empty
// is skipped.
bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

QString ProfileConversion::summaryFile(Summary which)
{
    return which == Summary::Partial ? QStringLiteral("reszosszesit.db") : QStringLiteral("osszesit.db");
}

QString ProfileConversion::flagField(Summary which)
{
    return which == Summary::Partial ? QStringLiteral("KR") : QStringLiteral("Konv");
}

void ProfileConversion::exchange(Engine& engine, Transaction& tx, const QString& summaryFile)
{
    const QString summary = tx.name(T::location(), summaryFile);
    const auto reference = T::select(
        tx, QStringLiteral("SELECT REHAU, ACTUAL FROM %1 ORDER BY Sorsz, rowid").arg(tx.name(T::location(), T::converter())),
        {}, {FieldType::Text, FieldType::Text});
    // The stock column is optional: when present it is selected as a third integer and summed on a
    // merge.
    const bool hasStock = engine.table(T::location(), summaryFile)->columnIndex(QStringLiteral("Keszet")) >= 0;
    QList<FieldType> types{FieldType::Integer, FieldType::Integer};
    if (hasStock)
        types.append(FieldType::Integer);
    for (const QVariantList& r : reference) {
        const QVariant rehau = r[0];
        const QVariant actual = r[1];
        // A row that maps a number to itself would rename nothing, so it is skipped along with the
        // blank ones.
        if (blank(rehau) || blank(actual) || rehau.toString() == actual.toString())
            continue;
        const auto found = T::select(tx, QStringLiteral("SELECT rowid, Darab%2 FROM %1 WHERE BSNR = ?")
                                             .arg(summary, hasStock ? QStringLiteral(", Keszet") : QString()),
                                     {rehau}, types);
        if (found.isEmpty())
            continue; // a row already under the profile's number stays as it is
        const auto held = T::select(tx, QStringLiteral("SELECT rowid, Darab%2 FROM %1 WHERE BSNR = ?")
                                            .arg(summary, hasStock ? QStringLiteral(", Keszet") : QString()),
                                    {actual}, types);
        // No row holds the target number yet, so the found row is renamed in place; only the first
        // row found for each number is touched.
        if (held.isEmpty()) {
            tx.exec(QStringLiteral("UPDATE %1 SET BSNR = ? WHERE rowid = ?").arg(summary), {actual, found[0][0]});
            continue;
        }
        // Merge: the target row is deleted and the found row takes the target number with both
        // quantities summed, so 3 under the reference number and 2 under the target become one row
        // of 5 under the target.
        tx.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(summary), {held[0][0]});
        const int quantity = found[0][1].toInt() + held[0][1].toInt();
        if (hasStock) {
            const QVariant a = found[0].value(2), b = held[0].value(2);
            // Stock stays null only when both rows had none; a single null counts as 0, so null
            // and 4 give 4.
            const QVariant stock = (a.isNull() && b.isNull()) ? QVariant() : QVariant(a.toInt() + b.toInt());
            tx.exec(QStringLiteral("UPDATE %1 SET BSNR = ?, Darab = ?, Keszet = ? WHERE rowid = ?").arg(summary),
                    {actual, quantity, stock, found[0][0]});
        } else {
            tx.exec(QStringLiteral("UPDATE %1 SET BSNR = ?, Darab = ? WHERE rowid = ?").arg(summary),
                    {actual, quantity, found[0][0]});
        }
    }
}

ProfileConversion::Result ProfileConversion::convertSummary(DataModule& dm, Summary which, int profile,
                                                            const Options& options, SettingsStore* settings,
                                                            Messages* messages)
{
    Result result;
    View& current = dm.view(QStringLiteral("Tbltarol"));
    if (!current.isOpen())
        current.open();
    current.checkBrowseMode();

    QList<Transaction::Table> tables{T::table(T::current()), T::table(T::converter()), T::table(T::sheets()),
                                     T::table(summaryFile(which))};
    // The wood table joins the transaction only when a callback will run, since afterPartial may
    // write to it.
    if (which == Summary::Partial && options.afterPartial)
        tables.append(T::table(woodFile));
    {
        Transaction tx(dm.engine(), tables);
        current.first();
        current.edit();
        current.setValue(QStringLiteral("Profil"), profile);
        current.setValue(flagField(which), false);
        current.post();
        if (options.fillFirst)
            result.fill = ActualFill::fill(dm.engine(), profile);
        // Profile 0 only stores the profile and clears the flag; no rows are exchanged and
        // result.exchanged stays false.
        if (profile != 0) {
            // reference parts without a part of their own in the profile all end in one "*" row
            const auto unfilled = T::select(
                tx,
                QStringLiteral("SELECT s.BSNR, s.Darab FROM %1 s WHERE s.BSNR IN (SELECT REHAU FROM %2 WHERE "
                               "TRIM(ACTUAL) = '*' AND REHAU IS NOT ACTUAL) ORDER BY s.BSNR")
                    .arg(tx.name(T::location(), summaryFile(which)), tx.name(T::location(), T::converter())),
                {}, {FieldType::Text, FieldType::Integer});
            // A single "*" part is not reported because it merges with nothing; the list is read
            // before exchange renames the rows.
            if (unfilled.size() > 1)
                for (const QVariantList& r : unfilled)
                    result.unfilled << r[0].toString() + QStringLiteral("  ->  ") + QString::number(r[1].toInt());
            exchange(dm.engine(), tx, summaryFile(which));
            result.exchanged = true;
            if (which == Summary::Partial && options.afterPartial)
                options.afterPartial();
        }
        tx.commit();
    }
    // These steps come after the transaction block, so a thrown error leaves the setting and the
    // messages untouched.
    if (settings)
        settings->writeInteger(QStringLiteral("profil"), profile);
    if (messages) {
        ActualFill::report(result.fill, *messages);
        if (!result.unfilled.isEmpty())
            messages->inform(unfilledWarning(result.unfilled));
    }
    return result;
}

QString ProfileConversion::unfilledWarning(const QStringList& parts)
{
    return QStringLiteral("Alkatrész - nincs megfelelője a profilban!\n") + parts.join(u'\n') +
           QStringLiteral("\nEzek egy \"*\" sorba kerültek.");
}

ProfileConversion::Result ProfileConversion::convertSummary(AppContext& ctx, Summary which, int profile,
                                                            const Options& options)
{
    // Passing the context's store and message sink means both post-commit steps always run on this
    // path.
    return convertSummary(ctx.dm, which, profile, options, &ctx.settings, &ctx.messages);
}

} // namespace dv
