/*
 * Fills the maintenance dialog's hook members with lambdas. Each call builds a fresh
 * MasterDataImport with the system decimal point, reporting to one ProgressWindow shared by all
 * hooks. The button that started a spreadsheet action is looked up by object name and disabled
 * while it runs. After each import or update, the affected views are refreshed if they are open.
 */
#include "masterdata/masterdatahooks.h"

#include "common/appcontext.h"
#include "common/progresswindow.h"
#include "masterdata/masterdataimport.h"
#include "masterdata/foreignpartswindow.h"
#include "masterdata/maintenancedialog.h"
#include "data/engine/view.h"

#include <QLocale>
#include <QPushButton>

namespace dv {

namespace {

// A closed view is left closed.
void refreshIfOpen(View& v)
{
    if (v.isOpen())
        v.refresh();
}

// Disables the button while `fn` runs; `once` keeps it disabled for the rest of the run.
void whileDisabled(MaintenanceDialog& dialog, const char* button, bool once, const std::function<void()>& fn)
{
    // If no button has this object name, fn still runs, with nothing to disable.
    QPushButton* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    if (b)
        b->setEnabled(false);
    fn();
    if (b && !once)
        b->setEnabled(true);
}

// The set and module-row views follow the current entry; an import replaces their tables unlinked.
void unlinked(AppContext& ctx, const char* viewName, const std::function<void()>& fn)
{
    // The view is unlinked from its master while fn replaces its table; afterwards the link is
    // restored and the view refreshed.
    View& v = ctx.dm.view(QString::fromLatin1(viewName));
    v.dropMasterLink();
    fn();
    v.restoreMasterLink();
    refreshIfOpen(v);
}

} // namespace

void MasterDataHooks::install(MaintenanceDialog& dialog, AppContext& ctx)
{
    // the imports and exports show their progress over the dialog
    auto shown = std::make_shared<ProgressWindow>(&dialog);
    // The shared pointer keeps the one progress window alive as long as any copy of this lambda
    // exists. ctx is captured by reference and must outlive the dialog's hooks.
    auto tool = [&ctx, shown] {
        // QLocale::decimalPoint returns a string; only its first character is used as the
        // separator.
        MasterDataImport t(ctx.engine, ctx.messages, ctx.paths, QLocale::system().decimalPoint().at(0));
        t.setProgress(shown->hooks());
        return t;
    };
    // The parts view is looked up again at each call, not once at install.
    auto parts = [&ctx]() -> View& { return ctx.dm.view(QStringLiteral("Tblarlista")); };
    dialog.exportExcel = [&dialog, tool] { whileDisabled(dialog, "BtnExportExcel", false, [&] { tool().exportExcel(); }); };
    dialog.importExcel = [&dialog, tool] { whileDisabled(dialog, "BtnImportExcel", false, [&] { tool().importExcel(); }); };
    dialog.exportCsv = [&dialog, tool, parts] {
        whileDisabled(dialog, "BtnExportCsv", false, [&] { tool().exportCsv(parts()); });
    };
    dialog.refreshPrices = [&dialog, tool, parts] {
        // With once set, the price and weight buttons stay disabled after their run for as long as
        // the dialog lasts.
        whileDisabled(dialog, "BtnArFrissit", true, [&] {
            tool().updatePrices(dialog.groupsWithPrices());
            refreshIfOpen(parts());
        });
    };
    dialog.refreshWeights = [&dialog, tool, parts] {
        whileDisabled(dialog, "BtnSulyFrissit", true, [&] {
            tool().updateWeights(parts());
            refreshIfOpen(parts());
        });
    };
    // The tab name picks the table to replace or merge; any other name does nothing.
    dialog.importRequested = [&ctx, tool](const QString& tab) {
        if (tab == QLatin1String("tipus")) {
            tool().replaceTypes();
            refreshIfOpen(ctx.dm.view(QStringLiteral("tbltipus")));
        } else if (tab == QLatin1String("garnitura")) {
            unlinked(ctx, "Tblgarnitur", [&] { tool().replaceSets(); });
        } else if (tab == QLatin1String("modul")) {
            unlinked(ctx, "Tblmodulkarb", [&] { tool().replaceModuleRows(); });
        } else if (tab == QLatin1String("modulnev")) {
            tool().mergeModuleNames();
            refreshIfOpen(ctx.dm.view(QStringLiteral("Tblmodulnev")));
        }
    };
    // The foreign-parts window is modal; the parts view is refreshed after it closes.
    dialog.openForeignParts = [&dialog, &ctx] {
        ForeignPartsWindow window(ctx, &dialog);
        window.exec();
        refreshIfOpen(ctx.dm.view(QStringLiteral("Tblarlista")));
    };
}

} // namespace dv
