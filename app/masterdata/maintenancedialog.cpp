#include "masterdata/maintenancedialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/maintenancekeyrule.h"
#include "data/messages.h"
#include "masterdata/partgridmodel.h"
#include "common/settingsstore.h"
#include "masterdata/fittingsetcopydialog.h"
#include "masterdata/modulecopydialog.h"
#include "masterdata/sortnumbersdialog.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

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

namespace dv {

namespace {

View& viewOf(AppContext& ctx, const char* name)
{
    return ctx.dm.view(QString::fromLatin1(name));
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit* searchBox(const QString& name, int maxLength, bool upper, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    return e;
}

// A click on the heading of the "Típus" tab closes the dialog.
class ClickToClose : public QObject {
public:
    ClickToClose(QWidget* target, QDialog* dialog) : QObject(target), m_dialog(dialog) { target->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            m_dialog->reject();
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

MaintenanceDialog::MaintenanceDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rules(ctx.dm, ctx.messages)
{
    setObjectName(QStringLiteral("PDlkarbantart"));
    setWindowTitle(QStringLiteral("Karbantartás"));
    setStyleSheet(QStringLiteral("QTableView { background: rgb(241, 239, 226); }"
                                 "QHeaderView::section { background: rgb(182, 201, 201); }"
                                 "QLineEdit, QComboBox { background: rgb(187, 204, 217); }"));
    for (const char* name : {"tbltipus", "Tblgarnitur", "Tblmodulnev", "Tblmodulkarb", "Tblarlista", "Tblrabat",
                             "Tblszin", "Tblnyitas", "Tbltarol"}) {
        View& v = viewOf(ctx, name);
        if (!v.isOpen())
            v.open();
    }
    auto* top = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(makeTypeTab(), QStringLiteral("Típus"));
    m_tabs->addTab(makeSetTab(), QStringLiteral("&Garnitur"));
    m_tabs->addTab(makeModuleTab(), QStringLiteral("&Modul"));
    m_partsTab = m_tabs->addTab(makePartsTab(), QStringLiteral("&Törzsadat"));
    m_tabs->addTab(makeModuleNameTab(), QStringLiteral("Modul&név"));
    auto* profile = new QWidget(this);
    profile->setObjectName(QStringLiteral("tsProfil"));
    m_profileLayout = new QVBoxLayout(profile);
    m_tabs->addTab(profile, QStringLiteral("Profil"));
    top->addWidget(m_tabs, 1);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(status);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        status->addWidget(m_status[i], i == 0 ? 2 : 1);
    }
    top->addWidget(status);
    m_lastTab = m_tabs->currentIndex();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_lastTab == m_partsTab && index != m_partsTab)
            run([this] { clearFilterBoxes(); });
        m_lastTab = index;
        if (index == 1 && m_setType)
            m_setType->setFocus();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    resize(1000, 680);
    setFixedSize(size());
}

MaintenanceDialog::~MaintenanceDialog() = default;

void MaintenanceDialog::run(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

QTableView* MaintenanceDialog::makeGrid(View& view, const QStringList& fields, bool editable, const QString& hint,
                                     const QList<QPair<QString, QString>>& captions)
{
    auto* model = new ViewModel(&view, fields, this);
    for (const auto& [field, caption] : captions)
        model->setColumnCaption(field, caption);
    connect(model, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    auto* grid = new QTableView(this);
    grid->setModel(model);
    grid->setToolTip(hint);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    if (!editable)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < fields.size(); ++c) {
        const QString f = fields[c].toLower();
        if (f.contains(QLatin1String("nev")) || f == QLatin1String("megnevezes") || f == QLatin1String("nemet")
            || f == QLatin1String("szerb") || f == QLatin1String("roman") || f == QLatin1String("angol"))
            grid->setColumnWidth(c, 200);
    }
    // the grid's current row and the view's cursor follow each other
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &view](const QModelIndex& current) {
                if (current.isValid() && view.recNo() != current.row() + 1)
                    run([&] { view.setRecNo(current.row() + 1); });
            });
    connect(&view, &View::currentChanged, grid, [grid, &view] {
        const int row = view.recNo() - 1;
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, std::max(0, grid->currentIndex().column())));
    });
    return grid;
}

