/*
 * The discount dialog: a grid of group discounts, a side column with fixed prices, reset, filter,
 * load and the surcharge and extra-discount edits, and a hidden panel for new or deleted groups.
 * Every action runs through run(), which shows data errors as messages and drops an Abort
 * silently. showEvent() opens the operations and done() closes them, so opening and closing the
 * dialog brackets each session. The filter check box mirrors the operations' filter and is set
 * again after every step that can change it, and the customer label follows the operations through
 * a hook set here and cleared in the destructor.
 */
#include "conditions/discountswindow.h"

#include "common/appcontext.h"
#include "conditions/basicsettings.h"
#include "data/datamodule.h"
#include "conditions/discountoperations.h"
#include "conditions/shadedcolumndelegate.h"
#include "conditions/fixedpriceswindow.h"
#include "conditions/customerpicker.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

namespace {

// With auto-default off, a focused button never becomes the dialog's default, so Return in an edit
// does not click it; only the new-group "OK" is made default, in showNewGroupPanel().
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

DiscountsWindow::DiscountsWindow(AppContext& ctx, DiscountOperations& ops, const BasicSettings& basic, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ops(ops), m_basic(basic)
{
    setObjectName(QStringLiteral("TFrmrabat"));
    setWindowTitle(QStringLiteral("Rabatt"));

    // Only "OK" (or a double click) picks: Escape or the close button leave the conditions as they are,
    // so that the loaded discounts and unsaved edits are not wiped by a picker closed to cancel.
    pickCustomer = [this]() -> std::optional<Customer> {
        CustomerPicker picker(m_ctx, this);
        // An accepted picker with an empty code also counts as cancelled, so load() and save()
        // then do nothing.
        if (picker.exec() != QDialog::Accepted || picker.pickedCode().isEmpty()) return std::nullopt;
        return Customer{picker.pickedCode(), picker.pickedName()};
    };

    auto* layout = new QVBoxLayout(this);
    buildMenu();

    auto* title = new QLabel(QStringLiteral("Rabatte"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    m_customer = new QLabel(m_ops.loadedName(), this);
    m_customer->setObjectName(QStringLiteral("Lbnev"));
    auto* sort = button(this, "Button1", QStringLiteral("Sortierung"));
    connect(sort, &QPushButton::clicked, this, [this] { run([this] { m_ops.toggleOrder(); }); });
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addWidget(m_customer, 1);
    head->addWidget(sort);
    layout->addLayout(head);

    // The column order matters: index 2 (Neve) is stretched below and only columns 0 to 2 get the
    // shaded delegate, leaving the discount column as it is.
    m_groupModel = new ViewModel(
        &m_ops.groups(),
        {QStringLiteral("PG"), QStringLiteral("alias"), QStringLiteral("Neve"), QStringLiteral("Rab")}, this);
    m_groupModel->setColumnCaption(QStringLiteral("PG"), QStringLiteral("Waren Gruppe"));
    m_groupModel->setColumnCaption(QStringLiteral("alias"), QStringLiteral("WG Alias"));
    m_groupModel->setColumnCaption(QStringLiteral("Neve"), QStringLiteral("Bezeichnung"));
    m_groupModel->setColumnCaption(QStringLiteral("Rab"), QStringLiteral("Rabatt"));
    // Group codes cannot be edited in the grid; new codes come in through the new-group panel.
    m_groupModel->setColumnReadOnly(QStringLiteral("PG"), true);
    connect(m_groupModel, &ViewModel::errorOccurred, this,
            [this](const QString& t) { m_ctx.messages.error(t); });
    m_groups = new QTableView(this);
    m_groups->setObjectName(QStringLiteral("DBGrid1"));
    m_groups->setModel(m_groupModel);
    // the group names take the spare width: they are the longest texts of the grid
    m_groups->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto* shaded = new ShadedColumnDelegate(m_groups);
    for (int column = 0; column < 3; ++column)
        m_groups->setItemDelegateForColumn(column, shaded);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_groups, 3);
    middle->addWidget(buildConditions(), 2);
    layout->addLayout(middle, 1);
    layout->addWidget(buildNewGroupPanel());

    // The operations call this hook when the loaded customer changes; the destructor clears it so
    // it never reaches a destroyed label.
    m_ops.customerLabelChanged = [this](const QString& name) { m_customer->setText(name); };
    resize(900, 560);
}

DiscountsWindow::~DiscountsWindow()
{
    m_ops.customerLabelChanged = nullptr;
}

void DiscountsWindow::buildMenu()
{
    // buildMenu() needs the layout created in the constructor just before it, since layout() would
    // be null earlier.
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* menu = bar->addMenu(QStringLiteral("Rabatt"));
    menu->setObjectName(QStringLiteral("Rabatt1"));
    // Each menu action's handler is wrapped in run(), so errors from the operations become
    // messages.
    auto add = [&](const char* name, const QString& text, std::function<void()> handler) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
        return a;
    };
    add("Mentsvevhz1", QStringLiteral("Beim Kunden speichern"), [this] { save(); });
    add("I1", QStringLiteral("Import aus Excel"), [this] { m_ops.importSheet(); });
    m_exportAction = add("Excelexportieren1", QStringLiteral("Excel exportieren"), [this] {
        // The action is greyed out while the export runs, so it cannot be triggered a second time
        // meanwhile.
        m_exportAction->setEnabled(false);
        const QString path = m_ops.exportGroups();
        m_exportAction->setEnabled(true);
        // An empty path means nothing was written; the second argument is true when the export
        // setting is 1 ("Open Office").
        if (!path.isEmpty() && openWorkbook) openWorkbook(path, m_basic.exportWay == 1);
    });
    add("janygcsoportltrehozsa1", QStringLiteral("Anlegen einer neuen Materialgruppe/Löschen"),
        [this] { showNewGroupPanel(true); });
    layout()->setMenuBar(bar);
}

QWidget* DiscountsWindow::buildConditions()
{
    auto* side = new QWidget(this);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    auto* fix = new QGroupBox(QStringLiteral("Fix-Peis"), side);
    fix->setObjectName(QStringLiteral("GroupBox1"));
    m_edit = button(fix, "BitBtn5", QStringLiteral("Bearbeiten"));
    connect(m_edit, &QPushButton::clicked, this, [this] {
        // The fixed-price window is modal and destroyed when exec() returns.
        FixedPricesWindow window(m_ctx, this);
        window.exec();
    });
    (new QHBoxLayout(fix))->addWidget(m_edit);

    auto* table = new QGroupBox(QStringLiteral("Table"), side);
    table->setObjectName(QStringLiteral("GroupBox2"));
    m_reset = button(table, "BitBtn2", QStringLiteral("Standardwert"));
    connect(m_reset, &QPushButton::clicked, this, [this] { run([this] { m_ops.reset(); }); });
    m_filter = new QCheckBox(QStringLiteral("Filter"), table);
    m_filter->setObjectName(QStringLiteral("Cbszur"));
    // Checked from the start, like the operations' filter default.
    m_filter->setChecked(true);
    // clicked is emitted only for user clicks, not for setChecked(), so the re-syncs elsewhere
    // never call back into setFilter().
    connect(m_filter, &QCheckBox::clicked, this,
            [this](bool on) { run([this, on] { m_ops.setFilter(on); }); });
    auto* th = new QHBoxLayout(table);
    th->addWidget(m_reset);
    th->addWidget(m_filter);

    auto* from = new QGroupBox(QStringLiteral("Rabat von Kude"), side);
    from->setObjectName(QStringLiteral("GroupBox3"));
    m_load = button(from, "BitBtn4", QStringLiteral("Einlesen"));
    connect(m_load, &QPushButton::clicked, this, [this] { run([this] { load(); }); });
    (new QHBoxLayout(from))->addWidget(m_load);

    auto* customer = new QGroupBox(QStringLiteral("Kunde Fix-Peis"), side);
    customer->setObjectName(QStringLiteral("GroupBox4"));
    auto* fixedModel =
        new ViewModel(&m_ops.fixedPrices(),
                      {QStringLiteral("BSNR"), QStringLiteral("Megnevezes"), QStringLiteral("K005")}, this);
    fixedModel->setColumnCaption(QStringLiteral("BSNR"), QStringLiteral("BSNR"));
    fixedModel->setColumnCaption(QStringLiteral("Megnevezes"), QStringLiteral("Bezeichnung"));
    fixedModel->setColumnCaption(QStringLiteral("K005"), QStringLiteral("Preis"));
    connect(fixedModel, &ViewModel::errorOccurred, this,
            [this](const QString& t) { m_ctx.messages.error(t); });
    m_fixed = new QTableView(customer);
    m_fixed->setObjectName(QStringLiteral("DBGrid2"));
    m_fixed->setModel(fixedModel);
    m_fixed->horizontalHeader()->setStretchLastSection(true);

    auto* number =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), this);
    m_surcharge = new QLineEdit(customer);
    m_surcharge->setObjectName(QStringLiteral("DBEdit1"));
    m_surcharge->setValidator(number);
    m_extra = new QLineEdit(customer);
    m_extra->setObjectName(QStringLiteral("DBEdit2"));
    m_extra->setValidator(number);
    // Both edits are stored when they lose the focus, handled in eventFilter().
    m_surcharge->installEventFilter(this);
    m_extra->installEventFilter(this);
    // Return moves the focus on, which fires the focus-out store of the extra discount.
    connect(m_extra, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto* g = new QGridLayout(customer);
    g->addWidget(m_fixed, 0, 0, 1, 3);
    auto* l1 = new QLabel(QStringLiteral("Zuschlag (MTZ)"), customer);
    l1->setBuddy(m_surcharge);
    auto* l2 = new QLabel(QStringLiteral("Extra Rabatt:"), customer);
    l2->setBuddy(m_extra);
    g->addWidget(l1, 1, 0);
    g->addWidget(m_surcharge, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), customer), 1, 2);
    g->addWidget(l2, 2, 0);
    g->addWidget(m_extra, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), customer), 2, 2);

    m_ok = new QPushButton(QStringLiteral("OK"), side);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    v->addWidget(fix);
    v->addWidget(table);
    v->addWidget(from);
    v->addWidget(customer, 1);
    v->addWidget(m_ok);
    return side;
}

