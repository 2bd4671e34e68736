/*
 * Builds the in-memory rows for the module and set prints from the shared data-module views. Both
 * functions open the views they need on demand, then `snapshot` copies the chosen fields of every
 * row into a MemoryRowSource. `moduleRows` drops the module-row view's master link for a full
 * print and restores it on the normal path and on the throwing path. `setRows` instead writes the
 * set code into the current `Tbltarol` entry and lets the linked set view follow it.
 */
#include "masterdata/masterprint.h"

#include "data/datamodule.h"
#include "masterdata/maintenance.h"
#include "data/engine/view.h"

namespace dv {

namespace {

// Returns the named view of `dm`, opening it first if it is closed, so callers can read from it at
// once.
View& opened(DataModule& dm, const QString& name)
{
    View& v = dm.view(name);
    if (!v.isOpen())
        v.open();
    return v;
}

// Copies the listed fields of every row; `as` renames a field in the row source.
std::unique_ptr<MemoryRowSource> snapshot(View& v, const QStringList& fields, const QStringList& as)
{
    // The row source's column names come from `as`, so `as` needs one entry per entry of `fields`.
    auto rows = std::make_unique<MemoryRowSource>(as);
    QList<int> idx;
    for (const QString& f : fields)
        idx.append(v.fieldIndex(f));
    const int n = v.recordCount();
    for (int r = 0; r < n; ++r) {
        QVariantList values;
        for (int i : idx)
            values.append(i >= 0 ? v.valueAt(r, i) : QVariant());
        rows->addRow(values);
    }
    return rows;
}

} // namespace

std::unique_ptr<MemoryRowSource> MasterPrint::moduleRows(DataModule& dm, bool selection, int language)
{
    opened(dm, QStringLiteral("Tbltarol"));
    View& rows = opened(dm, QStringLiteral("Tblmodulkarb"));
    rows.checkBrowseMode();
    if (!selection)
        rows.dropMasterLink();
    const QStringList fields{QStringLiteral("Modulkod"), QStringLiteral("Mnev"), QStringLiteral("BSNR"),
                             QStringLiteral("TSBSNR"), Maintenance::partNameField(language),
                             QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("szin"),
                             QStringLiteral("nyitas"), QStringLiteral("Mennyiseg")};
    QStringList as = fields;
    // Entry 4 is the language-dependent part-name column. It is renamed `Nev` so the report's
    // detail field finds it whatever the language.
    as[4] = QStringLiteral("Nev");
    std::unique_ptr<MemoryRowSource> out;
    // If copying throws, the link is restored before the exception goes on, so the view is never
    // left unlinked.
    try {
        out = snapshot(rows, fields, as);
    } catch (...) {
        rows.restoreMasterLink();
        throw;
    }
    rows.restoreMasterLink();
    return out;
}

std::unique_ptr<MemoryRowSource> MasterPrint::setRows(DataModule& dm, int setCode)
{
    View& tarolo = opened(dm, QStringLiteral("Tbltarol"));
    View& sets = opened(dm, QStringLiteral("Tblgarnitur"));
    // Edit is entered only when the view is not already editing. The set code stays unposted in
    // `Vezkod`.
    if (!tarolo.isEditing())
        tarolo.edit();
    tarolo.field(QStringLiteral("Vezkod")).setAsInteger(setCode);
    // With the filter off and the link restored, `sets` holds the rows that follow the current
    // entry.
    sets.setFiltered(false);
    sets.restoreMasterLink();
    return snapshot(sets,
                    {QStringLiteral("Garkod"), QStringLiteral("Modulkod"), QStringLiteral("nev"),
                     QStringLiteral("Meretkod"), QStringLiteral("Darab")},
                    {QStringLiteral("Garkod"), QStringLiteral("Modulkod"), QStringLiteral("nev"),
                     QStringLiteral("Meretkod"), QStringLiteral("Darab")});
}

} // namespace dv
