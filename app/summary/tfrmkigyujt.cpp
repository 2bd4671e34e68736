/*
 * Builds and drives the summary dialog: an upper grid over the partial list and a lower grid over
 * the order, each with navigator and edit buttons, a menu whose items call the public hooks, and a
 * status bar whose panels 1–2 and 4–5 hold the two lists' totals. Grid rows and view cursors
 * follow each other through bindCursor. Column order, widths and captions are loaded from and
 * saved to layout files in the program folder. prepareForEntry explodes an entry under a
 * WorkingLock and sets the marks that activate (run on every show) and zbir consume: activate
 * converts the partial profile once, and zbir passes a log line once. Each data step runs inside
 * run, which reports DataError and std::exception texts, ignores Abort and hides the progress
 * panel; commands then reload the views, refresh the buttons and recompute totals.
 */
#include "tfrmkigyujt.h"

#include "appcontext.h"
#include "datamodule.h"
#include "displayformat.h"
#include "explosionstore.h"
#include "messages.h"
#include "settingsstore.h"
#include "specifiedentry.h"
#include "summarygridmodel.h"
#include "summarypricing.h"
#include "tfrmkeres.h"
#include "totalstext.h"
#include "view.h"
#include "viewmodel.h"
#include "workinglock.h"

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

namespace {

// The two current layout files, one per grid, and the two default files that restoreLayouts copies
// from.
const QString kUpperLayout = QStringLiteral("Sracsr.txt");
const QString kLowerLayout = QStringLiteral("Sracso.txt");
const QString kUpperDefault = QStringLiteral("Sdracsr.txt");
const QString kLowerDefault = QStringLiteral("Sdracso.txt");

// Four buttons move the view's cursor and hand focus back to the grid. NoFocus keeps the grid
// focused while the buttons are clicked. The lambdas capture `view` by reference, so the view has
// to outlive the navigator widget.
QWidget* navigator(const QString& name, View& view, QTableView* grid, QWidget* parent)
{
    auto* nav = new QWidget(parent);
    nav->setObjectName(name);
    auto* l = new QHBoxLayout(nav);
    l->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, std::function<void()>>> moves{
        {QStringLiteral("|<"), [&view] { view.first(); }},
        {QStringLiteral("<"), [&view] { view.prior(); }},
        {QStringLiteral(">"), [&view] { view.next(); }},
        {QStringLiteral(">|"), [&view] { view.last(); }}};
    for (const auto& [caption, move] : moves) {
        auto* b = new QPushButton(caption, nav);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(36);
        // `move` is copied into the slot because `moves` is destroyed when navigator returns.
        QObject::connect(b, &QPushButton::clicked, nav, [move, grid] {
            move();
            grid->setFocus();
        });
        l->addWidget(b);
    }
    return nav;
}

// Keeps a grid's current row on the view's cursor and the cursor on the grid's row.
void bindCursor(View& view, QTableView* grid, ViewModel* model)
{
    // recNo counts from 1 and grid rows from 0, so record 3 selects row 2. The current column is
    // kept, or column 0 when there is no current index.
    QObject::connect(&view, &View::currentChanged, grid, [&view, grid, model] {
        const int rec = view.isOpen() ? view.recNo() : 0;
        if (rec > 0 && grid->currentIndex().row() != rec - 1)
            grid->setCurrentIndex(model->index(rec - 1, qMax(0, grid->currentIndex().column())));
    });
    // Both directions act only when row and record differ, which stops the two connections from
    // echoing each other. The record is not moved while a row is being edited.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&view](const QModelIndex& now) {
                         if (now.isValid() && view.isOpen() && view.recNo() != now.row() + 1 &&
                             !view.isEditing())
                             view.setRecNo(now.row() + 1);
                     });
}

// Matches any of the three language name fields, ignoring case.
bool isNameField(const QString& field)
{
    for (const char* n : {"megnevezes", "nemet", "szerb"})
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Any index other than 0 or 1 falls to the last field, so 2 and 3 both give "szerb".
QString nameFieldOf(int language)
{
    switch (language) {
    case 0: return QStringLiteral("Megnevezes");
    case 1: return QStringLiteral("nemet");
    default: return QStringLiteral("szerb");
    }
}

// The columns a stored layout may name: the designed ones and the name field of every language.
QList<GridColumn> knownColumns()
{
    // Index 3 reaches the default branch of nameFieldOf. The added entries carry width 0 and an
    // empty title.
    QList<GridColumn> known = GridLayout::designed();
    for (int language : {0, 1, 3})
        known.append({nameFieldOf(language), 0, QString()});
    return known;
}

} // namespace