QWidget* DiscountsWindow::buildNewGroupPanel()
{
    m_panel = new QGroupBox(QStringLiteral("Neue Gruppe"), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    // Starts at "0"; key presses in this field are limited by eventFilter().
    m_code = new QLineEdit(QStringLiteral("0"), m_panel);
    m_code->setObjectName(QStringLiteral("Ekod"));
    m_code->installEventFilter(this);
    m_name = new QLineEdit(m_panel);
    m_name->setObjectName(QStringLiteral("Enev"));
    m_alias = new QLineEdit(m_panel);
    m_alias->setObjectName(QStringLiteral("Eacs"));
    for (QLineEdit* e : {m_code, m_name, m_alias})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto* ok = button(m_panel, "Btnok", QStringLiteral("OK"));
    auto* cancel = button(m_panel, "btnmegse", QStringLiteral("Cancel"));
    auto* del = button(m_panel, "Btntorles", QStringLiteral("Löschen"));
    connect(ok, &QPushButton::clicked, this, [this] {
        run([this] {
            // The result only decides where the focus goes; the operations report refusals
            // themselves through Messages.
            switch (m_ops.addGroup(m_code->text(), m_name->text(), m_alias->text())) {
            case DiscountOperations::NewGroupResult::Added:
                showNewGroupPanel(false);
                break;
            case DiscountOperations::NewGroupResult::BadCode:
            case DiscountOperations::NewGroupResult::CodeExists:
                m_code->setFocus();
                break;
            case DiscountOperations::NewGroupResult::NameMissing:
                m_name->setFocus();
                break;
            }
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this] { showNewGroupPanel(false); });
    connect(del, &QPushButton::clicked, this, [this] {
        // The filter box is re-synced after the delete even when run() caught an error, since the
        // deletion may have changed the filter.
        run([this] { m_ops.deleteGroup(m_code->text()); });
        m_filter->setChecked(m_ops.filterOn());
    });

    auto* g = new QGridLayout(m_panel);
    const QList<QPair<QString, QLineEdit*>> rows{{QStringLiteral("Gruppen code:"), m_code},
                                                 {QStringLiteral("Bezeichnung:"), m_name},
                                                 {QStringLiteral("Alias"), m_alias}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* l = new QLabel(rows[i].first, m_panel);
        l->setBuddy(rows[i].second);
        g->addWidget(l, i, 0);
        g->addWidget(rows[i].second, i, 1);
    }
    g->addWidget(ok, 0, 2);
    g->addWidget(cancel, 1, 2);
    g->addWidget(del, 2, 2);
    m_panel->hide();
    return m_panel;
}

// While the panel shows, reset, load, fixed-price edit and the main OK are disabled, so the dialog
// cannot be accepted halfway through a new group; the menu stays usable.
void DiscountsWindow::showNewGroupPanel(bool show)
{
    m_panel->setVisible(show);
    for (QPushButton* b : {m_reset, m_load, m_edit, m_ok})
        b->setEnabled(!show);
    if (show) {
        if (auto* ok = m_panel->findChild<QPushButton*>(QStringLiteral("Btnok"))) ok->setDefault(true);
        m_code->setFocus();
    }
}

void DiscountsWindow::showEvent(QShowEvent* event)
{
    // The base show runs first; then the operations open the folder and views and turn the filter
    // on, which the check box is set to match.
    QDialog::showEvent(event);
    run([this] { m_ops.open(); });
    m_filter->setChecked(true);
    showNewGroupPanel(false);
    // The label is refreshed here because the loaded customer may have changed while the dialog
    // was hidden.
    m_customer->setText(m_ops.loadedName());
    showTarolo();
}

void DiscountsWindow::showTarolo()
{
    // The two edits show fields of the first `Tbltarol` record: Grupp5 is the surcharge, Grupp1
    // the extra discount.
    View& t = m_ctx.dm.view(QStringLiteral("Tbltarol"));
    run([&] {
        if (!t.isOpen()) t.open();
        t.first();
        m_surcharge->setText(t.field(QStringLiteral("Grupp5")).displayText());
        m_extra->setText(t.field(QStringLiteral("Grupp1")).displayText());
    });
}

void DiscountsWindow::storeTarolo(const QString& field, QLineEdit* edit)
{
    // Stores one edit into the first `Tbltarol` record, then shows the stored values again.
    View& t = m_ctx.dm.view(QStringLiteral("Tbltarol"));
    run([&] {
        if (!t.isOpen()) t.open();
        t.first();
        if (!t.isEditing()) t.edit();
        // as the field takes typed text: a lone separator is no number and is refused with the
        // conversion message; an empty surcharge counts as 0
        const QString text = edit->text().trimmed();
        t.field(field).setFromUser(text.isEmpty() ? QStringLiteral("0") : text);
        t.post();
    });
    // When run() caught a refused value the record is still in edit mode; cancelling drops it, and
    // showTarolo() then puts the stored value back into the edit.
    if (t.isEditing()) t.cancel();
    showTarolo();
}

bool DiscountsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The group code field takes only digits, "-" and editing keys; anything else beeps and is
    // swallowed by returning true.
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                             key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
                             key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Left ||
                             key->key() == Qt::Key_Right || key->key() == Qt::Key_Delete || t.isEmpty();
        if (!control && !(t.size() == 1 && (t[0].isDigit() || t[0] == u'-'))) {
            QApplication::beep();
            return true;
        }
    }
    if ((watched == m_surcharge || watched == m_extra) && event->type() == QEvent::FocusOut) {
        if (watched == m_extra) {
            // An empty extra discount is written back as "0" before storing, so the edit shows
            // what is saved.
            if (m_extra->text().trimmed().isEmpty()) m_extra->setText(QStringLiteral("0"));
            storeTarolo(QStringLiteral("Grupp1"), m_extra);
            // leaving "Extra Rabatt:" goes on to "OK" (not when the whole window loses the focus)
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(this, [this] { if (isVisible()) m_ok->setFocus(); }, Qt::QueuedConnection);
        } else {
            storeTarolo(QStringLiteral("Grupp5"), m_surcharge);
        }
    }
    // Events that pass the checks above, including every focus-out, still go on to the base
    // handler.
    return QDialog::eventFilter(watched, event);
}

void DiscountsWindow::load()
{
    const std::optional<Customer> c = pickCustomer ? pickCustomer() : std::nullopt;
    if (!c) return;
    // The load button is greyed out while the workbooks are read.
    m_load->setEnabled(false);
    // The export setting value is cast to the sheet way as it stands.
    m_ops.loadConditions(c->code, c->name, DiscountOperations::SheetWay(m_basic.exportWay));
    m_load->setEnabled(true);
    m_filter->setChecked(m_ops.filterOn());
}

void DiscountsWindow::save()
{
    const std::optional<Customer> c = pickCustomer ? pickCustomer() : std::nullopt;
    if (!c) return;
    m_ops.saveWithCustomer(c->code, c->name);
}

void DiscountsWindow::run(const std::function<void()>& action)
{
    // Abort ends the action without a message; DataError shows its text; other std::exception
    // types show what(), read as local 8-bit text. Any other exception type leaves this method.
    try {
        action();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromLocal8Bit(e.what()));
    }
}

void DiscountsWindow::done(int result)
{
    // The operations close first, moving discounts to twin rows and refreshing summaries, while
    // the dialog still exists; an error there is shown but the dialog closes anyway.
    run([this] { m_ops.close(); });
    // Closing turns the filter off, so the box is set to match.
    m_filter->setChecked(m_ops.filterOn());
    QDialog::done(result);
}

} // namespace dv
