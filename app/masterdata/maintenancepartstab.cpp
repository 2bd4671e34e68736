/*
 * Builds the parts-master tab over the Tblarlista view: a grid attached on first show, a
 * navigator, search boxes, the part-group filter and break controls, and buttons that call the
 * dialog's spreadsheet and refresh hooks. Searches move the view's cursor through partSearch. The
 * PG and Ács boxes feed applyPartFilter and breakGroup, which hand the work to Maintenance and
 * show the resulting record count or deletions. The price-visibility box starts from the arlat
 * setting.
 */
#include "masterdata/maintenancedialog.h"

#include "common/appcontext.h"
#include "common/settingsstore.h"
#include "common/viewnavigator.h"
#include "data/datamodule.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "data/messages.h"
#include "masterdata/fittingsetcopydialog.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/maintenancekeyrule.h"
#include "masterdata/maintenancewidgets.h"
#include "masterdata/modulecopydialog.h"
#include "masterdata/partgridmodel.h"
#include "masterdata/sortnumbersdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

// The "&Törzsadat" tab of the maintenance dialog: the parts master, its filters and the spreadsheet
// buttons.

namespace dv {

using namespace maintenanceui;

QWidget* MaintenanceDialog::makePartsTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTorzsadat"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Tőrzsadat karbantartás"), page));
    View& parts = viewOf(m_ctx, "Tblarlista");
    // The fifteen fields keep this order as columns, counting from BSNR at 0.
    auto* model = new ViewModel(&parts,
                                {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "kod", "Grupp", "wg", "PREIS", "Epreis",
                                 "Kpreis", "PE", "Kpe", "Nemet", "Szerb", "ROMAN"},
                                this);
    model->setColumnCaption(QStringLiteral("kod"), QStringLiteral("Ács"));
    model->setColumnCaption(QStringLiteral("wg"), QStringLiteral("Rabatt"));
    // The discount column wg, shown as Rabatt, cannot be edited in the grid.
    model->setColumnReadOnly(QStringLiteral("wg"), true);
    connect(model, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    auto* grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("DBGridArlista"));
    grid->setToolTip(QStringLiteral("Adatbázis módosítása"));
    // the row height before the model: set afterwards it resizes each of the list's rows one by one
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid takes its model when its tab is first shown: a header for every row of the whole price
    // list (100,000 parts and more) is built there, not while the dialog opens on its first tab.
    whenFirstShown(page, grid, parts, [this, grid, model] {
        // PartGridModel wraps the ViewModel and is created only here, on the first show.
        grid->setModel(new PartGridModel(model, this));
        // Widths are set after setModel, when the columns exist; 3 is BEZEICHN and 12 to 14 are
        // Nemet, Szerb and ROMAN.
        for (int c : {3, 12, 13, 14})
            grid->setColumnWidth(c, 200);
    });
    lay->addWidget(grid, 1);
    auto* nav = new ViewNavigator(parts,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                                      ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavArlista"));
    nav->setToolTip(QStringLiteral("Navigáció az adatbázisban"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    lay->addWidget(nav);

    auto* lower = new QHBoxLayout;
    auto* search = new QGroupBox(QStringLiteral("Keresés"), page);
    auto* slay = new QGridLayout(search);
    m_searchBsnr = searchBox(QStringLiteral("EdBsnr"), 15, true, search);
    m_searchBsnr->setToolTip(QStringLiteral("Rövid rendelésiszám szerinti keresés"));
    m_searchArtikel = searchBox(QStringLiteral("EdArtikel"), 20, true, search);
    m_searchArtikel->setToolTip(QStringLiteral("Cikkszám szerinti keresés"));
    m_searchName = searchBox(QStringLiteral("EdMegnevezes"), 0, false, search);
    m_searchBsnr->setMinimumWidth(110);
    m_searchArtikel->setMinimumWidth(130);
    slay->addWidget(new QLabel(QStringLiteral("BSNR"), search), 0, 0);
    slay->addWidget(m_searchBsnr, 0, 1);
    slay->addWidget(new QLabel(QStringLiteral("vagy"), search), 0, 2);
    slay->addWidget(new QLabel(QStringLiteral("Régi r. szám"), search), 0, 3);
    slay->addWidget(m_searchArtikel, 0, 4);
    slay->addWidget(new QLabel(QStringLiteral("Megnevezés:"), search), 1, 0);
    slay->addWidget(m_searchName, 1, 1, 1, 4);
    // Three searches on one view: each switches Tblarlista's index to its own field, so the box
    // typed in last decides the view's order.
    connect(m_searchBsnr, &QLineEdit::textEdited, this, [this] { partSearch(m_searchBsnr, QStringLiteral("BSNR")); });
    connect(m_searchArtikel, &QLineEdit::textEdited, this,
            [this] { partSearch(m_searchArtikel, QStringLiteral("ARTIKEL")); });
    connect(m_searchName, &QLineEdit::textEdited, this,
            [this] { partSearch(m_searchName, QStringLiteral("BEZEICHN")); });
    lower->addWidget(search, 2);

    auto* groups = new QGroupBox(QStringLiteral("Árucsoport"), page);
    auto* glay = new QGridLayout(groups);
    // PG starts at "0" and, through the Code key rule, takes only digits, capitals, blank and "-".
    m_pg = new QLineEdit(QStringLiteral("0"), groups);
    m_pg->setObjectName(QStringLiteral("EdPG"));
    m_pg->installEventFilter(new MaintenanceKeyRule(MaintenanceKeyRule::Kind::Code, m_pg));
    m_pgFilter = new QCheckBox(QStringLiteral("Szűrés"), groups);
    m_pgFilter->setObjectName(QStringLiteral("CheckBoxPG"));
    m_alias = new QLineEdit(QStringLiteral("0"), groups);
    m_alias->setObjectName(QStringLiteral("EdAcs"));
    m_alias->installEventFilter(new MaintenanceKeyRule(MaintenanceKeyRule::Kind::Code, m_alias));
    m_aliasFilter = new QCheckBox(QStringLiteral("Szűrés"), groups);
    m_aliasFilter->setObjectName(QStringLiteral("CheckBoxAcs"));
    m_askDelete = new QCheckBox(QStringLiteral("Törlésre rákérdez"), groups);
    m_askDelete->setObjectName(QStringLiteral("CheckBoxRakerdez"));
    m_askDelete->setChecked(true);
    auto* breakBtn = new QPushButton(QStringLiteral("Törés"), groups);
    breakBtn->setObjectName(QStringLiteral("BtnTores"));
    glay->addWidget(new QLabel(QStringLiteral("PG"), groups), 0, 0);
    glay->addWidget(m_pg, 0, 1);
    glay->addWidget(m_pgFilter, 0, 2);
    glay->addWidget(new QLabel(QStringLiteral("Ács"), groups), 1, 0);
    glay->addWidget(m_alias, 1, 1);
    glay->addWidget(m_aliasFilter, 1, 2);
    glay->addWidget(m_askDelete, 2, 0, 1, 2);
    glay->addWidget(breakBtn, 2, 2);
    lower->addWidget(groups, 1);
    connect(m_pgFilter, &QCheckBox::toggled, this, [this] { applyPartFilter(); });
    // Ticking or unticking Ács first turns the alias text into its part group and writes that
    // number into PG, then reapplies the filter with it.
    connect(m_aliasFilter, &QCheckBox::toggled, this, [this] {
        run([this] { m_pg->setText(QString::number(m_rules.groupOfAlias(m_alias->text()))); });
        applyPartFilter();
    });
    // Enter in PG reapplies the filter and moves focus on; with neither box ticked applyPartFilter
    // passes on as false.
    connect(m_pg, &QLineEdit::returnPressed, this, [this] {
        applyPartFilter();
        focusNextChild();
    });
    connect(breakBtn, &QPushButton::clicked, this, &MaintenanceDialog::breakGroup);

    auto* tools = new QGridLayout;
    m_priceVisible = new QCheckBox(QStringLiteral("Ár látható"), page);
    m_priceVisible->setObjectName(QStringLiteral("CheckBoxArlat"));
    try {
        // A failing read of arlat leaves prices visible.
        m_priceVisible->setChecked(m_ctx.settings.readFlag(QStringLiteral("arlat")));
    } catch (const std::exception&) {
        m_priceVisible->setChecked(true);
    }
    tools->addWidget(m_priceVisible, 0, 0);
    // "Ár frissít" also updates the part groups while this is ticked
    m_groupsWithPrices = new QCheckBox(QStringLiteral("Á.csop frisités árral"), page);
    m_groupsWithPrices->setObjectName(QStringLiteral("CheckBoxCsopFrissit"));
    tools->addWidget(m_groupsWithPrices, 0, 1, 1, 2);
    // Each entry holds a pointer to one hook member, so a click calls whatever std::function the
    // dialog holds at that moment; a hook wired after construction still takes effect, and an
    // empty hook makes the click do nothing.
    const struct {
        const char* caption;
        const char* name;
        std::function<void()> MaintenanceDialog::*hook;
    } hooks[] = {{"&Export Excel", "BtnExportExcel", &MaintenanceDialog::exportExcel},
                 {"&Import Excel", "BtnImportExcel", &MaintenanceDialog::importExcel},
                 {"Export csv", "BtnExportCsv", &MaintenanceDialog::exportCsv},
                 {"Ár frissít", "BtnArFrissit", &MaintenanceDialog::refreshPrices},
                 {"Súly frissít", "BtnSulyFrissit", &MaintenanceDialog::refreshWeights},
                 {"&Idegen alk.", "BtnIdegen", &MaintenanceDialog::openForeignParts}};
    // the check boxes above one row of buttons, below the search and part-group boxes
    int i = 0;
    for (const auto& h : hooks) {
        auto* b = new QPushButton(QString::fromUtf8(h.caption), page);
        b->setObjectName(QString::fromLatin1(h.name));
        const auto member = h.hook;
        connect(b, &QPushButton::clicked, this, [this, member] {
            if (this->*member)
                (this->*member)();
        });
        // The six buttons fill row 1 at columns 0 to 5; the close button follows in column 6.
        tools->addWidget(b, 1, i++);
    }
    tools->addWidget(makeCloseButton(page), 1, i);
    lay->addLayout(lower);
    lay->addLayout(tools);
    return page;
}

// on is true when either box is ticked. A PG that is not an integer is an error only while
// filtering is on; otherwise Maintenance's own partGroup is passed. Example: PG "12" with Szűrés
// ticked calls applyPartGroupFilter(true, 12), and the returned count goes to the second status
// label.
void MaintenanceDialog::applyPartFilter()
{
    bool ok = false;
    const int pg = m_pg->text().trimmed().toInt(&ok);
    const bool on = m_pgFilter->isChecked() || m_aliasFilter->isChecked();
    if (!ok && on) {
        m_ctx.messages.error(QStringLiteral("'%1' is not a valid integer value").arg(m_pg->text()));
        return;
    }
    run([&] {
        const int shown = m_rules.applyPartGroupFilter(on, ok ? pg : m_rules.partGroup());
        m_status[1]->setText(QStringLiteral("  Record szám: ") + QString::number(shown));
    });
}

// The blockers keep the unticking from running applyPartFilter, and for Ács also rewriting PG; the
// filter is then turned off once, directly, with the stored group.
void MaintenanceDialog::clearFilterBoxes()
{
    {
        const QSignalBlocker b1(m_pgFilter), b2(m_aliasFilter);
        m_pgFilter->setChecked(false);
        m_aliasFilter->setChecked(false);
    }
    m_rules.applyPartGroupFilter(false, m_rules.partGroup());
}

// PG must be an integer here whatever the filter boxes show. When r.asked is false nothing else
// changes; otherwise delete confirmation is ticked again, both filters are cleared and the count
// is shown, e.g. "5 record törölve!".
void MaintenanceDialog::breakGroup()
{
    bool ok = false;
    const int pg = m_pg->text().trimmed().toInt(&ok);
    if (!ok) {
        m_ctx.messages.error(QStringLiteral("'%1' is not a valid integer value").arg(m_pg->text()));
        return;
    }
    run([&] {
        const Maintenance::BreakResult r = m_rules.breakGroup(pg);
        if (!r.asked)
            return;
        m_askDelete->setChecked(true);
        clearFilterBoxes();
        m_ctx.messages.inform(QString::number(r.deleted) + QStringLiteral(" record törölve!"));
    });
}

} // namespace dv
