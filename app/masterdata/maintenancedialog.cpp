/*
 * Builds the tabbed maintenance dialog over the data module's views and leaves the rules to
 * Maintenance. Grid models and page colours are built lazily: work registered with whenFirstShown
 * runs when a tab page is first shown, and pageShown drives this from the tab switch. Edit boxes
 * follow their view's current row through its signals and write back when editing finishes. View
 * operations go through run, which drops Abort and shows data errors as messages. Showing the
 * dialog activates the rules and reloads the lookup lists; done closes the rules and then calls
 * the optional refresh and settings hooks.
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
#include <QChildEvent>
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

namespace dv {

using namespace maintenanceui;

namespace {

// The dialog's colours. They are set on each tab page when it is first shown (and on the windows the
// dialog opens), not on the dialog itself: a style sheet there would style every widget of every tab
// while the dialog opens.
const QString& colours()
{
    static const QString sheet = QStringLiteral("QTableView { background: rgb(241, 239, 226); }"
                                                "QHeaderView::section { background: rgb(182, 201, 201); }"
                                                "QLineEdit, QComboBox { background: rgb(187, 204, 217); }");
    return sheet;
}

} // namespace

MaintenanceDialog::MaintenanceDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rules(ctx.dm, ctx.messages)
{
    setObjectName(QStringLiteral("PDlkarbantart"));
    setWindowTitle(QStringLiteral("Karbantartás"));
    // Every view the tabs bind to is opened before the pages are built, so edit boxes bound during
    // construction can read a row at once.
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
    // The parts tab's index is kept so that leaving that tab can be detected and its filter boxes
    // cleared.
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
    // The page shown at construction gets its first-show work here, because currentChanged fires
    // only on later switches.
    pageShown(m_tabs->currentWidget());
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        pageShown(m_tabs->widget(index));
        if (m_lastTab == m_partsTab && index != m_partsTab)
            run([this] { clearFilterBoxes(); });
        m_lastTab = index;
        // Index 1 is the set tab (added second), and its window-type box takes focus when that tab
        // is reached.
        if (index == 1 && m_setType)
            m_setType->setFocus();
    });
    // This application-wide focus signal is narrowed to widgets inside this dialog by focusMoved.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    resize(1000, 680);
    setFixedSize(size());
}

MaintenanceDialog::~MaintenanceDialog() = default;

void MaintenanceDialog::whenFirstShown(QWidget* page, std::function<void()> build)
{
    // On a page already shown the work runs at once; otherwise it is queued for that page in
    // registration order.
    if (m_shownPages.contains(page))
        build();
    else
        m_onFirstShow[page].append(std::move(build));
}

void MaintenanceDialog::whenFirstShown(QWidget* page, QTableView* grid, View& view, std::function<void()> setModel)
{
    // the grid's current row and the view's cursor follow each other; a cursor move made before the
    // grid has its model is shown when it takes it
    auto cursorMoved = std::make_shared<bool>(false);
    auto showCursor = [grid, &view] {
        // recNo counts from 1 and grid rows from 0, so recNo 3 selects row 2, and recNo 0 or less
        // selects nothing. The current column is kept, or column 0 if none is current.
        const int row = view.recNo() - 1;
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(grid->model()->index(row, std::max(0, grid->currentIndex().column())));
    };
    connect(&view, &View::currentChanged, grid, [grid, cursorMoved, showCursor] {
        if (grid->model())
            showCursor();
        else
            *cursorMoved = true;
    });
    whenFirstShown(page, [this, grid, &view, setModel = std::move(setModel), cursorMoved, showCursor] {
        setModel();
        // The selection model exists only after setModel, so the row-to-cursor link is connected
        // here. The recNo check stops the two links from triggering each other endlessly.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, &view](const QModelIndex& current) {
                    if (current.isValid() && view.recNo() != current.row() + 1)
                        run([&] { view.setRecNo(current.row() + 1); });
                });
        if (*cursorMoved && view.isOpen())
            run(showCursor);
    });
}

void MaintenanceDialog::pageShown(QWidget* page)
{
    if (!page || m_shownPages.contains(page))
        return;
    // The page is marked shown before its queue runs, so work registered for it during a build
    // runs at once. take() removes the queue so nothing runs twice.
    m_shownPages.insert(page);
    page->setStyleSheet(colours());
    const QList<std::function<void()>> builds = m_onFirstShow.take(page);
    for (const auto& build : builds)
        build();
}

void MaintenanceDialog::childEvent(QChildEvent* event)
{
    QDialog::childEvent(event);
    // the windows opened over the dialog (copy, sort, foreign parts, file and message boxes) wear its
    // colours as they did when the dialog itself held them
    if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
        auto* w = static_cast<QWidget*>(event->child());
        // Only top-level windows without a style sheet of their own get the colours; ordinary
        // child widgets take theirs from their tab page.
        if (w->isWindow() && w->styleSheet().isEmpty())
            w->setStyleSheet(colours());
    }
}

void MaintenanceDialog::run(const std::function<void()>& action)
{
    try {
        // An Abort is dropped silently and a DataError is shown as an error message. Any other
        // exception passes out to the caller.
        action();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

QTableView* MaintenanceDialog::makeGrid(QWidget* page, View& view, const QStringList& fields, bool editable,
                                        const QString& hint, const QList<QPair<QString, QString>>& captions)
{
    auto* grid = new QTableView(page);
    // the row height before the model: set afterwards it resizes every row one by one
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setToolTip(hint);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!editable)
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is created only when the page is first shown. Until then the grid has no model,
    // and cursor moves are only recorded by the overload above.
    whenFirstShown(page, grid, view, [this, grid, &view, fields, captions] {
        auto* model = new ViewModel(&view, fields, this);
        for (const auto& [field, caption] : captions)
            model->setColumnCaption(field, caption);
        connect(model, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });
        grid->setModel(model);
        for (int c = 0; c < fields.size(); ++c) {
            // Columns whose lowercased name contains "nev" or is one of the listed name fields get
            // width 200; the others keep the default width.
            const QString f = fields[c].toLower();
            if (f.contains(QLatin1String("nev")) || f == QLatin1String("megnevezes") || f == QLatin1String("nemet")
                || f == QLatin1String("szerb") || f == QLatin1String("roman") || f == QLatin1String("angol"))
                grid->setColumnWidth(c, 200);
        }
    });
    return grid;
}

QWidget* MaintenanceDialog::makeCloseButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("&Bezár"), parent);
    b->setObjectName(QStringLiteral("BtnBezar"));
    connect(b, &QPushButton::clicked, this, [this] {
        // The filter boxes are cleared before reject, and a failure there is only shown by run; it
        // does not stop the close.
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
        // Without an importRequested handler the button does nothing. The handler receives the
        // same tab name used in the button's object name.
        if (importRequested)
            importRequested(tab);
    });
    return b;
}

void MaintenanceDialog::bindEdit(QLineEdit* edit, View& view, const QString& field)
{
    // boxes of number fields take only what the field takes
    edit->installEventFilter(new MaintenanceKeyRule(MaintenanceKeyRule::Kind::Number, edit, [&view, field] {
        // The field type is looked up on every check, so a field the view lacks (index below 0)
        // counts as a text field.
        const int i = view.fieldIndex(field);
        return i >= 0 && view.fieldInfo(i).def.type != FieldType::Text;
    }));
    auto show = [edit, &view, field] {
        // A box the user is typing in keeps its unsaved text when the view moves or changes. A
        // closed view, or an empty one not in edit, shows an empty box.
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
        // Only a modified box writes back. The flag is reset before the write, so a failed write
        // is not attempted again on the next editing finished.
        edit->setModified(false);
        run([&] {
            if (!view.isEditing()) {
                // On an empty view that is not editing or inserting, the typed value is not
                // stored.
                if (view.recordCount() == 0)
                    return;
                view.edit();
            }
            view.field(field).setFromUser(edit->text());
        });
    });
}

void MaintenanceDialog::setProfilePage(QWidget* page)
{
    // The page is reparented to the Profil tab's widget and added to its layout.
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
    // Focus changes outside the dialog, including focus moving to no widget, are ignored.
    if (!now || !isAncestorOf(now))
        return;
    run([&] {
        // the common focus rule: module names by name, part searches by their field
        View& names = viewOf(m_ctx, "Tblmodulnev");
        // Every focus change inside the dialog puts module names back in name order. The by-name
        // option is checked under a signal blocker so that checking it does not start another
        // reorder.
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
        // Only the search boxes choose a part order, and the index is set only when it differs, so
        // most focus changes cause no re-sort.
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
    // The first status panel shows the tooltip of the newly focused widget, even when the steps
    // above failed.
    m_status[0]->setText(now->toolTip());
}

void MaintenanceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    run([this] {
        m_rules.activate();
        {
            // The material and hinge boxes are reset without signals, since activate has already
            // selected set 0, 0.
            const QSignalBlocker b1(m_material), b2(m_hinge);
            m_material->setCurrentIndex(0);
            m_hinge->setCurrentIndex(0);
        }
        // The lookup lists are reloaded on every show, after activate has opened their views.
        for (LookupCombo* c : {m_setType, m_setModule, m_module, m_rowColour, m_rowOpening})
            c->reload();
        // The window-type box follows `Kod` of the stored entry. The filter check boxes are
        // cleared without signals to match the unfiltered price list the rules left.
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
        // Filter boxes are cleared before the rules close; an error here is shown but does not
        // stop the remaining steps.
        clearFilterBoxes();
        m_rules.close();
    });
    if (refreshProfile) {
        try {
            // Any exception from the profile refresh becomes one fixed error message, so the
            // dialog still finishes closing.
            refreshProfile();
        } catch (...) {
            m_ctx.messages.error(QStringLiteral("Hiba a profil betöltésnél!!"));
        }
    }
    try {
        // The price-visibility box is stored as flag "arlat" on every close, accepted or rejected.
        // Only std::exception failures of this write are reported here.
        m_ctx.settings.writeFlag(QStringLiteral("arlat"), m_priceVisible->isChecked());
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromUtf8(e.what()));
    }
    // applySettings runs last, through run, just before the base class finishes the dialog.
    if (applySettings)
        run(applySettings);
    QDialog::done(result);
}

} // namespace dv
