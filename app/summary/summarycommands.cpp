/*
 * The summary window's commands as SummaryWindow methods. Each wraps its data work in `run`, then
 * reloads the views and refreshes the buttons so the grids show the new state. `zbir` takes the
 * working lock on the data folder and stops when SummaryOperations::foreignWindowRefusal returns a
 * message. `pick` opens the part picker over an inserted or edited row. The clearing, profile,
 * carton and rounding commands hand their work to `m_ops`. `restoreLayouts` rewrites the stored
 * grid layouts from the default files.
 */
#include "summary/summarywindow.h"

#include "common/appcontext.h"
#include "common/settingsstore.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "data/messages.h"
#include "entry/explosionstore.h"
#include "entry/specifiedentry.h"
#include "masterdata/partpicker.h"
#include "summary/summarygridmodel.h"
#include "summary/summarypricing.h"
#include "summary/summarywindowparts.h"
#include "summary/totalstext.h"
#include "data/workinglock.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

// The commands of the summary window: "&Zbir", picking parts, deleting and clearing, profile
// change, carton split, rounding up, restoring the layouts.

namespace dv {

using namespace summaryui;

void SummaryWindow::zbir()
{
    m_partial.checkBrowseMode();
    m_descriptionAvailable = false;
    showProgress(m_gridr, QStringLiteral("Összesítés folyamatban"));
    m_zbir->setEnabled(false);
    std::optional<LogLine> line;
    // Built before the lock is taken, from the pending conversion state, and only when a log is
    // due and a description exists; otherwise zbir gets no line.
    if (m_logDue && m_description) line = m_description->logLine(m_converted, m_convertedProfile);
    bool done = false;
    run([&] {
        WorkingLock lock(m_ctx.engine.locationFolder(QStringLiteral("data")));
        if (m_description) {
            const QString refused =
                SummaryOperations::foreignWindowRefusal(lock.explodedWindow(), m_description->logLine(false, {}));
            // A refusal is shown and ends the lambda, so done stays false and the log and
            // conversion flags wait for the next try.
            if (!refused.isEmpty()) {
                m_ctx.messages.error(refused);
                return;
            }
        }
        m_ops.zbir(line, [this](int percent) { m_progress->setValue(percent); });
        // Reached only when m_ops.zbir returns, so otherwise the lock keeps its window mark.
        lock.setExplodedWindow(QString());
        done = true;
    });
    // The button, progress, views and layouts are restored whether or not the summary ran.
    m_zbir->setEnabled(true);
    hideProgress();
    if (done) {
        m_logDue = false;
        m_converted = false;
    }
    reloadViews();
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    loadLayout(m_grido, m_modelo, kLowerLayout);
    refreshButtons(false);
    m_order.first();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void SummaryWindow::pick(View& view, int mode, bool add, QTableView* grid)
{
    run([&] {
        // The article-number field is spelled differently in the partial and the order views.
        const QString articleField =
            mode == PartPicker::Partial ? QStringLiteral("rendelesszam") : QStringLiteral("Rendelesszam");
        // Adding starts the picker with no part; changing starts it on the current row's BSNR and
        // article. With an empty view there is nothing to change, so the lambda returns.
        const QString bsnr =
            add || view.isEmpty() ? QString() : view.value(QStringLiteral("BSNR")).toString();
        const QString artikel = add || view.isEmpty() ? QString() : view.value(articleField).toString();
        if (add)
            view.insert();
        else if (view.isEmpty())
            return;
        else
            view.edit();
        PartPicker picker(m_ctx, this);
        picker.setMode(mode, bsnr, artikel);
        runPicker(picker);
        // A row the picker left in editing is cancelled, so nothing unstored remains.
        if (view.isEditing()) view.cancel();
    });
    // A separate run, so the price list's index fields are cleared even when the picking failed.
    run([this] { m_ctx.dm.view(QStringLiteral("Tblarlista")).setIndexFieldNames({}); });
    reloadViews();
    refreshButtons(false);
    grid->setFocus();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void SummaryWindow::deleteRow(View& view, bool order)
{
    run([&] {
        if (view.isEmpty()) return;
        view.deleteRecord();
        // Only a deletion from the order summary is passed on to m_ops.
        if (order) m_ops.orderRowDeleted();
    });
    reloadViews();
    refreshButtons(false);
}

void SummaryWindow::clearPartial()
{
    // Declining skips the clearing, but the views and the layout are still reloaded.
    if (m_ctx.messages.askYesNo(QStringLiteral("Biztos törölni akarja?")))
        run([this] { m_ops.clearPartial(); });
    reloadViews();
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    refreshButtons(false);
}

void SummaryWindow::clearOrder()
{
    const bool yes = m_ctx.messages.askYesNo(QStringLiteral("Sigurno brisati?"));
    // Declining does not leave the order untouched: it marks the order convertible instead.
    run([&] {
        if (yes)
            m_ops.clearOrder();
        else
            m_ops.markOrderConvertible();
    });
    reloadViews();
    refreshButtons(false);
}

void SummaryWindow::changeProfile(int tag)
{
    if (!convertProfile) return;
    // Material 0 is passed when there is no description.
    const int material = m_description ? m_description->material : 0;
    std::optional<QString> chosen;
    run([&] { chosen = convertProfile(tag, material); });
    reloadViews();
    refreshButtons(false);
    if (chosen) {
        // Tag 1, the partial grid, only records the conversion for the next zbir log line; tag 2
        // renames the profile in the log at once.
        if (tag == 1) {
            m_converted = true;
            m_convertedProfile = *chosen;
        } else {
            run([&] { m_ops.renameLogProfile(*chosen); });
        }
    }
    (tag == 2 ? m_grido : m_gridr)->setFocus();
    recomputePartialTotals();
}

void SummaryWindow::cartonSplit()
{
    // The carton split changes the rows, so the description mark is cleared as in zbir.
    m_descriptionAvailable = false;
    showProgress(m_grido, QStringLiteral("B0/B1 átalakítás folyamatban"));
    run([this] { m_ops.cartonSplit([this](int p) { m_progress->setValue(p); }); });
    reloadViews();
    refreshButtons(false);
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    m_partial.first();
    m_order.first();
}

void SummaryWindow::roundUp()
{
    showProgress(m_grido, QStringLiteral("Kiegészítés folyamatban"));
    // Unlike the carton split, rounding up leaves the layouts and cursors where they were.
    run([this] { m_ops.roundUpToCartons(); });
    reloadViews();
    refreshButtons(false);
}

void SummaryWindow::restoreLayouts()
{
    // Any failure is ignored.
    try {
        // Resets `penz` to 0 and writes back the current language, or 3 when it can't be read. A
        // failed write skips only the rest of this block.
        m_ctx.settings.writeInteger(QStringLiteral("penz"), 0);
        int language = 3;
        try {
            language = m_ctx.settings.readInteger(QStringLiteral("nyelv"));
        } catch (...) {
        }
        m_ctx.settings.writeInteger(QStringLiteral("nyelv"), language);
    } catch (...) {
    }
    if (restoreNames) run(restoreNames);
    // the default layouts with the order number `BSNR` and the Serbian names, as the lookups have them
    m_cartonNumbers = false;
    m_language = 3;
    // Each grid takes its default layout file when it yields any columns, otherwise the designed
    // layout; the result then overwrites the grid's stored layout.
    const QList<GridColumn> designed = GridLayout::designed();
    for (auto [grid, model, from, to] : {std::tuple{m_gridr, m_modelr, kUpperDefault, kUpperLayout},
                                         std::tuple{m_grido, m_modelo, kLowerDefault, kLowerLayout}}) {
        QList<GridColumn> columns = GridLayout::load(layoutPath(from), knownColumns());
        if (columns.isEmpty()) columns = designed;
        applyLayout(grid, model, columns);
        GridLayout::save(layoutPath(to), columns);
    }
}

} // namespace dv