QWidget* MaintenanceDialog::makeCloseButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("&Bezár"), parent);
    b->setObjectName(QStringLiteral("BtnBezar"));
    connect(b, &QPushButton::clicked, this, [this] {
        run([this] { clearFilterBoxes(); });
        reject();
    });
    return b;
}

QWidget* MaintenanceDialog::makeImportButton(QWidget* parent, const QString& tab)
{
    auto* b = new QPushButton(QStringLiteral("Import"), parent);
    b->setObjectName(QStringLiteral("BtnImport_") + tab);
    connect(b, &QPushButton::clicked, this, [this, tab] {
        if (importRequested)
            importRequested(tab);
    });
    return b;
}

void MaintenanceDialog::bindEdit(QLineEdit* edit, View& view, const QString& field)
{
    // boxes of number fields take only what the field takes
    edit->installEventFilter(new MaintenanceKeyRule(MaintenanceKeyRule::Kind::Number, edit, [&view, field] {
        const int i = view.fieldIndex(field);
        return i >= 0 && view.fieldInfo(i).def.type != FieldType::Text;
    }));
    auto show = [edit, &view, field] {
        if (edit->hasFocus() && edit->isModified())
            return;
        QString text;
        if (view.isOpen() && (view.recordCount() > 0 || view.isEditing()))
            text = view.field(field).asString();
        edit->setText(text);
        edit->setModified(false);
    };
    connect(&view, &View::currentChanged, edit, show);
    connect(&view, &View::rowsChanged, edit, show);
    show(); // the view may already stand on a row
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, &view, field] {
        if (!edit->isModified())
            return;
        edit->setModified(false);
        run([&] {
            if (!view.isEditing()) {
                if (view.recordCount() == 0)
                    return;
                view.edit();
            }
            view.field(field).setFromUser(edit->text());
        });
    });
}

