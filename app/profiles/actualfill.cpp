/*
 * Fills ACTUAL in the converter table from one profile's sheet rows, and wraps that fill for the
 * current profile with reporting and view reloads. fill reads the profile's sheet rows and every
 * converter row, both in Sorsz and rowid order. It counts the sheet rows whose position differs
 * from the converter row at the same index, then writes ACTUAL on each converter row inside one
 * transaction. fillCurrent and refreshCurrentProfile turn exceptions into a failed Result.
 * refreshCurrentProfile first sets the current profile from the setting, then reports and reopens
 * three views.
 */
#include "profiles/actualfill.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "profiles/profilesheets.h"
#include "profiles/profiletables.h"
#include "common/settingsstore.h"

#include <QHash>

#include <exception>

namespace dv {

namespace {
using T = ProfileTables;
}

ActualFill::Result ActualFill::fill(Engine& engine, int profile)
{
    Result result;
    Transaction tx(engine, {T::table(T::converter()), T::table(T::sheets())});
    const QString conv = tx.name(T::location(), T::converter());
    const QString sheets = tx.name(T::location(), T::sheets());
    const auto sheet = T::select(tx, QStringLiteral("SELECT Sorsz, Bsnr FROM %1 WHERE Ind = ? ORDER BY Sorsz, rowid").arg(sheets),
                                 {profile}, {FieldType::Integer, FieldType::Text});
    const auto reference = T::select(tx, QStringLiteral("SELECT rowid, Sorsz, REHAU FROM %1 ORDER BY Sorsz, rowid").arg(conv), {},
                                     {FieldType::Integer, FieldType::Integer, FieldType::Text});

    QHash<int, QVariant> byPosition;
    for (int i = 0; i < sheet.size(); ++i) {
        const int position = sheet[i][0].toInt();
        // Example: sheet positions 1, 2, 4 against reference positions 1, 2, 3, 4. Index 2
        // compares 4 with 3 and counts one mismatch. A sheet row beyond the end of the reference
        // also counts.
        if (i >= reference.size() || reference[i][1].toInt() != position)
            ++result.mismatches;
        // When a position repeats, the first sheet row for it (lowest rowid) supplies the number.
        if (!byPosition.contains(position))
            byPosition.insert(position, sheet[i][1]);
    }
    for (const QVariantList& r : reference) {
        const int position = r[1].toInt();
        // Example: a reference position 3 with no sheet row keeps its own REHAU as ACTUAL, while
        // position 4 takes the Bsnr of the sheet row at position 4.
        const QVariant actual = byPosition.contains(position) ? byPosition.value(position) : r[2];
        // Rows are updated by rowid, so converter rows that share a Sorsz are each written.
        tx.exec(QStringLiteral("UPDATE %1 SET ACTUAL = ? WHERE rowid = ?").arg(conv), {actual, r[0]});
    }
    tx.commit();
    return result;
}

ActualFill::Result ActualFill::fillCurrent(DataModule& dm)
{
    try {
        return fill(dm.engine(), ProfileSheets(dm).currentProfile());
    } catch (const DataError& e) {
        // A failed result carries the exception's text and reports no mismatches.
        return Result{0, true, e.text()};
    } catch (const std::exception& e) {
        return Result{0, true, QString::fromLocal8Bit(e.what())};
    }
}

void ActualFill::report(const Result& result, Messages& messages)
{
    report(result, messages, profileWindowTexts());
}

ActualFill::Result ActualFill::refreshCurrentProfile(AppContext& ctx)
{
    return refreshCurrentProfile(ctx, profileWindowTexts());
}

void ActualFill::report(const Result& result, Messages& messages, const Texts& texts)
{
    // One message is shown per mismatch, so a sheet with three rows out of step shows the text
    // three times.
    for (int i = 0; i < result.mismatches; ++i)
        messages.inform(texts.mismatch);
    if (result.failed)
        messages.inform(texts.failure);
}

ActualFill::Result ActualFill::refreshCurrentProfile(AppContext& ctx, const Texts& texts)
{
    Result result;
    View* reference = ctx.dm.findView(QStringLiteral("Tblprofil"));
    // The profile view's controls are disabled through the fill and the report, and enabled again
    // before the views are reopened.
    if (reference)
        reference->disableControls();
    try {
        ProfileSheets(ctx.dm).setCurrentProfile(ctx.settings.readInteger(QStringLiteral("profil")));
        result = fillCurrent(ctx.dm);
    } catch (const DataError& e) {
        result = Result{0, true, e.text()};
    } catch (const std::exception& e) {
        result = Result{0, true, QString::fromLocal8Bit(e.what())};
    }
    report(result, ctx.messages, texts);
    if (reference)
        reference->enableControls();
    // Each view is reopened on its own. A view that is not found is skipped, and a DataError on
    // one is shown while the others still reopen.
    for (const char* name : {"tblprofildat", "Tblprofil", "Tblprofineve"}) {
        if (View* v = ctx.dm.findView(QString::fromLatin1(name))) {
            try {
                v->close();
                v->open();
            } catch (const DataError& e) {
                ctx.messages.error(e.text());
            }
        }
    }
    return result;
}

} // namespace dv
