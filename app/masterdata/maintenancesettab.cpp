/*
 * Builds the fitting-set tab. Choosing a window type, material and hinge side selects the current
 * set through m_rules. The grid and navigator edit the rows of the "Tblgarnitur" view, and the
 * group box below edits the module, size kind, count and gear of the current row. Edits from combo
 * boxes and search boxes run through run(), open the current row for editing when needed and write
 * one field. showSetRow copies the current row back into the boxes whenever the view's current row
 * or rows change.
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

// The "&Garnitur" tab of the maintenance dialog: the fitting sets by type, material, hinge side,
// module, size kind and gear.

namespace dv {

using namespace maintenanceui;

QWidget* MaintenanceDialog::makeSetTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsGarnitur"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Garnitúra összeállítás"), page));
    // The lambdas below capture these two view references, so they depend on the views living as
    // long as the page's widgets.
    View& sets = viewOf(m_ctx, "Tblgarnitur");
    View& names = viewOf(m_ctx, "Tblmodulnev");

    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(QStringLiteral("Garnitura:"), page));
    // The type lookup lists "tbltipus" by "Megnevezes" and keys each entry by "Tipuskod".
    m_setType = new LookupCombo(viewOf(m_ctx, "tbltipus"), QStringLiteral("Tipuskod"), QStringLiteral("Megnevezes"), page);
    m_setType->setObjectName(QStringLiteral("DBLookupTipus"));
    m_material = new QComboBox(page);
    m_material->setObjectName(QStringLiteral("cmbanyag"));
    m_material->addItems(Maintenance::materials());
    m_hinge = new QComboBox(page);
    m_hinge->setObjectName(QStringLiteral("cmbpant"));
    m_hinge->addItems(Maintenance::hingeSides());
    choose->addWidget(m_setType, 2);
    choose->addWidget(m_material, 1);
    choose->addWidget(m_hinge, 1);
    lay->addLayout(choose);
    // A chosen type is stored in field "Kod" of "Tbltarol" through edit, setValue and post, and
    // only then is the set reselected from the hinge and material boxes.
    connect(m_setType, &QComboBox::activated, this, [this] {
        run([this] {
            View& tarolo = viewOf(m_ctx, "Tbltarol");
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Kod"), m_setType->key());
            tarolo.post();
            setChanged();
        });
    });
    // currentIndexChanged also fires when code changes the index, which is why the copy button
    // blocks these two boxes while it resets the type.
    connect(m_material, &QComboBox::currentIndexChanged, this, [this] { run([this] { setChanged(); }); });
    connect(m_hinge, &QComboBox::currentIndexChanged, this, [this] { run([this] { setChanged(); }); });

    // The grid shows these six fields in this order; the pairs give headings to five of them.
    QTableView* grid = makeGrid(page, sets, {"Garkod", "Modulkod", "nev", "Meretkod", "Darab", "Getriebe"}, false, {},
                                {{"Garkod", "G.kód"}, {"Modulkod", "Modulkód"}, {"nev", "Modulnév"},
                                 {"Meretkod", "Méretkód"}, {"Getriebe", "Rz."}});
    grid->setObjectName(QStringLiteral("DBGridGarnitura"));
    lay->addWidget(grid, 1);
    // The navigator has no Insert button, so new rows come only from "&Hozzáad", which fills in
    // the set code.
    auto* nav = new ViewNavigator(sets,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Delete | ViewNavigator::Edit |
                                      ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavGarnitura"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    lay->addWidget(nav);

    auto* build = new QGroupBox(QStringLiteral("Garnitura felépítése"), page);
    auto* form = new QGridLayout(build);
    auto* add = new QPushButton(QStringLiteral("&Hozzáad"), build);
    add->setObjectName(QStringLiteral("BtnHozzaadGarnitura"));
    // A new row is appended and stamped with the current set code from m_rules; the other fields
    // are left for the boxes below.
    connect(add, &QPushButton::clicked, this, [this, &sets] {
        run([&] {
            sets.append();
            sets.setValue(QStringLiteral("Garkod"), m_rules.currentSetCode());
        });
    });
    m_setModule = new LookupCombo(names, QStringLiteral("Modulkod"), QStringLiteral("Modulnev"), build);
    m_setModule->setObjectName(QStringLiteral("DBLookupModul"));
    m_setModule->setToolTip(QStringLiteral("Moduknév megadása"));
    connect(m_setModule, &QComboBox::activated, this, [this, &sets] {
        run([&] {
            // Puts the current row into edit mode unless it is already being edited or appended.
            if (!sets.isEditing())
                sets.edit();
            sets.setValue(QStringLiteral("Modulkod"), m_setModule->key());
        });
    });
    m_sizeKind = new QComboBox(build);
    m_sizeKind->setObjectName(QStringLiteral("Cmbm_fugg"));
    m_sizeKind->setToolTip(QStringLiteral("Méretfüggőség"));
    m_sizeKind->addItems(Maintenance::sizeKinds());
    connect(m_sizeKind, &QComboBox::activated, this, [this, &sets](int index) {
        run([&] {
            // With no rows and nothing pending there is no row to write into, so the choice is
            // dropped and the box keeps the index it shows.
            if (sets.recordCount() == 0 && !sets.isEditing())
                return;
            if (!sets.isEditing())
                sets.edit();
            // The combo index itself is stored as "Meretkod"; showSetRow maps the stored value
            // back through sizeKindIndexFor.
            sets.setValue(QStringLiteral("Meretkod"), index);
        });
    });
    auto* count = new QLineEdit(build);
    count->setObjectName(QStringLiteral("DBEDarab"));
    count->setToolTip(QStringLiteral("Darabszám"));
    bindEdit(count, sets, QStringLiteral("Darab"));
    m_gear = new QComboBox(build);
    m_gear->setObjectName(QStringLiteral("cmbgetriebe"));
    // The box can be edited but typed text is never added to the list; textActivated delivers
    // either a picked entry or text confirmed with Enter.
    m_gear->setEditable(true);
    m_gear->setInsertPolicy(QComboBox::NoInsert);
    m_gear->addItems(Maintenance::gears());
    connect(m_gear, &QComboBox::textActivated, this, [this, &sets](const QString& text) {
        const auto code = Maintenance::gearCodeOf(text);
        // An empty optional from gearCodeOf leaves the row untouched and reports the first two
        // characters of the text: typing "xy12" shows "'xy' is not a valid integer value".
        if (!code) {
            m_ctx.messages.error(QStringLiteral("'%1' is not a valid integer value").arg(text.left(2)));
            return;
        }
        run([&] {
            if (sets.recordCount() == 0 && !sets.isEditing())
                return;
            if (!sets.isEditing())
                sets.edit();
            sets.setValue(QStringLiteral("Getriebe"), *code);
        });
    });
    // Both search boxes keep their case; the name box takes up to 40 characters and the code box
    // up to 7.
    m_setNameSearch = searchBox(QStringLiteral("EdModulnevKeres"), 40, false, build);
    m_setCodeSearch = searchBox(QStringLiteral("EdModulkodKeres"), 7, false, build);
    // Each edit in a search box moves "Tblmodulnev" to the nearest match in the given order and
    // writes that module code into the current set row. The names view moves even when no set row
    // can be written.
    auto moduleSearch = [this, &sets, &names](QLineEdit* box, const QString& order) {
        connect(box, &QLineEdit::textEdited, this, [this, &sets, &names, order](const QString& text) {
            run([&] {
                // The index is changed only when the other box was used last, not at every
                // keystroke.
                if (names.indexFields() != QStringList{order})
                    names.setIndexFieldNames({order});
                names.findNearest({text});
                if (sets.recordCount() == 0 && !sets.isEditing())
                    return;
                if (!sets.isEditing())
                    sets.edit();
                sets.setValue(QStringLiteral("Modulkod"), names.value(QStringLiteral("Modulkod")));
            });
        });
    };
    moduleSearch(m_setNameSearch, QStringLiteral("Modulnev"));
    moduleSearch(m_setCodeSearch, QStringLiteral("Modulkod"));
    form->addWidget(add, 0, 0);
    form->addWidget(new QLabel(QStringLiteral("Modulnév"), build), 1, 0);
    form->addWidget(m_setModule, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Méretkód"), build), 2, 0);
    form->addWidget(m_sizeKind, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Darab"), build), 2, 2);
    form->addWidget(count, 2, 3);
    form->addWidget(new QLabel(QStringLiteral("Rz."), build), 3, 0);
    form->addWidget(m_gear, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("Modulnév keresés"), build), 4, 0);
    form->addWidget(m_setNameSearch, 4, 1);
    form->addWidget(new QLabel(QStringLiteral("Modulkód keresés"), build), 4, 2);
    form->addWidget(m_setCodeSearch, 4, 3);
    lay->addWidget(build);
    // Both a move to another row and a change in the rows refresh the boxes of the group.
    connect(&sets, &View::currentChanged, this, &MaintenanceDialog::showSetRow);
    connect(&sets, &View::rowsChanged, this, &MaintenanceDialog::showSetRow);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Másol"), page);
    copy->setObjectName(QStringLiteral("BtnMasol"));
    connect(copy, &QPushButton::clicked, this, [this] {
        // The copy dialog is modal. After it closes, the type lookup is set to the "Kod" now held
        // in "Tbltarol".
        FittingSetCopyDialog dlg(m_ctx, m_rules, this);
        dlg.exec();
        run([this] {
            // While the blockers are in scope, m_material and m_hinge report no index changes and
            // so trigger no setChanged.
            const QSignalBlocker b1(m_material), b2(m_hinge);
            m_setType->setKey(viewOf(m_ctx, "Tbltarol").value(QStringLiteral("Kod")));
        });
    });
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(makeImportButton(page, QStringLiteral("garnitura")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

void MaintenanceDialog::setChanged()
{
    // selectSet takes the hinge index first and the material index second.
    m_rules.selectSet(m_hinge->currentIndex(), m_material->currentIndex());
}

void MaintenanceDialog::showSetRow()
{
    View& sets = viewOf(m_ctx, "Tblgarnitur");
    try {
        // A closed view, or an empty one with no pending row, leaves the boxes as they are.
        if (!sets.isOpen() || (sets.recordCount() == 0 && !sets.isEditing()))
            return;
        // All three values are read before any box is set, so a DataError from a read changes none
        // of the boxes.
        const int kind = Maintenance::sizeKindIndexFor(sets.value(QStringLiteral("Meretkod")));
        const QString gear = Maintenance::gearTextFor(sets.value(QStringLiteral("Getriebe")).toInt());
        const QVariant module = sets.value(QStringLiteral("Modulkod"));
        m_sizeKind->setCurrentIndex(kind);
        m_gear->setEditText(gear);
        m_setModule->setKey(module);
    } catch (const DataError&) {
        // the boxes stay as they were
    }
}

} // namespace dv
