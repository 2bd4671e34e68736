/*
 * Runs the summary dialog over two data views, the partial list and the order list, which the
 * constructor opens and which are refreshed around each operation. prepareForEntry explodes an
 * entry into the partial list while a WorkingLock records which window that list holds, and sets
 * the marks that activate reads on every show to convert the partial list's profile once. Data
 * work goes through run, which reports DataError and std::exception texts, stays silent on Abort
 * and then hides the progress panel. Totals go to status panels 1–2 for the partial list and 4–5
 * for the order, after positions that cannot be priced have been removed.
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

namespace dv {

using namespace summaryui;

// Both views are references into the data module, looked up by table name, so every change made
// through them is seen by other users of the same data module.
SummaryWindow::SummaryWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_partial(ctx.dm.view(QStringLiteral("Tblreszossz"))),
      m_order(ctx.dm.view(QStringLiteral("tblkigyujt"))), m_ops(ctx.engine)
{
    setObjectName(QStringLiteral("Frmkigyujt"));
    setWindowTitle(QStringLiteral("Alkatrész kigyűjtés"));
    // Settings are read afresh on each call rather than cached, so a change made through the basic
    // settings hook is seen by the next refresh or totals computation.
    m_settings = [this] { return SummarySettings::read(m_ctx.settings); };
    runPicker = [](PartPicker& picker) { return picker.exec(); };
    // The views are opened before the grids, models and layouts are built on top of them.
    for (View* v : {&m_partial, &m_order})
        if (!v->isOpen()) v->open();

    auto* bar = new QMenuBar(this);
    buildMenu(bar);

    // A hidden overlay that is shown over one grid during long operations; showProgress positions
    // it and run hides it again.
    m_progressPanel = new QFrame(this);
    m_progressPanel->setObjectName(QStringLiteral("PanelProgress"));
    m_progressPanel->setFrameShape(QFrame::Panel);
    m_progressPanel->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(m_progressPanel);
    m_progressCaption = new QLabel(m_progressPanel);
    m_progressCaption->setObjectName(QStringLiteral("LProgress"));
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    pl->addWidget(m_progressCaption);
    pl->addWidget(m_progress);
    m_progressPanel->hide();

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StbKigyujt"));
    m_status->setSizeGripEnabled(false);
    // Panel index 0 carries the caption, 1 and 2 get the partial totals, and 4 and 5 get the order
    // totals; only the last panel stretches.
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(m_status);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setMinimumWidth(i == 0 ? 100 : 130);
        m_status->addWidget(m_panels[i], i == 5 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral("Garnitur preis:"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(buildUpper(), 1);
    layout->addWidget(buildLower(), 1);
    layout->addWidget(m_status);
    resize(900, 680);

    // Layouts can only be applied once buildUpper and buildLower have created the grids and
    // models.
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    loadLayout(m_grido, m_modelo, kLowerLayout);
}

// ---- entry points ------------------------------------------------------------------------------

void SummaryWindow::prepareForEntry(const SpecifiedEntry& entry, const EntryState* state)
{
    // The handle flags are read before the explosion because they decide which handle parts the
    // explosion input contains.
    const SummarySettings s = m_settings();
    m_description = WindowDescription::fromEntry(entry, state);
    run([&] {
        // the working tables are this program's while it explodes; the lock keeps which window's parts
        // the partial summary now holds, so another program's Zbir does not take them for its own
        WorkingLock lock(m_ctx.engine.locationFolder(QStringLiteral("data")));
        const QString previous = lock.explodedWindow();
        // The key is recorded before exploding; if the explosion throws, the previous owner is put
        // back and the exception is rethrown so that run reports it.
        lock.setExplodedWindow(m_description->logLine(false, {}).workingKey());
        try {
            ExplosionStore(m_ctx.engine)
                .explode(ExplosionInput::fromEntry(entry, s.handles, s.hoppeHandles), &m_ctx.messages);
        } catch (...) {
            lock.setExplodedWindow(previous);
            throw;
        }
    });
    // These marks are set after run returns, whatever the explosion's outcome. activate clears
    // m_conversionDue once it has converted, and m_converted stays false until a conversion
    // happens.
    m_descriptionAvailable = true;
    m_conversionDue = true;
    m_logDue = true;
    m_converted = false;
    m_convertedProfile.clear();
}

int SummaryWindow::showForEntry(const SpecifiedEntry& entry, const EntryState* state)
{
    prepareForEntry(entry, state);
    return exec();
}

void SummaryWindow::explosionStopped()
{
    // The partial list is emptied inside run, so a failure is reported, but the marks are still
    // cleared and the views reloaded afterwards.
    run([this] { ExplosionStore(m_ctx.engine).emptyPartial(); });
    clearFreshWindowMarks();
    m_converted = false;
    m_convertedProfile.clear();
    reloadViews();
}

void SummaryWindow::prepareForParts()
{
    // m_description and m_convertedProfile are left untouched, but convertedProfile() returns
    // empty because m_converted is false.
    m_conversionDue = false;
    m_logDue = false;
    m_converted = false;
}

int SummaryWindow::showForParts()
{
    prepareForParts();
    return exec();
}

void SummaryWindow::setDiscountText(const QString& text)
{
    m_lrabat->setText(text);
}

void SummaryWindow::recomputeTotals()
{
    recomputePartialTotals();
    recomputeOrderTotals();
}

void SummaryWindow::clearFreshWindowMarks()
{
    m_descriptionAvailable = false;
    m_conversionDue = false;
    m_logDue = false;
}

bool SummaryWindow::saveMissingLayouts()
{
    bool missing = false;
    // The two current layout files come first, then the two default files. Each one that is
    // missing is written from the grid's present columns, so a missing default file takes the
    // current layout.
    for (auto [grid, model, file] : {std::tuple{m_gridr, m_modelr, kUpperLayout}, std::tuple{m_grido, m_modelo, kLowerLayout},
                                     std::tuple{m_grido, m_modelo, kLowerDefault}, std::tuple{m_gridr, m_modelr, kUpperDefault}}) {
        if (QFile::exists(layoutPath(file))) continue;
        missing = true;
        saveLayout(grid, model, file);
    }
    return missing;
}

bool SummaryWindow::loadLayouts()
{
    bool loaded = true;
    // `loaded` turns false as soon as either file yields no columns, but both grids still get a
    // layout. For example, if the upper file is unreadable and the lower one is fine, the result
    // is false, the upper grid gets the designed layout and the lower grid gets its file.
    for (auto [grid, model, file] : {std::tuple{m_gridr, m_modelr, kUpperLayout}, std::tuple{m_grido, m_modelo, kLowerLayout}}) {
        const QList<GridColumn> columns = GridLayout::load(layoutPath(file), knownColumns());
        loaded = loaded && !columns.isEmpty();
        applyLayout(grid, model, columns.isEmpty() ? GridLayout::designed() : columns);
    }
    return loaded;
}

void SummaryWindow::saveLayouts()
{
    saveLayout(m_gridr, m_modelr, kUpperLayout);
    saveLayout(m_grido, m_modelo, kLowerLayout);
}

void SummaryWindow::setLocalCurrencyFormat(const QString& mask)
{
    m_modelr->setLocalCurrencyFormat(mask);
    m_modelo->setLocalCurrencyFormat(mask);
}

void SummaryWindow::setProfileName(const QString& name)
{
    m_eprofil->setText(name);
}

void SummaryWindow::exchangeWood()
{
    // Uses the profile currently chosen in the operations object, not one recorded at explosion
    // time.
    if (m_description)
        m_ops.replaceWood(m_ops.profile(), m_description->material, m_description->direction, m_description->type);
}

OrderExportProgress SummaryWindow::progressPanel(bool lower)
{
    OrderExportProgress p;
    // `lower` picks which grid the panel covers. `set` pumps events without user input so the bar
    // repaints while clicks and keys wait.
    p.show = [this, lower](const QString& caption) { showProgress(lower ? m_grido : m_gridr, caption); };
    p.set = [this](int percent) {
        m_progress->setValue(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.hide = [this] { hideProgress(); };
    return p;
}

// ---- behaviour ---------------------------------------------------------------------------------

void SummaryWindow::run(const std::function<void()>& operation)
{
    // Only Abort, DataError and std::exception are caught; an exception of any other type passes
    // out of run before hideProgress is reached.
    try {
        operation();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromLocal8Bit(e.what()));
    }
    // Runs after both success and reported failure, so a panel shown inside the operation is
    // closed either way.
    hideProgress();
}

void SummaryWindow::reloadViews()
{
    // A view that is being edited is skipped so refresh does not discard the pending row.
    for (View* v : {&m_partial, &m_order}) {
        if (!v->isOpen()) v->open();
        if (v->isEditing()) continue;
        v->refresh();
    }
}

void SummaryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activate runs on every show, not just the first, so each exec sees fresh tables and
    // settings.
    activate();
}

void SummaryWindow::activate()
{
    reloadViews();
    // the totals are shown once, at the end, after a conversion may have changed the partial list
    refreshButtons(true, false);
    run([this] {
        SummarySettings s = m_settings();
        // The stock table supplies the material only when no window is described.
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        if (!tarolo.isOpen()) tarolo.open();
        const int profile = m_ops.profile();
        const int material =
            m_description ? m_description->material : tarolo.value(QStringLiteral("Vezkod")).toInt() / 1000;
        // When the operations object says this profile and material rule out automatic conversion,
        // the flag is switched off in the store as well as in the local copy, so later refreshes
        // see it off too.
        if (s.autoConversion && SummaryOperations::clearsAutoConversion(profile, material)) {
            SummarySettings::clearAutoConversion(m_ctx.settings);
            s.autoConversion = false;
        }
        if (s.autoConversion) {
            // The profile's display name is found by its number in Sorsz and read from Nev.
            const QString name = m_ctx.dm.view(QStringLiteral("Tblprofineve"))
                                     .lookupValue(QStringLiteral("Sorsz"), profile, QStringLiteral("Nev"))
                                     .toString();
            // Converts only once per explosion (m_conversionDue) and only when a profile is
            // chosen; profile 0 leaves the list unconverted.
            if (m_conversionDue && profile != 0) {
                m_ops.convertPartialProfile();
                // the log line and the print name the profile converted to, as after "Promena profila"
                m_converted = true;
                m_convertedProfile = name;
                if (m_description)
                    m_ops.replaceWood(profile, material, m_description->direction, m_description->type);
            }
            // The list is refreshed and moved to its first row even when no conversion ran this
            // time.
            m_partial.refresh();
            m_partial.first();
            m_eprofil->setText(name);
            const int type = m_description ? m_description->type : 0;
            // For example, type 25 or material 2 hides the profile field, while type 30 with
            // material 1 shows it. Without a description the type counts as 0.
            const bool hidden = (type >= 23 && type <= 27) || (type >= 60 && type <= 65) || material >= 2;
            m_eprofil->setVisible(!hidden);
            m_conversionDue = false;
        } else {
            m_eprofil->hide();
        }
    });
    // A second reload picks up the rows that conversion and wood replacement changed before the
    // totals are counted.
    reloadViews();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void SummaryWindow::refreshButtons(bool moveFocus, bool totals)
{
    // If reading the flags fails inside run, both stay false and both profile buttons end up
    // disabled.
    bool kr = false, konv = false;
    run([&] {
        kr = m_ops.flag(QStringLiteral("KR"));
        konv = m_ops.flag(QStringLiteral("Konv"));
    });
    m_profilr->setEnabled(kr);
    m_profilo->setEnabled(konv);
    // A list that is not open counts as empty.
    const bool partialEmpty = !m_partial.isOpen() || m_partial.isEmpty();
    for (QPushButton* b : {m_pogledatir, m_stampatir, m_briser, m_promenar, m_zbir})
        b->setEnabled(!partialEmpty);
    if (partialEmpty) {
        m_profilr->setEnabled(false);
        m_panels[1]->clear();
        m_panels[2]->clear();
        if (moveFocus) m_nazad->setFocus();
    } else {
        // The `totals` argument is passed on, so a caller can refresh buttons while only removing
        // unpriceable positions.
        recomputePartialTotals(totals);
        if (moveFocus) m_zbir->setFocus();
    }
    const bool orderEmpty = !m_order.isOpen() || m_order.isEmpty();
    for (QPushButton* b : {m_briseo, m_promenao, m_brisesveo})
        b->setEnabled(!orderEmpty);
    if (orderEmpty) m_profilo->setEnabled(false);
    // Automatic conversion disables both manual profile buttons whatever the flags or list
    // contents say.
    if (m_settings().autoConversion) {
        m_profilr->setEnabled(false);
        m_profilo->setEnabled(false);
    }
    recomputeOrderTotals(totals);
}

QString SummaryWindow::totalText(double sum) const
{
    return TotalsText::format(sum, decimalSeparator());
}

void SummaryWindow::recomputePartialTotals(bool totals)
{
    recomputeListTotals(m_partial, SummaryList::Partial, m_panels[1], m_panels[2], totals);
}

void SummaryWindow::recomputeOrderTotals(bool totals)
{
    recomputeListTotals(m_order, SummaryList::Order, m_panels[4], m_panels[5], totals);
}

void SummaryWindow::recomputeListTotals(View& view, SummaryList list, QLabel* euro, QLabel* dinar, bool totals)
{
    // Nothing is removed or refreshed while a row is being edited, which keeps the pending row
    // intact.
    if (view.isEditing()) return;
    run([&] {
        // The view is refreshed only when at least one position was actually removed.
        const auto removeMissing = [&] {
            if (SummaryPricing::removeMissing(m_ctx.engine, list, m_ctx.messages) > 0)
                view.refresh();
        };
        if (!totals) {
            removeMissing();
            return;
        }
        if (!m_settings().totalsShown()) {
            removeMissing();
            euro->clear();
            dinar->clear();
            return;
        }
        // Pricing finds the positions that cannot be priced: the removal (which tells the user of each
        // one) reads the list again only when there are some.
        QList<PricedPosition> priced = SummaryPricing::positions(m_ctx.engine, list);
        if (std::any_of(priced.cbegin(), priced.cend(), [](const PricedPosition& p) { return p.missing; })) {
            removeMissing();
            // Pricing is repeated after the removal so the totals leave out the positions just
            // deleted.
            priced = SummaryPricing::positions(m_ctx.engine, list);
        }
        // an empty partial list shows no totals; the order shows its zero
        if (list == SummaryList::Partial && view.isEmpty()) {
            euro->clear();
            dinar->clear();
            return;
        }
        // `ar` is shown with the euro sign and `ar2` with the dinar suffix.
        const ListTotals t = SummaryPricing::totals(priced);
        euro->setText(QStringLiteral(" Pr: ") + totalText(t.ar) + QStringLiteral(" €"));
        dinar->setText(QStringLiteral(" Pr: ") + totalText(t.ar2) + QStringLiteral(" Din"));
    });
}

void SummaryWindow::showProgress(QTableView* over, const QString& caption)
{
    m_progressCaption->setText(caption);
    m_progress->setValue(0);
    const QRect r = over->geometry();
    const QPoint at = over->parentWidget()->mapTo(this, r.topLeft());
    // The grid's geometry is in its parent's coordinates, hence mapTo. For a 800×300 grid at
    // (10,40) the panel sits at (210,140), 400 wide and 70 high.
    m_progressPanel->setGeometry(at.x() + r.width() / 4, at.y() + r.height() / 3, r.width() / 2, 70);
    m_progressPanel->show();
    m_progressPanel->raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SummaryWindow::hideProgress()
{
    m_progressPanel->hide();
}

bool SummaryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A key typed in the upper grid while Zbir is disabled re-evaluates the buttons, so a row just
    // entered into an empty list enables them.
    if (watched == m_gridr && event->type() == QEvent::KeyRelease && !m_zbir->isEnabled())
        refreshButtons(false);
    // Losing focus saves a grid's layout, so column moves and resizes survive without an explicit
    // save.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_gridr)
            saveLayout(m_gridr, m_modelr, kUpperLayout);
        else if (watched == m_grido)
            saveLayout(m_grido, m_modelo, kLowerLayout);
    }
    return QDialog::eventFilter(watched, event);
}

void SummaryWindow::done(int result)
{
    // Pending edits are posted through run, so a rejected post is reported but does not stop the
    // dialog from closing. The layouts are then saved and the dialog finished.
    for (View* v : {&m_partial, &m_order})
        if (v->isEditing()) run([v] { v->post(); });
    saveLayout(m_gridr, m_modelr, kUpperLayout);
    saveLayout(m_grido, m_modelo, kLowerLayout);
    QDialog::done(result);
}

} // namespace dv