// Both views are references into the data module, looked up by table name, so changes made through
// them are seen by other users of the same data module.
TFrmkigyujt::TFrmkigyujt(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_partial(ctx.dm.view(QStringLiteral("Tblreszossz"))),
      m_order(ctx.dm.view(QStringLiteral("tblkigyujt"))), m_ops(ctx.engine)
{
    setObjectName(QStringLiteral("Frmkigyujt"));
    setWindowTitle(QStringLiteral("Alkatrész kigyűjtés"));
    // Settings are read afresh on each call, so a change made through the basic settings hook
    // applies at the next refresh.
    m_settings = [this] { return SummarySettings::read(m_ctx.settings); };
    runPicker = [](TFrmkeres& picker) { return picker.exec(); };
    // The views are opened before buildUpper and buildLower bind models and layouts to them.
    for (View* v : {&m_partial, &m_order})
        if (!v->isOpen()) v->open();

    auto* bar = new QMenuBar(this);
    buildMenu(bar);

    // A hidden overlay shown over one grid during long operations; showProgress positions it and
    // run or the command hides it.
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

    // Layouts are applied only after both grids and models exist.
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    loadLayout(m_grido, m_modelo, kLowerLayout);
}

QPushButton* TFrmkigyujt::button(const QString& name, const QString& caption, const QString& hint, int tag)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // The tag is kept as a dynamic property of the button.
    b->setProperty("tag", tag);
    return b;
}

QWidget* TFrmkigyujt::buildUpper()
{
    auto* w = new QWidget(this);
    m_gridr = new QTableView(w);
    m_gridr->setObjectName(QStringLiteral("DBGridr"));
    // All three language name columns are read-only, whichever one the layout shows, and so is
    // `pe` in this grid.
    m_modelr = new SummaryGridModel(&m_partial, {}, this);
    for (const char* name : {"Megnevezes", "nemet", "szerb"})
        m_modelr->setColumnReadOnly(QLatin1String(name), true);
    m_modelr->setColumnReadOnly(QStringLiteral("pe"), true);
    m_gridr->setModel(m_modelr);
    m_gridr->installEventFilter(this);
    connect(m_modelr, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    // Moving a column saves the upper layout at once.
    connect(m_gridr->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { saveLayout(m_gridr, m_modelr, kUpperLayout); });
    m_gridr->horizontalHeader()->setSectionsMovable(true);
    // a row typed into the grid moves to the end once stored, and is priced
    connect(m_modelr, &QAbstractItemModel::dataChanged, this, [this] {
        // Queued, so the recount runs after the model's change has returned rather than inside the
        // dataChanged emission.
        QMetaObject::invokeMethod(
            this, [this] { recomputePartialTotals(); }, Qt::QueuedConnection);
    });

    m_dodajer = button(QStringLiteral("BitBtnDodajer"), QStringLiteral("&Dodaje"), {}, 1);
    m_promenar = button(QStringLiteral("BitBtnPromenar"), QStringLiteral("&Promena"));
    m_briser = button(QStringLiteral("BitBtnBriser"), QStringLiteral("&Brise"));
    auto* edit = new QGroupBox(w);
    auto* el = new QHBoxLayout(edit);
    el->addWidget(navigator(QStringLiteral("DBNavigatorr"), m_partial, m_gridr, edit));
    el->addWidget(m_dodajer);
    el->addWidget(m_promenar);
    el->addWidget(m_briser);

    auto* zbirDelova = new QGroupBox(QStringLiteral("&Zbir-delova"), w);
    zbirDelova->setObjectName(QStringLiteral("GroupBoxr"));
    m_stampatir = button(QStringLiteral("BitBtnStampatir"), QStringLiteral("Stampati"),
                         QStringLiteral("Részösszesítő nyomtatása"), 1);
    m_pogledatir = button(QStringLiteral("BitBtnPogledatir"), QStringLiteral("Pogledati"), {}, 2);
    m_brisesver = button(QStringLiteral("BitBtnBrisesver"), QStringLiteral("Brise"),
                         QStringLiteral("Összesítő teljes törlése"));
    m_profilr = button(QStringLiteral("BitBtnProfilr"), QStringLiteral("Promena profila"),
                       QStringLiteral("Alkatrész cserék más profilra"), 1);
    auto* zl = new QHBoxLayout(zbirDelova);
    for (QPushButton* b : {m_stampatir, m_pogledatir, m_brisesver, m_profilr})
        zl->addWidget(b);

    m_zbir =
        button(QStringLiteral("BitBtnZbir"), QStringLiteral("&Zbir"), QStringLiteral("Alkatrész összesítés"));
    m_nazad = button(QStringLiteral("BitBtnNazad"), QStringLiteral("&Nazad"), QStringLiteral("Új garnitúra"));

    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(zbirDelova);
    row->addStretch(1);
    row->addWidget(m_zbir);
    row->addWidget(m_nazad);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_gridr, 1);
    l->addLayout(row);

    // Binding is set up here, after the grid has its model and therefore its selection model.
    bindCursor(m_partial, m_gridr, m_modelr);
    // `true` inserts a new row through the picker; `false` changes the current row.
    connect(m_dodajer, &QPushButton::clicked, this,
            [this] { pick(m_partial, TFrmkeres::Partial, true, m_gridr); });
    connect(m_promenar, &QPushButton::clicked, this,
            [this] { pick(m_partial, TFrmkeres::Partial, false, m_gridr); });
    connect(m_briser, &QPushButton::clicked, this, [this] { deleteRow(m_partial, false); });
    connect(m_brisesver, &QPushButton::clicked, this, &TFrmkigyujt::clearPartial);
    connect(m_stampatir, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(1);
    });
    connect(m_pogledatir, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(2);
    });
    connect(m_profilr, &QPushButton::clicked, this, [this] { changeProfile(1); });
    connect(m_zbir, &QPushButton::clicked, this, &TFrmkigyujt::zbir);
    // Nazad closes the dialog with the Accepted result.
    connect(m_nazad, &QPushButton::clicked, this, &QDialog::accept);
    return w;
}