QWidget* MaintenanceDialog::makeTypeTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTipus"));
    auto* lay = new QVBoxLayout(page);
    auto* title = heading(QStringLiteral("Ablaktípus karbantartás"), page);
    new ClickToClose(title, this);
    lay->addWidget(title);
    View& tipus = viewOf(m_ctx, "tbltipus");
    QTableView* grid = makeGrid(tipus,
                                {"Sorsz", "Tipuskod", "Megnevezes", "Szmin", "Szmax", "Mmin", "Mmax", "Nemet",
                                 "Szerb", "Rudzar", "Roman", "Angol"},
                                true, QStringLiteral("Ablaktípus adatok"));
    grid->setObjectName(QStringLiteral("DBGridTipus"));
    lay->addWidget(grid, 1);
    auto* nav = new ViewNavigator(tipus,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                                      ViewNavigator::Edit | ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavTipus"));
    nav->setToolTip(QStringLiteral("Navigáció"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    nav->confirmDelete = [this] { return m_ctx.messages.askOkCancel(QStringLiteral("Delete record?")); };
    connect(nav, &ViewNavigator::deleted, this, [this] { run([this] { m_rules.afterTypeDeleted(); }); });
    // Ctrl+Delete in the grid deletes like the navigator, with the same confirmation and after-step
    auto* del = new QAction(grid);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    del->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(del);
    connect(del, &QAction::triggered, this, [this, &tipus] {
        run([&] {
            if (tipus.recordCount() == 0 || !m_ctx.messages.askOkCancel(QStringLiteral("Delete record?")))
                return;
            tipus.deleteRecord();
            m_rules.afterTypeDeleted();
        });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    auto* sort = new QPushButton(QStringLiteral("Sorszám rendezés"), page);
    sort->setObjectName(QStringLiteral("BtnRendezes"));
    connect(sort, &QPushButton::clicked, this, [this] {
        SortNumbersDialog dlg(m_ctx, this);
        dlg.exec();
    });
    buttons->addWidget(sort);
    buttons->addWidget(makeImportButton(page, QStringLiteral("tipus")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

QWidget* MaintenanceDialog::makeSetTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsGarnitur"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Garnitúra összeállítás"), page));
    View& sets = viewOf(m_ctx, "Tblgarnitur");
    View& names = viewOf(m_ctx, "Tblmodulnev");

    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(QStringLiteral("Garnitura:"), page));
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
    connect(m_setType, &QComboBox::activated, this, [this] {
        run([this] {
            View& tarolo = viewOf(m_ctx, "Tbltarol");
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Kod"), m_setType->key());
            tarolo.post();
            setChanged();
        });
    });
    connect(m_material, &QComboBox::currentIndexChanged, this, [this] { run([this] { setChanged(); }); });
    connect(m_hinge, &QComboBox::currentIndexChanged, this, [this] { run([this] { setChanged(); }); });

    QTableView* grid = makeGrid(sets, {"Garkod", "Modulkod", "nev", "Meretkod", "Darab", "Getriebe"}, false, {},
                                {{"Garkod", "G.kód"}, {"Modulkod", "Modulkód"}, {"nev", "Modulnév"},
                                 {"Meretkod", "Méretkód"}, {"Getriebe", "Rz."}});
    grid->setObjectName(QStringLiteral("DBGridGarnitura"));
    lay->addWidget(grid, 1);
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
            if (sets.recordCount() == 0 && !sets.isEditing())
                return;
            if (!sets.isEditing())
                sets.edit();
            sets.setValue(QStringLiteral("Meretkod"), index);
        });
    });
    auto* count = new QLineEdit(build);
    count->setObjectName(QStringLiteral("DBEDarab"));
    count->setToolTip(QStringLiteral("Darabszám"));
    bindEdit(count, sets, QStringLiteral("Darab"));
    m_gear = new QComboBox(build);
    m_gear->setObjectName(QStringLiteral("cmbgetriebe"));
    m_gear->setEditable(true);
    m_gear->setInsertPolicy(QComboBox::NoInsert);
    m_gear->addItems(Maintenance::gears());
    connect(m_gear, &QComboBox::textActivated, this, [this, &sets](const QString& text) {
        const auto code = Maintenance::gearCodeOf(text);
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
    m_setNameSearch = searchBox(QStringLiteral("EdModulnevKeres"), 40, false, build);
    m_setCodeSearch = searchBox(QStringLiteral("EdModulkodKeres"), 7, false, build);
    auto moduleSearch = [this, &sets, &names](QLineEdit* box, const QString& order) {
        connect(box, &QLineEdit::textEdited, this, [this, &sets, &names, order](const QString& text) {
            run([&] {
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
    connect(&sets, &View::currentChanged, this, &MaintenanceDialog::showSetRow);
    connect(&sets, &View::rowsChanged, this, &MaintenanceDialog::showSetRow);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Másol"), page);
    copy->setObjectName(QStringLiteral("BtnMasol"));
    connect(copy, &QPushButton::clicked, this, [this] {
        FittingSetCopyDialog dlg(m_ctx, m_rules, this);
        dlg.exec();
        run([this] {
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
    m_rules.selectSet(m_hinge->currentIndex(), m_material->currentIndex());
}

void MaintenanceDialog::showSetRow()
{
    View& sets = viewOf(m_ctx, "Tblgarnitur");
    try {
        if (!sets.isOpen() || (sets.recordCount() == 0 && !sets.isEditing()))
            return;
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
    auto chooseModule = [this, &tarolo](const QVariant& code) {
        run([&] {
            tarolo.edit();
            tarolo.setValue(QStringLiteral("Modulkod"), code);
            tarolo.post();
        });
    };
    connect(m_module, &QComboBox::activated, this, [this, chooseModule] { chooseModule(m_module->key()); });
    auto moduleSearch = [this, &names, chooseModule](QLineEdit* box, const QString& order) {
        connect(box, &QLineEdit::textEdited, this, [this, &names, chooseModule, order](const QString& text) {
            run([&] {
                if (names.indexFields() != QStringList{order})
                    names.setIndexFieldNames({order});
                names.findNearest({text});
            });
            chooseModule(names.value(QStringLiteral("Modulkod")));
        });
    };
    moduleSearch(m_moduleNameSearch, QStringLiteral("Modulnev"));
    moduleSearch(m_moduleCodeSearch, QStringLiteral("Modulkod"));
    connect(&tarolo, &View::currentChanged, this, &MaintenanceDialog::showModule);
    connect(&tarolo, &View::rowsChanged, this, &MaintenanceDialog::showModule);

    int language = 3;
    try {
        language = m_ctx.settings.readInteger(QStringLiteral("nyelv"));
    } catch (const std::exception&) {
    }
    const QString nameField = Maintenance::partNameField(language);
    auto* group = new QGroupBox(QStringLiteral("Modul felépítés"), page);
    auto* glay = new QVBoxLayout(group);
    QTableView* grid = makeGrid(rows, {"Modulkod", nameField, "Min", "Max", "Mennyiseg"}, false, {},
                                {{"Modulkod", "Modulkód"}, {nameField, "Megenevezés"}, {"Mennyiseg", "Db"}});
    grid->setObjectName(QStringLiteral("DBGridModul"));
    glay->addWidget(grid, 1);
    lay->addWidget(group, 1);

    auto* edits = new QGridLayout;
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
    showRow();
    lay->addLayout(edits);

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
    connect(m_findArtikel, &QLineEdit::textEdited, this,
            [this](const QString&) { partSearch(m_findArtikel, QStringLiteral("ARTIKEL")); });
    connect(m_findBsnr, &QLineEdit::textEdited, this,
            [this](const QString&) { partSearch(m_findBsnr, QStringLiteral("BSNR")); });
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

void MaintenanceDialog::showModule()
{
    try {
        const QVariant code = viewOf(m_ctx, "Tbltarol").value(QStringLiteral("Modulkod"));
        m_moduleCode->setText(code.toString());
        m_module->setKey(code);
    } catch (const DataError&) {
    }
}

void MaintenanceDialog::partSearch(QLineEdit* box, const QString& field)
{
    run([&] {
        View& parts = viewOf(m_ctx, "Tblarlista");
        if (parts.indexFields() != QStringList{field})
            parts.setIndexFieldNames({field});
        parts.findNearest({box->text()});
    });
}

QWidget* MaintenanceDialog::makePartsTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTorzsadat"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Tőrzsadat karbantartás"), page));
    View& parts = viewOf(m_ctx, "Tblarlista");
    auto* model = new ViewModel(&parts,
                                {"BSNR", "BSNR2", "ARTIKEL", "BEZEICHN", "kod", "Grupp", "wg", "PREIS", "Epreis",
                                 "Kpreis", "PE", "Kpe", "Nemet", "Szerb", "ROMAN"},
                                this);
    model->setColumnCaption(QStringLiteral("kod"), QStringLiteral("Ács"));
    model->setColumnCaption(QStringLiteral("wg"), QStringLiteral("Rabatt"));
    model->setColumnReadOnly(QStringLiteral("wg"), true);
    connect(model, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
    auto* grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("DBGridArlista"));
    grid->setToolTip(QStringLiteral("Adatbázis módosítása"));
    grid->setModel(new PartGridModel(model, this));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setDefaultSectionSize(20);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &parts](const QModelIndex& current) {
                if (current.isValid() && parts.recNo() != current.row() + 1)
                    run([&] { parts.setRecNo(current.row() + 1); });
            });
    connect(&parts, &View::currentChanged, grid, [grid, &parts] {
        const int row = parts.recNo() - 1;
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, std::max(0, grid->currentIndex().column())));
    });
    for (int c : {3, 12, 13, 14})
        grid->setColumnWidth(c, 200);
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
    connect(m_searchBsnr, &QLineEdit::textEdited, this, [this] { partSearch(m_searchBsnr, QStringLiteral("BSNR")); });
    connect(m_searchArtikel, &QLineEdit::textEdited, this,
            [this] { partSearch(m_searchArtikel, QStringLiteral("ARTIKEL")); });
    connect(m_searchName, &QLineEdit::textEdited, this,
            [this] { partSearch(m_searchName, QStringLiteral("BEZEICHN")); });
    lower->addWidget(search, 2);

    auto* groups = new QGroupBox(QStringLiteral("Árucsoport"), page);
    auto* glay = new QGridLayout(groups);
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
    connect(m_aliasFilter, &QCheckBox::toggled, this, [this] {
        run([this] { m_pg->setText(QString::number(m_rules.groupOfAlias(m_alias->text()))); });
        applyPartFilter();
    });
    connect(m_pg, &QLineEdit::returnPressed, this, [this] {
        applyPartFilter();
        focusNextChild();
    });
    connect(breakBtn, &QPushButton::clicked, this, &MaintenanceDialog::breakGroup);

    auto* tools = new QGridLayout;
    m_priceVisible = new QCheckBox(QStringLiteral("Ár látható"), page);
    m_priceVisible->setObjectName(QStringLiteral("CheckBoxArlat"));
    try {
        m_priceVisible->setChecked(m_ctx.settings.readFlag(QStringLiteral("arlat")));
    } catch (const std::exception&) {
        m_priceVisible->setChecked(true);
    }
    tools->addWidget(m_priceVisible, 0, 0);
    // "Ár frissít" also updates the part groups while this is ticked
    m_groupsWithPrices = new QCheckBox(QStringLiteral("Á.csop frisités árral"), page);
    m_groupsWithPrices->setObjectName(QStringLiteral("CheckBoxCsopFrissit"));
    tools->addWidget(m_groupsWithPrices, 0, 1, 1, 2);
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
        tools->addWidget(b, 1, i++);
    }
    tools->addWidget(makeCloseButton(page), 1, i);
    lay->addLayout(lower);
    lay->addLayout(tools);
    return page;
}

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

void MaintenanceDialog::clearFilterBoxes()
{
    {
        const QSignalBlocker b1(m_pgFilter), b2(m_aliasFilter);
        m_pgFilter->setChecked(false);
        m_aliasFilter->setChecked(false);
    }
    m_rules.applyPartGroupFilter(false, m_rules.partGroup());
}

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

QWidget* MaintenanceDialog::makeModuleNameTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsModulnev"));
    page->setToolTip(QStringLiteral("Modulnév karbantartás"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Modulnév karbantartás"), page));
    View& names = viewOf(m_ctx, "Tblmodulnev");
    QTableView* grid = makeGrid(names, {"Modulkod", "Modulnev", "ModulnevD"}, true,
                                QStringLiteral("Modulkód és név megadása"),
                                {{"Modulkod", "Modulkód"}, {"Modulnev", "Modulnév"}, {"ModulnevD", "Német megnevezés"}});
    grid->setObjectName(QStringLiteral("DBGridModulnev"));
    lay->addWidget(grid, 1);
    auto* nav = new ViewNavigator(names,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                                      ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavModulnev"));
    nav->setToolTip(QStringLiteral("Navigálás az adatbázisban"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    auto* order = new QGroupBox(QStringLiteral("Rendezés"), page);
    auto* olay = new QHBoxLayout(order);
    m_orderByCode = new QRadioButton(QStringLiteral("Modulkód"), order);
    m_orderByCode->setObjectName(QStringLiteral("RadioModulkod"));
    m_orderByName = new QRadioButton(QStringLiteral("Modul név"), order);
    m_orderByName->setObjectName(QStringLiteral("RadioModulnev"));
    m_orderByName->setChecked(true);
    olay->addWidget(m_orderByCode);
    olay->addWidget(m_orderByName);
    connect(m_orderByCode, &QRadioButton::toggled, this, [this, &names](bool byCode) {
        run([&] { names.setIndexFieldNames({byCode ? QStringLiteral("Modulkod") : QStringLiteral("Modulnev")}); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    buttons->addWidget(order);
    buttons->addWidget(makeImportButton(page, QStringLiteral("modulnev")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

void MaintenanceDialog::setProfilePage(QWidget* page)
{
    page->setParent(m_profileLayout->parentWidget());
    m_profileLayout->addWidget(page);
}

bool MaintenanceDialog::pricesVisible() const
{
    return m_priceVisible->isChecked();
}

bool MaintenanceDialog::groupsWithPrices() const
{
    return m_groupsWithPrices->isChecked();
}

void MaintenanceDialog::focusMoved(QWidget* now)
{
    if (!now || !isAncestorOf(now))
        return;
    run([&] {
        // the common focus rule: module names by name, part searches by their field
        View& names = viewOf(m_ctx, "Tblmodulnev");
        if (names.indexFields() != QStringList{QStringLiteral("Modulnev")}) {
            names.setIndexFieldNames({QStringLiteral("Modulnev")});
            const QSignalBlocker b(m_orderByName);
            m_orderByName->setChecked(true);
        }
        QString order;
        if (now == m_searchBsnr || now == m_findBsnr)
            order = QStringLiteral("BSNR");
        else if (now == m_searchArtikel || now == m_findArtikel)
            order = QStringLiteral("ARTIKEL");
        else if (now == m_searchName)
            order = QStringLiteral("BEZEICHN");
        View& parts = viewOf(m_ctx, "Tblarlista");
        if (!order.isEmpty() && parts.indexFields() != QStringList{order})
            parts.setIndexFieldNames({order});
        // entering boxes of the part-group filter and module searches
        if (now == m_pg)
            clearFilterBoxes();
        else if (now == m_pgFilter && m_aliasFilter->isChecked())
            m_aliasFilter->setChecked(false);
        else if (now == m_alias && m_aliasFilter->isChecked())
            m_aliasFilter->setChecked(false);
        else if (now == m_aliasFilter && m_pgFilter->isChecked()) {
            const QSignalBlocker b(m_pgFilter);
            m_pgFilter->setChecked(false);
        } else if (now == m_moduleNameSearch)
            m_moduleCodeSearch->clear();
        else if (now == m_moduleCodeSearch) {
            names.setIndexFieldNames({QStringLiteral("Modulkod")});
            m_moduleNameSearch->clear();
        } else if (now == m_setNameSearch)
            m_setNameSearch->setText(viewOf(m_ctx, "Tblgarnitur").value(QStringLiteral("nev")).toString());
        else if (now == m_setCodeSearch) {
            names.setIndexFieldNames({QStringLiteral("Modulkod")});
            m_setCodeSearch->setText(viewOf(m_ctx, "Tblgarnitur").value(QStringLiteral("Modulkod")).toString());
        }
    });
    m_status[0]->setText(now->toolTip());
}

void MaintenanceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    run([this] {
        m_rules.activate();
        {
            const QSignalBlocker b1(m_material), b2(m_hinge);
            m_material->setCurrentIndex(0);
            m_hinge->setCurrentIndex(0);
        }
        for (LookupCombo* c : {m_setType, m_setModule, m_module, m_rowColour, m_rowOpening})
            c->reload();
        m_setType->setKey(viewOf(m_ctx, "Tbltarol").value(QStringLiteral("Kod")));
        {
            const QSignalBlocker b1(m_pgFilter), b2(m_aliasFilter);
            m_pgFilter->setChecked(false);
            m_aliasFilter->setChecked(false);
        }
        showSetRow();
        showModule();
    });
}

void MaintenanceDialog::done(int result)
{
    run([this] {
        clearFilterBoxes();
        m_rules.close();
    });
    if (refreshProfile) {
        try {
            refreshProfile();
        } catch (...) {
            m_ctx.messages.error(QStringLiteral("Hiba a profil betöltésnél!!"));
        }
    }
    try {
        m_ctx.settings.writeFlag(QStringLiteral("arlat"), m_priceVisible->isChecked());
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromUtf8(e.what()));
    }
    if (applySettings)
        run(applySettings);
    QDialog::done(result);
}

} // namespace dv
