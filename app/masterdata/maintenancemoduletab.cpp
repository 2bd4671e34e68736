/*
 * Builds the module tab, where a module is chosen, its rows in Tblmodulkarb are edited and parts
 * in Tblarlista are looked up for them. Choosing a module by the lookup or by the name or code
 * search writes its code into the current Tbltarol record, and showModule mirrors that record back
 * into the code box and the lookup whenever Tbltarol moves or changes. The row editors and the
 * colour and opening lookups follow the current Tblmodulkarb row. The part search moves
 * Tblarlista's cursor, and the two OK buttons hand the found part's BSNR to Maintenance::takePart.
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

// The "&Modul" tab of the maintenance dialog: the rows of a module and the part search beside them.

namespace dv {

using namespace maintenanceui;

QWidget* MaintenanceDialog::makeModuleTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsModul"));
    page->setToolTip(QStringLiteral("Modul karbantartás"));
    auto* lay = new QVBoxLayout(page);
    View& rows = viewOf(m_ctx, "Tblmodulkarb");
    View& names = viewOf(m_ctx, "Tblmodulnev");
    View& tarolo = viewOf(m_ctx, "Tbltarol");
    View& parts = viewOf(m_ctx, "Tblarlista");

    auto* choose = new QGridLayout;
    m_module = new LookupCombo(names, QStringLiteral("Modulkod"), QStringLiteral("Modulnev"), page);
    m_module->setObjectName(QStringLiteral("DBLookupModulnev"));
    m_module->setToolTip(QStringLiteral("Modul nevének megadása"));
    m_moduleNameSearch = searchBox(QStringLiteral("EdModulKereses"), 40, false, page);
    m_moduleCodeSearch = searchBox(QStringLiteral("EdModulkod"), 7, false, page);
    m_moduleCode = new QLineEdit(page);
    m_moduleCode->setObjectName(QStringLiteral("DBEModulkod"));
    m_moduleCode->setReadOnly(true);
    choose->addWidget(new QLabel(QStringLiteral("Modul neve:"), page), 0, 0);
    choose->addWidget(m_module, 0, 1);
    choose->addWidget(new QLabel(QStringLiteral("Modul keresés:"), page), 1, 0);
    choose->addWidget(m_moduleNameSearch, 1, 1);
    choose->addWidget(new QLabel(QStringLiteral("Modulkód:"), page), 0, 2);
    choose->addWidget(m_moduleCodeSearch, 1, 2);
    choose->addWidget(m_moduleCode, 0, 3);
    lay->addLayout(choose);
    // Edits, sets and posts Tbltarol in one step; the boxes are not refreshed here but by
    // showModule when Tbltarol signals a change.
    auto chooseModule = [this, &tarolo](const QVariant& code) {
        run([&] {
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Modulkod"), code);
            tarolo.post();
        });
    };
    // activated is emitted only on a user choice, so the setKey in showModule does not write back
    // into Tbltarol.
    connect(m_module, &QComboBox::activated, this, [this, chooseModule] { chooseModule(m_module->key()); });
    auto moduleSearch = [this, &names, chooseModule](QLineEdit* box, const QString& order) {
        // textEdited, not textChanged, so text set by code starts no search.
        connect(box, &QLineEdit::textEdited, this, [this, &names, chooseModule, order](const QString& text) {
            run([&] {
                // The index is switched only when it differs, so further letters typed into the
                // same box keep the order; findNearest then moves names to the nearest match of
                // the text in that order.
                if (names.indexFields() != QStringList{order})
                    names.setIndexFieldNames({order});
                names.findNearest({text});
            });
            // chooseModule runs after the search's own run, so its errors are handled separately;
            // it takes the Modulkod of whatever record names is on now.
            chooseModule(names.value(QStringLiteral("Modulkod")));
        });
    };
    moduleSearch(m_moduleNameSearch, QStringLiteral("Modulnev"));
    moduleSearch(m_moduleCodeSearch, QStringLiteral("Modulkod"));
    // Both a cursor move and a change of rows in Tbltarol refresh the code box and the lookup.
    connect(&tarolo, &View::currentChanged, this, &MaintenanceDialog::showModule);
    connect(&tarolo, &View::rowsChanged, this, &MaintenanceDialog::showModule);

    // 3 is the language used when the nyelv setting cannot be read; any std::exception from
    // readInteger is swallowed.
    int language = 3;
    try {
        language = m_ctx.settings.readInteger(QStringLiteral("nyelv"));
    } catch (const std::exception&) {
    }
    // The language picks the part-name column, shown as the grid's second column.
    const QString nameField = Maintenance::partNameField(language);
    auto* group = new QGroupBox(QStringLiteral("Modul felépítés"), page);
    auto* glay = new QVBoxLayout(group);
    // Read-only grid (editable false); rows are edited in the bound boxes below instead.
    QTableView* grid = makeGrid(page, rows, {"Modulkod", nameField, "Min", "Max", "Mennyiseg"}, false, {},
                                {{"Modulkod", "Modulkód"}, {nameField, "Megenevezés"}, {"Mennyiseg", "Db"}});
    grid->setObjectName(QStringLiteral("DBGridModul"));
    glay->addWidget(grid, 1);
    lay->addWidget(group, 1);

    auto* edits = new QGridLayout;
    // Makes one edit bound to a field of rows, its buddy label at cell (r, c) and the edit at (r,
    // c + 1); the object name is "DBE" plus the field, e.g. DBEMin.
    auto edit = [&](const QString& caption, const QString& field, const QString& hint, int r, int c) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("DBE") + field);
        e->setToolTip(hint);
        bindEdit(e, rows, field);
        auto* l = new QLabel(caption, page);
        l->setBuddy(e);
        edits->addWidget(l, r, c);
        edits->addWidget(e, r, c + 1);
        return e;
    };
    edit(QStringLiteral("BSNR"), QStringLiteral("BSNR"), QStringLiteral("Rövid rendelésiszám megadása"), 0, 0);
    edit(QStringLiteral("Min"), QStringLiteral("Min"), QStringLiteral("Alkalmazási méret  ( Min )"), 0, 2);
    edit(QStringLiteral("Max"), QStringLiteral("Max"), QStringLiteral("Alakmazási méret ( Max )"), 0, 4);
    edit(QStringLiteral("Db"), QStringLiteral("Mennyiseg"), QStringLiteral("Darabszám megadása"), 1, 4);
    edit(QStringLiteral("TSBSNR"), QStringLiteral("TSBSNR"), QString(), 2, 0);
    m_rowColour = new LookupCombo(viewOf(m_ctx, "Tblszin"), QStringLiteral("Szinkod"), QStringLiteral("Szinnev"), page);
    m_rowColour->setObjectName(QStringLiteral("DBLookupSzin"));
    m_rowColour->setToolTip(QStringLiteral("Szín kiválasztása"));
    m_rowOpening = new LookupCombo(viewOf(m_ctx, "Tblnyitas"), QStringLiteral("Nyitaskod"),
                                   QStringLiteral("Megnevezes"), page);
    m_rowOpening->setObjectName(QStringLiteral("DBLookupNyitas"));
    m_rowOpening->setToolTip(QStringLiteral("Nyitésirány megadása"));
    edits->addWidget(new QLabel(QStringLiteral("Szín"), page), 1, 0);
    edits->addWidget(m_rowColour, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("Nyitás"), page), 1, 2);
    edits->addWidget(m_rowOpening, 1, 3);
    m_rowArtikel = new QLineEdit(page);
    m_rowArtikel->setObjectName(QStringLiteral("DBEArtikel"));
    m_rowArtikel->setReadOnly(true);
    edits->addWidget(m_rowArtikel, 2, 2, 1, 2);
    // Writes the chosen key into the current row, putting it into edit mode first; with no record
    // and no pending insert nothing is written.
    auto pick = [this, &rows](LookupCombo* box, const QString& field) {
        connect(box, &QComboBox::activated, this, [this, &rows, box, field] {
            run([&] {
                if (rows.recordCount() == 0 && !rows.isEditing())
                    return;
                if (!rows.isEditing())
                    rows.edit();
                rows.setValue(field, box->key());
            });
        });
    };
    pick(m_rowColour, QStringLiteral("Szinkod"));
    pick(m_rowOpening, QStringLiteral("Nyitaskod"));
    // any is false when the view is closed, or empty with nothing being inserted; then the lookups
    // and the Artikel box are cleared instead of reading fields. A DataError leaves the boxes as
    // they were.
    auto showRow = [this, &rows] {
        try {
            const bool any = rows.isOpen() && (rows.recordCount() > 0 || rows.isEditing());
            m_rowColour->setKey(any ? rows.value(QStringLiteral("Szinkod")) : QVariant());
            m_rowOpening->setKey(any ? rows.value(QStringLiteral("Nyitaskod")) : QVariant());
            m_rowArtikel->setText(any ? rows.value(QStringLiteral("Artikel")).toString() : QString());
        } catch (const DataError&) {
        }
    };
    connect(&rows, &View::currentChanged, this, showRow);
    connect(&rows, &View::rowsChanged, this, showRow);
    // Called once so the boxes match the view's current row before any signal arrives.
    showRow();
    lay->addLayout(edits);

    // No Insert or Delete buttons: rows are added and removed by Hozzáad and Töröl below.
    auto* nav = new ViewNavigator(rows,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavModul"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    auto* add = new QPushButton(QStringLiteral("&Hozzáad"), page);
    add->setObjectName(QStringLiteral("BtnHozzaadModul"));
    add->setToolTip(QStringLiteral("Modulalkatrész beszúrása"));
    connect(add, &QPushButton::clicked, this, [this, &rows] { run([&] { rows.append(); }); });
    auto* del = new QPushButton(QStringLiteral("&Töröl"), page);
    del->setObjectName(QStringLiteral("BtnTorolModul"));
    del->setToolTip(QStringLiteral("Modul alkatrész törlése"));
    // Deletes only when there is a record or a pending insert; on an empty view the click does
    // nothing.
    connect(del, &QPushButton::clicked, this, [this, &rows] {
        run([&] {
            if (rows.recordCount() > 0 || rows.isEditing())
                rows.deleteRecord();
        });
    });

    auto* find = new QGroupBox(QStringLiteral("Keresés"), page);
    auto* flay = new QGridLayout(find);
    m_findArtikel = searchBox(QStringLiteral("EdRegiRszam"), 21, true, find);
    m_findBsnr = searchBox(QStringLiteral("EdBsnrKeres"), 21, true, find);
    m_foundName = new QLineEdit(find);
    m_foundName->setObjectName(QStringLiteral("DBEBezeichn"));
    m_foundName->setReadOnly(true);
    flay->addWidget(new QLabel(QStringLiteral("Régi r. szám :"), find), 0, 0);
    flay->addWidget(m_findArtikel, 0, 1);
    flay->addWidget(new QLabel(QStringLiteral("BSNR :"), find), 0, 2);
    flay->addWidget(m_findBsnr, 0, 3);
    flay->addWidget(m_foundName, 1, 0, 1, 4);
    // Both boxes go through partSearch on Tblarlista, the same view the Törzsadat tab's searches
    // move.
    connect(m_findArtikel, &QLineEdit::textEdited, this,
            [this](const QString&) { partSearch(m_findArtikel, QStringLiteral("ARTIKEL")); });
    connect(m_findBsnr, &QLineEdit::textEdited, this,
            [this](const QString&) { partSearch(m_findBsnr, QStringLiteral("BSNR")); });
    // m_foundName as context ends the connection with the box; the name shows BEZEICHN of whatever
    // part Tblarlista is on, whichever search moved it, and is cleared when the list is empty.
    connect(&parts, &View::currentChanged, m_foundName, [this, &parts] {
        try {
            m_foundName->setText(parts.recordCount() > 0 ? parts.value(QStringLiteral("BEZEICHN")).toString()
                                                         : QString());
        } catch (const DataError&) {
        }
    });
    auto* takeBsnr = new QPushButton(QStringLiteral("BSNR (OK)"), find);
    takeBsnr->setObjectName(QStringLiteral("BtnBsnrOk"));
    auto* takeTs = new QPushButton(QStringLiteral("TSBSNR (OK)"), find);
    takeTs->setObjectName(QStringLiteral("BtnTsbsnrOk"));
    flay->addWidget(takeBsnr, 2, 0, 1, 2);
    flay->addWidget(takeTs, 2, 2, 1, 2);
    // Passes the target field and the current part's BSNR to takePart; with an empty part list
    // nothing happens.
    auto take = [this, &parts](const QString& field) {
        run([&] {
            if (parts.recordCount() > 0)
                m_rules.takePart(field, parts.value(QStringLiteral("BSNR")).toString());
        });
    };
    connect(takeBsnr, &QPushButton::clicked, this, [take] { take(QStringLiteral("BSNR")); });
    connect(takeTs, &QPushButton::clicked, this, [take] { take(QStringLiteral("TSBSNR")); });
    lay->addWidget(find);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    buttons->addWidget(add);
    buttons->addWidget(del);
    auto* copy = new QPushButton(QStringLiteral("Modul másolás"), page);
    copy->setObjectName(QStringLiteral("BtnModulMasolas"));
    // Modal copy dialog on the stack; its result is not read.
    connect(copy, &QPushButton::clicked, this, [this] {
        ModuleCopyDialog dlg(m_ctx, this);
        dlg.exec();
    });
    buttons->addWidget(copy);
    buttons->addWidget(makeImportButton(page, QStringLiteral("modul")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

// Reads Modulkod of Tbltarol's current record into the read-only code box and the lookup; a
// DataError leaves both unchanged.
void MaintenanceDialog::showModule()
{
    try {
        const QVariant code = viewOf(m_ctx, "Tbltarol").value(QStringLiteral("Modulkod"));
        m_moduleCode->setText(code.toString());
        m_module->setKey(code);
    } catch (const DataError&) {
    }
}

// Same pattern as the module search: the index is switched to field only when it differs, then
// findNearest moves the view to the box's text.
void MaintenanceDialog::partSearch(QLineEdit* box, const QString& field)
{
    run([&] {
        View& parts = viewOf(m_ctx, "Tblarlista");
        if (parts.indexFields() != QStringList{field})
            parts.setIndexFieldNames({field});
        parts.findNearest({box->text()});
    });
}

} // namespace dv