QWidget* TFrmkigyujt::buildLower()
{
    auto* w = new QWidget(this);
    m_grido = new QTableView(w);
    m_grido->setObjectName(QStringLiteral("DBGrido"));
    m_modelo = new SummaryGridModel(&m_order, {}, this);
    for (const char* name : {"Megnevezes", "nemet", "szerb"})
        m_modelo->setColumnReadOnly(QLatin1String(name), true);
    // In the order grid it is BSNR, not `pe`, that cannot be typed into.
    m_modelo->setColumnReadOnly(QStringLiteral("BSNR"), true);
    m_grido->setModel(m_modelo);
    m_grido->installEventFilter(this);
    connect(m_modelo, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    connect(m_grido->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { saveLayout(m_grido, m_modelo, kLowerLayout); });
    m_grido->horizontalHeader()->setSectionsMovable(true);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { recomputeOrderTotals(); }, Qt::QueuedConnection);
    });

    m_dodajeo = button(QStringLiteral("BitBtnDodajeo"), QStringLiteral("D&odaje"), {}, 1);
    m_promenao = button(QStringLiteral("BitBtnPromenao"), QStringLiteral("P&romena"));
    m_briseo = button(QStringLiteral("BitBtnBriseo"), QStringLiteral("Br&ise"));
    auto* edit = new QGroupBox(w);
    auto* el = new QHBoxLayout(edit);
    el->addWidget(navigator(QStringLiteral("DBNavigatoro"), m_order, m_grido, edit));
    el->addWidget(m_dodajeo);
    el->addWidget(m_promenao);
    el->addWidget(m_briseo);

    auto* zbirBox = new QGroupBox(QStringLiteral("Zbir"), w);
    zbirBox->setObjectName(QStringLiteral("GroupBoxo"));
    m_profilo = button(QStringLiteral("BitBtnProfilo"), QStringLiteral("Promena profila"),
                       QStringLiteral("Alkatrész cserék más profilra"), 2);
    m_stampatio = button(QStringLiteral("BitBtnStampatio"), QStringLiteral("Stampati"),
                         QStringLiteral("Összesítő nyomtatása"), 3);
    m_pogledatio = button(QStringLiteral("BitBtnPogledatio"), QStringLiteral("Pogledati"), {}, 4);
    m_brisesveo = button(QStringLiteral("BitBtnBrisesveo"), QStringLiteral("Brise"),
                         QStringLiteral("Összesítő teljes törlése"));
    auto* zl = new QHBoxLayout(zbirBox);
    for (QPushButton* b : {m_profilo, m_stampatio, m_pogledatio, m_brisesveo})
        zl->addWidget(b);

    auto* kupac = new QLabel(QStringLiteral("Kupac Rab:"), w);
    m_lrabat = new QLabel(w);
    m_lrabat->setObjectName(QStringLiteral("Lrabat"));
    // The profile field stays hidden until activate finds automatic conversion on.
    m_eprofil = new QLineEdit(w);
    m_eprofil->setObjectName(QStringLiteral("Eprofil"));
    m_eprofil->setReadOnly(true);
    m_eprofil->hide();
    auto* exp = button(QStringLiteral("BitBtnExp"), QStringLiteral("Exp.txt"));

    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(zbirBox);
    row->addStretch(1);
    auto* info = new QHBoxLayout;
    info->addWidget(kupac);
    info->addWidget(m_lrabat, 1);
    info->addWidget(m_eprofil);
    info->addWidget(exp);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_grido, 1);
    l->addLayout(row);
    l->addLayout(info);

    bindCursor(m_order, m_grido, m_modelo);
    connect(m_dodajeo, &QPushButton::clicked, this,
            [this] { pick(m_order, TFrmkeres::Order, true, m_grido); });
    connect(m_promenao, &QPushButton::clicked, this,
            [this] { pick(m_order, TFrmkeres::Order, false, m_grido); });
    connect(m_briseo, &QPushButton::clicked, this, [this] { deleteRow(m_order, true); });
    connect(m_brisesveo, &QPushButton::clicked, this, &TFrmkigyujt::clearOrder);
    connect(m_stampatio, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(3);
    });
    connect(m_pogledatio, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(4);
    });
    connect(m_profilo, &QPushButton::clicked, this, [this] { changeProfile(2); });
    connect(exp, &QPushButton::clicked, this, [this] { hook(exportTxt); });
    return w;
}

