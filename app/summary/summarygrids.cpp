/*
 * Builds the two halves of the summary window, the partial grid over `m_partial` and the order
 * grid over `m_order`, with their buttons, navigators and signal wiring, and manages their column
 * layouts. Each grid gets a SummaryGridModel, a cursor binding that keeps grid row and view record
 * in step, and a queued totals recompute after each data change. `loadLayout` reads a layout file
 * in the program folder or falls back to the designed columns. `applyLayout` puts fields,
 * captions, order and widths on the model and the header. Dragging a column saves the layout at
 * once. Language and carton-number choices are applied through the layout, swapping name columns
 * and hiding BSNR or BSNR2.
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

// The two grids of the summary window: their buttons, navigators and cursor binding, and the
// stored column layouts.

namespace dv {

using namespace summaryui;

namespace {

QWidget* navigator(const QString& name, View& view, QTableView* grid, QWidget* parent)
{
    // Four buttons move the view to first, prior, next and last record. The buttons take no focus,
    // so each click hands focus back to the grid.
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
    QObject::connect(&view, &View::currentChanged, grid, [&view, grid, model] {
        // recNo is 1-based and grid rows are 0-based, so record 3 selects row 2; a closed view or
        // record 0 leaves the grid alone.
        const int rec = view.isOpen() ? view.recNo() : 0;
        if (rec > 0 && grid->currentIndex().row() != rec - 1)
            grid->setCurrentIndex(model->index(rec - 1, qMax(0, grid->currentIndex().column())));
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&view](const QModelIndex& now) {
                         // The grid does not move the view while it is editing, so clicking
                         // another row cannot leave an unposted record. The recNo comparison stops
                         // the two connections from echoing each other.
                         if (now.isValid() && view.isOpen() && view.recNo() != now.row() + 1 &&
                             !view.isEditing())
                             view.setRecNo(now.row() + 1);
                     });
}

// Case-insensitive match against the three language name fields.
bool isNameField(const QString& field)
{
    for (const char* n : {"megnevezes", "nemet", "szerb"})
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString nameFieldOf(int language)
{
    // Languages 0 and 1 have their own name fields; every other value, including the default 3,
    // maps to szerb.
    switch (language) {
    case 0: return QStringLiteral("Megnevezes");
    case 1: return QStringLiteral("nemet");
    default: return QStringLiteral("szerb");
    }
}

} // namespace

// The columns a stored layout may name: the designed ones and the name field of every language.
QList<GridColumn> summaryui::knownColumns()
{
    QList<GridColumn> known = GridLayout::designed();
    // 3 stands for every language past 1, which all give szerb; the name fields are known with
    // width 0 and no title.
    for (int language : {0, 1, 3})
        known.append({nameFieldOf(language), 0, QString()});
    return known;
}

QPushButton* SummaryWindow::button(const QString& name, const QString& caption, const QString& hint, int tag)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setProperty("tag", tag);
    return b;
}

QWidget* SummaryWindow::buildUpper()
{
    auto* w = new QWidget(this);
    m_gridr = new QTableView(w);
    m_gridr->setObjectName(QStringLiteral("DBGridr"));
    m_modelr = new SummaryGridModel(&m_partial, {}, this);
    // The name columns and PE are read-only in the partial grid; the order grid locks BSNR instead
    // of PE.
    for (const char* name : {"Megnevezes", "nemet", "szerb"})
        m_modelr->setColumnReadOnly(QLatin1String(name), true);
    m_modelr->setColumnReadOnly(QStringLiteral("pe"), true);
    m_gridr->setModel(m_modelr);
    m_gridr->installEventFilter(this);
    connect(m_modelr, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    // Any column drag writes the layout file at once.
    connect(m_gridr->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { saveLayout(m_gridr, m_modelr, kUpperLayout); });
    m_gridr->horizontalHeader()->setSectionsMovable(true);
    // a row typed into the grid moves to the end once stored, and is priced
    connect(m_modelr, &QAbstractItemModel::dataChanged, this, [this] {
        // Queued, so the totals are recomputed only after the edit that emitted dataChanged has
        // finished.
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

    // Bound after setModel, because the grid has no selection model before that.
    bindCursor(m_partial, m_gridr, m_modelr);
    connect(m_dodajer, &QPushButton::clicked, this,
            [this] { pick(m_partial, PartPicker::Partial, true, m_gridr); });
    connect(m_promenar, &QPushButton::clicked, this,
            [this] { pick(m_partial, PartPicker::Partial, false, m_gridr); });
    connect(m_briser, &QPushButton::clicked, this, [this] { deleteRow(m_partial, false); });
    connect(m_brisesver, &QPushButton::clicked, this, &SummaryWindow::clearPartial);
    // printSummary gets 1 and 2 from the upper print and view buttons, and 3 and 4 from the lower
    // ones.
    connect(m_stampatir, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(1);
    });
    connect(m_pogledatir, &QPushButton::clicked, this, [this] {
        if (printSummary) printSummary(2);
    });
    connect(m_profilr, &QPushButton::clicked, this, [this] { changeProfile(1); });
    connect(m_zbir, &QPushButton::clicked, this, &SummaryWindow::zbir);
    // &Nazad closes the dialog as accepted.
    connect(m_nazad, &QPushButton::clicked, this, &QDialog::accept);
    return w;
}

QWidget* SummaryWindow::buildLower()
{
    auto* w = new QWidget(this);
    m_grido = new QTableView(w);
    m_grido->setObjectName(QStringLiteral("DBGrido"));
    m_modelo = new SummaryGridModel(&m_order, {}, this);
    for (const char* name : {"Megnevezes", "nemet", "szerb"})
        m_modelo->setColumnReadOnly(QLatin1String(name), true);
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

    // The & sits on another letter than in the upper buttons, so their Alt shortcuts differ.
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
            [this] { pick(m_order, PartPicker::Order, true, m_grido); });
    connect(m_promenao, &QPushButton::clicked, this,
            [this] { pick(m_order, PartPicker::Order, false, m_grido); });
    connect(m_briseo, &QPushButton::clicked, this, [this] { deleteRow(m_order, true); });
    connect(m_brisesveo, &QPushButton::clicked, this, &SummaryWindow::clearOrder);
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

QString SummaryWindow::layoutPath(const QString& file) const
{
    // Layout files live in the program folder, or in the working folder when none is set.
    const QString folder = m_ctx.paths.program.isEmpty() ? QDir::currentPath() : m_ctx.paths.program;
    return QDir(folder).filePath(file);
}

void SummaryWindow::applyLayout(QTableView* grid, ViewModel* model, const QList<GridColumn>& columns)
{
    QStringList fields;
    // Only name fields among the first six columns switch to the current language's name field:
    // with language 3, a stored "nemet" becomes "szerb". A negative language keeps the stored
    // fields.
    for (int i = 0; i < columns.size(); ++i)
        fields.append(m_language >= 0 && i < 6 && isNameField(columns[i].field) ? nameFieldOf(m_language)
                                                                                 : columns[i].field);
    model->setFields(fields);
    for (const GridColumn& c : columns)
        model->setColumnCaption(c.field, c.title);
    QHeaderView* header = grid->horizontalHeader();
    // Moving each section to the visual index equal to its logical one undoes earlier drags, since
    // the fields list already holds the wanted order.
    for (int i = 0; i < header->count(); ++i)
        header->moveSection(header->visualIndex(i), i);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0) grid->setColumnWidth(i, columns[i].width);
    applyOrderNumberForm(grid, model);
}

void SummaryWindow::applyOrderNumberForm(QTableView* grid, ViewModel* model)
{
    const QHeaderView* header = grid->horizontalHeader();
    const QStringList fields = model->fields();
    // Only the first five visual columns are checked; a BSNR or BSNR2 further right keeps its
    // visibility.
    for (int visual = 0; visual < std::min(5, header->count()); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString& field = fields.value(logical);
        // With carton numbers on, BSNR2 shows and BSNR hides; with them off, the other way round.
        if (field.compare(QLatin1String("BSNR2"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(logical, !m_cartonNumbers);
        else if (field.compare(QLatin1String("BSNR"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(logical, m_cartonNumbers);
    }
}

void SummaryWindow::setOrderNumberForm(bool carton)
{
    m_cartonNumbers = carton;
    applyOrderNumberForm(m_gridr, m_modelr);
    applyOrderNumberForm(m_grido, m_modelo);
}

void SummaryWindow::setLanguage(int language)
{
    m_language = language;
    // The grid's own current layout, with its widths and the user's order, is reapplied, so only
    // the name columns change.
    for (auto [grid, model] : {std::pair{m_gridr, m_modelr}, std::pair{m_grido, m_modelo}})
        applyLayout(grid, model, currentLayout(grid, model));
}

QList<GridColumn> SummaryWindow::currentLayout(QTableView* grid, ViewModel* model) const
{
    QList<GridColumn> out;
    const QHeaderView* header = grid->horizontalHeader();
    const QStringList fields = model->fields();
    // Walking visual positions records the columns as the user sees them, so a saved layout keeps
    // dragged columns in place.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        out.append({fields.value(logical), header->sectionSize(logical),
                    model->headerData(logical, Qt::Horizontal).toString()});
    }
    return out;
}

void SummaryWindow::loadLayout(QTableView* grid, ViewModel* model, const QString& file)
{
    QList<GridColumn> columns = GridLayout::load(layoutPath(file), knownColumns());
    // When GridLayout::load returns no columns, the designed columns are used.
    if (columns.isEmpty()) columns = GridLayout::designed();
    applyLayout(grid, model, columns);
}

void SummaryWindow::saveLayout(QTableView* grid, ViewModel* model, const QString& file)
{
    GridLayout::save(layoutPath(file), currentLayout(grid, model));
}

} // namespace dv