void TFrmkigyujt::hook(const std::function<void()>& f, bool refresh)
{
    // An empty hook is skipped, but the buttons are still refreshed when `refresh` asks for it.
    if (f) run(f);
    if (refresh) refreshButtons(false);
}

void TFrmkigyujt::buildMenu(QMenuBar* bar)
{
    QMenu* order = bar->addMenu(QStringLiteral("Porudzbina"));
    // Opening a saved order, reading a floppy and entering goods change the lists, so these items
    // refresh the buttons afterwards.
    order->addAction(QStringLiteral("Otvoriti"), this, [this] { hook(openSavedOrder, true); });
    order->addAction(QStringLiteral("Memorisati"), this, [this] { hook(saveOrder); });
    order->addAction(QStringLiteral("Kopiranje (floppy)"), this, [this] {
        // The description mark is cleared before the copy hook runs.
        m_descriptionAvailable = false;
        hook(floppyCopy);
    });
    order->addAction(QStringLiteral("Ucitavanje (floppy)"), this, [this] { hook(floppyRead, true); });
    QMenu* excel = order->addMenu(QStringLiteral("Export excel"));
    excel->addAction(QStringLiteral("Gornja tabela"), this, [this] {
        // Hooks that take an argument are wrapped in run here, since hook() only takes a plain
        // function.
        if (exportExcel) run([this] { exportExcel(1); });
    });
    excel->addAction(QStringLiteral("Donja tabela"), this, [this] {
        if (exportExcel) run([this] { exportExcel(2); });
    });
    QMenu* mail = order->addMenu(QStringLiteral("Poslati (E-Mail)"));
    mail->addAction(QStringLiteral("Gornja tabela"), this, [this] {
        if (mailExcel) run([this] { mailExcel(1); });
    });
    mail->addAction(QStringLiteral("Donja tabela"), this, [this] {
        if (mailExcel) run([this] { mailExcel(2); });
    });
    order->addAction(QStringLiteral("Preoblikovati B0/B1"), this, &TFrmkigyujt::cartonSplit);
    order->addAction(QStringLiteral("Dopuniti"), this, &TFrmkigyujt::roundUp);
    order->addAction(QStringLiteral("Pozicije specifikacije"), this, [this] { hook(previewLog); });
    order->addAction(QStringLiteral("Rabat"), this, [this] { hook(previewDiscounts); });

    QMenu* settings = bar->addMenu(QStringLiteral("Podesavanja"));
    settings->addAction(QStringLiteral("Osnovna..."), this, [this] {
        // The basic settings can change whether totals are shown, so both totals are recomputed
        // after the hook.
        hook(basicSettings);
        recomputePartialTotals();
        recomputeOrderTotals();
    });
    settings->addAction(QStringLiteral("Rabat"), this, [this] { hook(discounts); });
    settings->addAction(QStringLiteral("Vracanje table"), this, &TFrmkigyujt::restoreLayouts);
    settings->addAction(QStringLiteral("Stampac..."), this, [this] { hook(printerSetup); });

    QMenu* stock = bar->addMenu(QStringLiteral("Magacin"));
    QMenu* change = stock->addMenu(QStringLiteral("Promena"));
    change->addAction(QStringLiteral("Izlaz"), this, [this] {
        if (stockChange) run([this] { stockChange(0); });
    });
    change->addAction(QStringLiteral("Unos"), this, [this] {
        if (stockChange) run([this] { stockChange(1); });
    });
    stock->addAction(QStringLiteral("Stanje"), this, [this] { hook(stockList); });
    stock->addAction(QStringLiteral("Unos robe"), this, [this] { hook(manualParts, true); });

    QAction* exit = bar->addAction(QStringLiteral("Izlaz"));
    exit->setObjectName(QStringLiteral("Izlaz"));
    connect(exit, &QAction::triggered, this, [this] {
        // The dialog is accepted first, then the entry dialog is closed through its hook when one
        // is set.
        accept();
        if (closeEntry) closeEntry();
    });
}

// ---- entry points ------------------------------------------------------------------------------

void TFrmkigyujt::prepareForEntry(const SpecifiedEntry& entry, const EntryState* state)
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
    // m_conversionDue after converting, and zbir clears m_logDue once its run has completed.
    m_descriptionAvailable = true;
    m_conversionDue = true;
    m_logDue = true;
    m_converted = false;
    m_convertedProfile.clear();
}

int TFrmkigyujt::showForEntry(const SpecifiedEntry& entry, const EntryState* state)
{
    prepareForEntry(entry, state);
    return exec();
}

void TFrmkigyujt::explosionStopped()
{
    // The partial list is emptied inside run; the marks are cleared and the views reloaded even
    // when that fails.
    run([this] { ExplosionStore(m_ctx.engine).emptyPartial(); });
    clearFreshWindowMarks();
    m_converted = false;
    m_convertedProfile.clear();
    reloadViews();
}

void TFrmkigyujt::prepareForParts()
{
    // m_description is left as it is, and m_convertedProfile stays but is not reported because
    // m_converted is false.
    m_conversionDue = false;
    m_logDue = false;
    m_converted = false;
}

int TFrmkigyujt::showForParts()
{
    prepareForParts();
    return exec();
}

void TFrmkigyujt::setDiscountText(const QString& text)
{
    m_lrabat->setText(text);
}

void TFrmkigyujt::recomputeTotals()
{
    recomputePartialTotals();
    recomputeOrderTotals();
}

void TFrmkigyujt::clearFreshWindowMarks()
{
    m_descriptionAvailable = false;
    m_conversionDue = false;
    m_logDue = false;
}

bool TFrmkigyujt::saveMissingLayouts()
{
    bool missing = false;
    // The current files come first, then the defaults. A missing default is written from the
    // grid's present layout, and the result is true when any of the four was missing.
    for (auto [grid, model, file] : {std::tuple{m_gridr, m_modelr, kUpperLayout}, std::tuple{m_grido, m_modelo, kLowerLayout},
                                     std::tuple{m_grido, m_modelo, kLowerDefault}, std::tuple{m_gridr, m_modelr, kUpperDefault}}) {
        if (QFile::exists(layoutPath(file))) continue;
        missing = true;
        saveLayout(grid, model, file);
    }
    return missing;
}

bool TFrmkigyujt::loadLayouts()
{
    bool loaded = true;
    // Both grids get a layout either way; the result is false as soon as one file yields no
    // columns, and that grid falls back to the designed layout.
    for (auto [grid, model, file] : {std::tuple{m_gridr, m_modelr, kUpperLayout}, std::tuple{m_grido, m_modelo, kLowerLayout}}) {
        const QList<GridColumn> columns = GridLayout::load(layoutPath(file), knownColumns());
        loaded = loaded && !columns.isEmpty();
        applyLayout(grid, model, columns.isEmpty() ? GridLayout::designed() : columns);
    }
    return loaded;
}

void TFrmkigyujt::saveLayouts()
{
    saveLayout(m_gridr, m_modelr, kUpperLayout);
    saveLayout(m_grido, m_modelo, kLowerLayout);
}

void TFrmkigyujt::setLocalCurrencyFormat(const QString& mask)
{
    m_modelr->setLocalCurrencyFormat(mask);
    m_modelo->setLocalCurrencyFormat(mask);
}

void TFrmkigyujt::setProfileName(const QString& name)
{
    m_eprofil->setText(name);
}

void TFrmkigyujt::exchangeWood()
{
    // Uses the operations object's current profile, and does nothing without a description.
    if (m_description)
        m_ops.replaceWood(m_ops.profile(), m_description->material, m_description->direction, m_description->type);
}

OrderExportProgress TFrmkigyujt::progressPanel(bool lower)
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

void TFrmkigyujt::run(const std::function<void()>& operation)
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
    // Runs after success and after reported failure alike, so a panel shown inside the operation
    // is closed.
    hideProgress();
}

void TFrmkigyujt::reloadViews()
{
    for (View* v : {&m_partial, &m_order}) {
        if (!v->isOpen()) v->open();
        // A view in edit is skipped so refresh does not discard the pending row.
        if (v->isEditing()) continue;
        v->refresh();
    }
}

void TFrmkigyujt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activate runs on every show, so each exec sees fresh tables and settings.
    activate();
}

void TFrmkigyujt::activate()
{
    reloadViews();
    // refreshButtons already counts totals here, before any conversion; they are counted again at
    // the end once the conversion has changed the list.
    refreshButtons(true);
    run([this] {
        SummarySettings s = m_settings();
        View& tarolo = m_ctx.dm.view(QStringLiteral("Tbltarol"));
        if (!tarolo.isOpen()) tarolo.open();
        const int profile = m_ops.profile();
        const int material =
            m_description ? m_description->material : tarolo.value(QStringLiteral("Vezkod")).toInt() / 1000;
        // The store's flag is cleared too, so later refreshes and the button states also see
        // automatic conversion off.
        if (s.autoConversion && SummaryOperations::clearsAutoConversion(profile, material)) {
            SummarySettings::clearAutoConversion(m_ctx.settings);
            s.autoConversion = false;
        }
        if (s.autoConversion) {
            const QString name = m_ctx.dm.view(QStringLiteral("Tblprofineve"))
                                     .lookupValue(QStringLiteral("Sorsz"), profile, QStringLiteral("Nev"))
                                     .toString();
            // Converts at most once per explosion, and not when profile 0 is chosen.
            if (m_conversionDue && profile != 0) {
                m_ops.convertPartialProfile();
                // the log line and the print name the profile converted to, as after "Promena profila"
                m_converted = true;
                // The converted profile's name is recorded for zbir's log line, as a conversion
                // from changeProfile(1) would be.
                m_convertedProfile = name;
                if (m_description)
                    m_ops.replaceWood(profile, material, m_description->direction, m_description->type);
            }
            m_partial.refresh();
            m_partial.first();
            m_eprofil->setText(name);
            const int type = m_description ? m_description->type : 0;
            // For example, type 25 or material 2 hides the field, while type 30 with material 1
            // shows it. Without a description the type counts as 0.
            const bool hidden = (type >= 23 && type <= 27) || (type >= 60 && type <= 65) || material >= 2;
            m_eprofil->setVisible(!hidden);
            m_conversionDue = false;
        } else {
            m_eprofil->hide();
        }
    });
    // A second reload picks up the rows the conversion changed before the final totals are
    // counted.
    reloadViews();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void TFrmkigyujt::refreshButtons(bool moveFocus)
{
    bool kr = false, konv = false;
    // If the flags cannot be read, both stay false and both profile buttons are disabled.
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
        recomputePartialTotals();
        if (moveFocus) m_zbir->setFocus();
    }
    const bool orderEmpty = !m_order.isOpen() || m_order.isEmpty();
    for (QPushButton* b : {m_briseo, m_promenao, m_brisesveo})
        b->setEnabled(!orderEmpty);
    if (orderEmpty) m_profilo->setEnabled(false);
    // Automatic conversion disables both manual profile buttons, overriding the flags and list
    // contents.
    if (m_settings().autoConversion) {
        m_profilr->setEnabled(false);
        m_profilo->setEnabled(false);
    }
    recomputeOrderTotals();
}

QString TFrmkigyujt::totalText(double sum) const
{
    return TotalsText::format(sum, decimalSeparator());
}

void TFrmkigyujt::recomputePartialTotals()
{
    // Nothing is removed or refreshed while a partial row is being edited.
    if (m_partial.isEditing()) return;
    run([this] {
        // Positions that cannot be priced are removed first, and the view is refreshed only when
        // at least one went.
        if (SummaryPricing::removeMissing(m_ctx.engine, SummaryList::Partial, m_ctx.messages) > 0)
            m_partial.refresh();
        // An empty partial list shows no totals, unlike the order below, which shows its zero.
        const bool shown = m_settings().totalsShown() && !m_partial.isEmpty();
        if (!shown) {
            m_panels[1]->clear();
            m_panels[2]->clear();
            return;
        }
        const ListTotals t = SummaryPricing::totals(m_ctx.engine, SummaryList::Partial);
        m_panels[1]->setText(QStringLiteral(" Pr: ") + totalText(t.ar) + QStringLiteral(" €"));
        m_panels[2]->setText(QStringLiteral(" Pr: ") + totalText(t.ar2) + QStringLiteral(" Din"));
    });
}

// The same order as for the partial list, except that an empty order still gets its totals
// written.
void TFrmkigyujt::recomputeOrderTotals()
{
    if (m_order.isEditing()) return;
    run([this] {
        if (SummaryPricing::removeMissing(m_ctx.engine, SummaryList::Order, m_ctx.messages) > 0)
            m_order.refresh();
        if (!m_settings().totalsShown()) {
            m_panels[4]->clear();
            m_panels[5]->clear();
            return;
        }
        const ListTotals t = SummaryPricing::totals(m_ctx.engine, SummaryList::Order);
        m_panels[4]->setText(QStringLiteral(" Pr: ") + totalText(t.ar) + QStringLiteral(" €"));
        m_panels[5]->setText(QStringLiteral(" Pr: ") + totalText(t.ar2) + QStringLiteral(" Din"));
    });
}

void TFrmkigyujt::showProgress(QTableView* over, const QString& caption)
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

void TFrmkigyujt::hideProgress()
{
    m_progressPanel->hide();
}

void TFrmkigyujt::zbir()
{
    // The partial list is brought out of edit mode first so that the summing reads stored rows.
    m_partial.checkBrowseMode();
    m_descriptionAvailable = false;
    showProgress(m_gridr, QStringLiteral("Összesítés folyamatban"));
    // Zbir stays disabled while it runs and is enabled again whether or not the run succeeded.
    m_zbir->setEnabled(false);
    std::optional<LogLine> line;
    // The log line is built only for a freshly described window whose log is still due, carrying
    // the converted profile if one was recorded.
    if (m_logDue && m_description) line = m_description->logLine(m_converted, m_convertedProfile);
    bool done = false;
    run([&] {
        WorkingLock lock(m_ctx.engine.locationFolder(QStringLiteral("data")));
        if (m_description) {
            // When the lock shows that the partial list holds another window's parts, the error is
            // shown and nothing is summed; `done` stays false, so m_logDue and m_converted stay
            // set.
            const QString refused =
                SummaryOperations::foreignWindowRefusal(lock.explodedWindow(), m_description->logLine(false, {}));
            if (!refused.isEmpty()) {
                m_ctx.messages.error(refused);
                return;
            }
        }
        // The progress callback sets the bar directly and does not pump events.
        m_ops.zbir(line, [this](int percent) { m_progress->setValue(percent); });
        // The exploded window is cleared only after a completed sum, so the partial list no longer
        // counts as any window's.
        lock.setExplodedWindow(QString());
        done = true;
    });
    m_zbir->setEnabled(true);
    hideProgress();
    if (done) {
        m_logDue = false;
        m_converted = false;
    }
    reloadViews();
    // Layouts are reloaded because the summing may have replaced the tables the grids show.
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    loadLayout(m_grido, m_modelo, kLowerLayout);
    refreshButtons(false);
    m_order.first();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void TFrmkigyujt::pick(View& view, int mode, bool add, QTableView* grid)
{
    run([&] {
        // The article field is spelled differently in the two tables, so `mode` chooses the
        // spelling.
        const QString articleField =
            mode == TFrmkeres::Partial ? QStringLiteral("rendelesszam") : QStringLiteral("Rendelesszam");
        // A change starts the picker from the current row's BSNR and article; an add, or a change
        // on an empty list, starts it blank.
        const QString bsnr =
            add || view.isEmpty() ? QString() : view.value(QStringLiteral("BSNR")).toString();
        const QString artikel = add || view.isEmpty() ? QString() : view.value(articleField).toString();
        // The row is put into insert or edit mode before the picker opens. A change on an empty
        // list returns without opening it.
        if (add)
            view.insert();
        else if (view.isEmpty())
            return;
        else
            view.edit();
        TFrmkeres picker(m_ctx, this);
        picker.setMode(mode, bsnr, artikel);
        runPicker(picker);
        // A row the picker left unposted is cancelled.
        if (view.isEditing()) view.cancel();
    });
    // Run separately, so the price list's index is reset even when the pick failed.
    run([this] { m_ctx.dm.view(QStringLiteral("Tblarlista")).setIndexFieldNames({}); });
    reloadViews();
    refreshButtons(false);
    grid->setFocus();
    recomputePartialTotals();
    recomputeOrderTotals();
}

void TFrmkigyujt::deleteRow(View& view, bool order)
{
    run([&] {
        if (view.isEmpty()) return;
        view.deleteRecord();
        // Deleting an order row also calls orderRowDeleted on the operations object.
        if (order) m_ops.orderRowDeleted();
    });
    reloadViews();
    refreshButtons(false);
}

void TFrmkigyujt::clearPartial()
{
    // Only the clearing needs the confirmation; reload, layout and buttons are refreshed after
    // either answer.
    if (m_ctx.messages.askYesNo(QStringLiteral("Biztos törölni akarja?")))
        run([this] { m_ops.clearPartial(); });
    reloadViews();
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    refreshButtons(false);
}

void TFrmkigyujt::clearOrder()
{
    // "No" does not simply cancel: it marks the order as convertible instead of clearing it.
    const bool yes = m_ctx.messages.askYesNo(QStringLiteral("Sigurno brisati?"));
    run([&] {
        if (yes)
            m_ops.clearOrder();
        else
            m_ops.markOrderConvertible();
    });
    reloadViews();
    refreshButtons(false);
}

void TFrmkigyujt::changeProfile(int tag)
{
    // Without the hook the command does nothing. Without a description the material passed is 0.
    if (!convertProfile) return;
    const int material = m_description ? m_description->material : 0;
    std::optional<QString> chosen;
    run([&] { chosen = convertProfile(tag, material); });
    reloadViews();
    refreshButtons(false);
    // A chosen profile on the partial list (tag 1) is kept for the log line, while a chosen
    // profile on the order (tag 2) renames the profile already written to the log.
    if (chosen) {
        if (tag == 1) {
            m_converted = true;
            m_convertedProfile = *chosen;
        } else {
            run([&] { m_ops.renameLogProfile(*chosen); });
        }
    }
    (tag == 2 ? m_grido : m_gridr)->setFocus();
    // Only the partial totals are recomputed here; refreshButtons above has already recounted both
    // lists.
    recomputePartialTotals();
}

void TFrmkigyujt::cartonSplit()
{
    // The description mark is cleared before the split changes the lists.
    m_descriptionAvailable = false;
    showProgress(m_grido, QStringLiteral("B0/B1 átalakítás folyamatban"));
    run([this] { m_ops.cartonSplit([this](int p) { m_progress->setValue(p); }); });
    reloadViews();
    refreshButtons(false);
    // Only the upper layout is reloaded, and both cursors go back to the first row.
    loadLayout(m_gridr, m_modelr, kUpperLayout);
    m_partial.first();
    m_order.first();
}

void TFrmkigyujt::roundUp()
{
    // The panel is hidden by run once the rounding returns.
    showProgress(m_grido, QStringLiteral("Kiegészítés folyamatban"));
    run([this] { m_ops.roundUpToCartons(); });
    reloadViews();
    refreshButtons(false);
}

void TFrmkigyujt::restoreLayouts()
{
    // Any failure is ignored.
    try {
        m_ctx.settings.writeInteger(QStringLiteral("penz"), 0);
        int language = 3;
        try {
            language = m_ctx.settings.readInteger(QStringLiteral("nyelv"));
        } catch (...) {
        }
        m_ctx.settings.writeInteger(QStringLiteral("nyelv"), language);
    } catch (...) {
    }
    // The names are restored before the grids switch to the language-3 name field.
    if (restoreNames) run(restoreNames);
    // the default layouts with the order number `BSNR` and the Serbian names, as the lookups have them
    m_cartonNumbers = false;
    m_language = 3;
    const QList<GridColumn> designed = GridLayout::designed();
    // Each grid takes its default file, or the designed layout when that file yields nothing, and
    // the result is saved as the grid's current layout.
    for (auto [grid, model, from, to] : {std::tuple{m_gridr, m_modelr, kUpperDefault, kUpperLayout},
                                         std::tuple{m_grido, m_modelo, kLowerDefault, kLowerLayout}}) {
        QList<GridColumn> columns = GridLayout::load(layoutPath(from), knownColumns());
        if (columns.isEmpty()) columns = designed;
        applyLayout(grid, model, columns);
        GridLayout::save(layoutPath(to), columns);
    }
}

// ---- layouts -----------------------------------------------------------------------------------

QString TFrmkigyujt::layoutPath(const QString& file) const
{
    // The layouts live in the program folder, or in the current directory when no program folder
    // is set.
    const QString folder = m_ctx.paths.program.isEmpty() ? QDir::currentPath() : m_ctx.paths.program;
    return QDir(folder).filePath(file);
}

void TFrmkigyujt::applyLayout(QTableView* grid, ViewModel* model, const QList<GridColumn>& columns)
{
    QStringList fields;
    // When a language is set, name columns among the first 6 are swapped for that language's
    // field. With m_language -1 every field stays as the layout has it.
    for (int i = 0; i < columns.size(); ++i)
        fields.append(m_language >= 0 && i < 6 && isNameField(columns[i].field) ? nameFieldOf(m_language)
                                                                                 : columns[i].field);
    model->setFields(fields);
    // Captions are set by the layout's own field names, before any language swap.
    for (const GridColumn& c : columns)
        model->setColumnCaption(c.field, c.title);
    QHeaderView* header = grid->horizontalHeader();
    // Puts logical section i at visual position i for each i in turn, so the header's visual order
    // matches the field list again.
    for (int i = 0; i < header->count(); ++i)
        header->moveSection(header->visualIndex(i), i);
    // A width of 0 or less keeps the grid's current width for that column.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0) grid->setColumnWidth(i, columns[i].width);
    applyOrderNumberForm(grid, model);
}

void TFrmkigyujt::applyOrderNumberForm(QTableView* grid, ViewModel* model)
{
    const QHeaderView* header = grid->horizontalHeader();
    const QStringList fields = model->fields();
    // Only the first 5 visible positions are checked; BSNR or BSNR2 placed further right keeps its
    // visibility. With `m_cartonNumbers` true, BSNR2 is shown and BSNR hidden.
    for (int visual = 0; visual < std::min(5, header->count()); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString& field = fields.value(logical);
        if (field.compare(QLatin1String("BSNR2"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(logical, !m_cartonNumbers);
        else if (field.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(logical, m_cartonNumbers);
    }
}

void TFrmkigyujt::setOrderNumberForm(bool carton)
{
    m_cartonNumbers = carton;
    applyOrderNumberForm(m_gridr, m_modelr);
    applyOrderNumberForm(m_grido, m_modelo);
}

void TFrmkigyujt::setLanguage(int language)
{
    m_language = language;
    // The present order and widths are read back and applied again, so only the name columns
    // change.
    for (auto [grid, model] : {std::pair{m_gridr, m_modelr}, std::pair{m_grido, m_modelo}})
        applyLayout(grid, model, currentLayout(grid, model));
}

QList<GridColumn> TFrmkigyujt::currentLayout(QTableView* grid, ViewModel* model) const
{
    QList<GridColumn> out;
    const QHeaderView* header = grid->horizontalHeader();
    const QStringList fields = model->fields();
    // Walks the visual order, so the saved list follows the order the user sees, with each
    // column's width and caption.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        out.append({fields.value(logical), header->sectionSize(logical),
                    model->headerData(logical, Qt::Horizontal).toString()});
    }
    return out;
}

void TFrmkigyujt::loadLayout(QTableView* grid, ViewModel* model, const QString& file)
{
    QList<GridColumn> columns = GridLayout::load(layoutPath(file), knownColumns());
    // An unreadable or empty file leaves the grid with the designed layout.
    if (columns.isEmpty()) columns = GridLayout::designed();
    applyLayout(grid, model, columns);
}

void TFrmkigyujt::saveLayout(QTableView* grid, ViewModel* model, const QString& file)
{
    GridLayout::save(layoutPath(file), currentLayout(grid, model));
}

bool TFrmkigyujt::eventFilter(QObject* watched, QEvent* event)
{
    // A key typed in the upper grid while Zbir is disabled re-evaluates the buttons, so a row just
    // entered into an empty list enables them.
    if (watched == m_gridr && event->type() == QEvent::KeyRelease && !m_zbir->isEnabled())
        refreshButtons(false);
    // Losing focus saves a grid's layout, so moved or resized columns persist.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_gridr)
            saveLayout(m_gridr, m_modelr, kUpperLayout);
        else if (watched == m_grido)
            saveLayout(m_grido, m_modelo, kLowerLayout);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmkigyujt::done(int result)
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
