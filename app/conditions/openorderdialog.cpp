/*
 * Builds the open window over the saved-order list of SavedOrders: a customer box, a "Selekcija"
 * toggle, a navigator and a read-only grid bound to the list view, and buttons to open, delete or
 * export. Every action runs through command, which shows a DataError as a message and swallows an
 * Abort, so a failed step leaves the window open. Each showing reactivates SavedOrders and refills
 * the customer box. Opening emits orderOpened and accepts; long opens and exports report progress
 * through a callback set on SavedOrders only for the duration of the call.
 */
#include "conditions/openorderdialog.h"

#include "conditions/orderdialogparts.h"
#include "common/appcontext.h"
#include "data/datamodule.h"
#include "conditions/savedorders.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace dv {

OpenOrderDialog::OpenOrderDialog(AppContext& ctx, SavedOrders& orders, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_orders(orders)
{
    setObjectName(QStringLiteral("frmmegnyit"));
    setWindowTitle(QStringLiteral("Otvoriti"));
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    View& list = orders.list();

    m_name = new QLabel(QStringLiteral("Ime kupca:"), this);
    m_name->setObjectName(QStringLiteral("Lbnev"));
    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_customer->setToolTip(QStringLiteral("Vevő kiválasztása"));
    m_customer->setMinimumContentsLength(30);
    connect(m_customer, &QComboBox::activated, this, &OpenOrderDialog::customerChosen);
    m_selection = new QCheckBox(QStringLiteral("Selekcija"), this);
    m_selection->setObjectName(QStringLiteral("Cbszur"));
    connect(m_selection, &QCheckBox::toggled, this,
            [this](bool on) { command([&] { m_orders.setSelection(on); }); });
    auto* navigator = new ViewNavigator(
        list, ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next | ViewNavigator::Last, this);
    // Navigator errors go to the same message sink as the errors caught by command.
    navigator->onError = [&messages = ctx.messages](const QString& text) { messages.error(text); };
    navigator->setToolTip(QStringLiteral("Navigálás"));

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    auto* model = new ViewModel(&list, {"Vevokod", "nev", "Rszam", "Datum"}, m_grid);
    model->setColumnCaption("Vevokod", QStringLiteral("Kund.Nr."));
    model->setColumnCaption("nev", QStringLiteral("Ime"));
    model->setColumnCaption("Rszam", QStringLiteral("Megb. sz."));
    model->setColumnCaption("Datum", QStringLiteral("Date"));
    m_grid->setModel(model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { command([&] { m_orders.list().setRecNo(i.row() + 1); }); });
    // The reverse direction: whenever the current record changes, by navigator, click or
    // SavedOrders, its grid row is selected; nothing is selected on a closed or empty list, which
    // has no current record.
    connect(&list, &View::currentChanged, m_grid, [this] {
        View& l = m_orders.list();
        if (l.isOpen() && !l.isEmpty()) m_grid->selectRow(l.recNo() - 1);
    });

    m_open = new QPushButton(QStringLiteral("&Otvoriti"), this);
    m_open->setObjectName(QStringLiteral("Btnmegnyit"));
    m_open->setToolTip(QStringLiteral("Régi rendelés megnyitása"));
    m_delete = new QPushButton(QStringLiteral("&Brisati"), this);
    m_delete->setObjectName(QStringLiteral("Btntorol"));
    m_delete->setToolTip(QStringLiteral("Régi rendelés törlése"));
    auto* excel = new QPushButton(QStringLiteral("Excel-exp"), this);
    excel->setObjectName(QStringLiteral("btnexcel"));
    auto* cancel = new QPushButton(QStringLiteral("Od&ustaje"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setToolTip(QStringLiteral("Müvelet megszakítása"));
    for (QPushButton* b : {m_open, m_delete, excel, cancel})
        b->setAutoDefault(false);
    connect(m_open, &QPushButton::clicked, this, &OpenOrderDialog::BtnmegnyitClick);
    connect(m_delete, &QPushButton::clicked, this, &OpenOrderDialog::BtntorolClick);
    connect(excel, &QPushButton::clicked, this, &OpenOrderDialog::btnexcelClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_progress = orderProgressBar(this);
    m_status = focusHintBar(this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_name);
    top->addWidget(m_customer, 1);
    top->addWidget(m_selection);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_open, m_delete, excel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(navigator);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(620, 480);
}

template <typename F> bool OpenOrderDialog::command(F&& f)
{
    try {
        f();
        return true;
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    return false;
}

void OpenOrderDialog::setExportOnly(bool on)
{
    // Export and cancel stay enabled in export-only mode.
    m_open->setEnabled(!on);
    m_delete->setEnabled(!on);
}

void OpenOrderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void OpenOrderDialog::FormActivate()
{
    command([&] {
        m_orders.activateOpenWindow();
        // the customer box lists the customers by name, keyed by code
        View& customers = m_orders.customers();
        // The current customer code is taken before the box is refilled so the same customer is
        // reselected; findData gives -1 when the code is gone or the view is empty, leaving the
        // box blank.
        const QString current =
            customers.isEmpty() ? QString() : customers.value(QStringLiteral("Vevokod")).toString();
        m_customer->clear();
        const int code = customers.fieldIndex(QStringLiteral("Vevokod"));
        const int name = customers.fieldIndex(QStringLiteral("Vevonev"));
        for (int row = 0; row < customers.recordCount(); ++row)
            m_customer->addItem(customers.valueAt(row, name).toString(), customers.valueAt(row, code));
        m_customer->setCurrentIndex(m_customer->findData(current));
    });
    // The blocker keeps the reset from firing toggled, so a new showing does not call
    // setSelection(false) on SavedOrders.
    const QSignalBlocker block(m_selection);
    m_selection->setChecked(false);
    m_progress->setValue(0);
}

void OpenOrderDialog::customerChosen()
{
    const QString code = m_customer->currentData().toString();
    // An item without a code does nothing.
    if (!code.isEmpty()) command([&] { m_orders.chooseCustomer(code); });
}

void OpenOrderDialog::BtnmegnyitClick()
{
    // The callback is cleared right after the call even when it failed, since command has already
    // caught the error by then.
    m_orders.progress = [this](int p) { m_progress->setValue(p); };
    bool opened = false;
    command([&] { opened = m_orders.openCurrent(); });
    m_orders.progress = nullptr;
    if (!opened) return;
    // The name label takes the conditions name only when it is not empty; otherwise it keeps its
    // text.
    if (!m_orders.conditionsName().isEmpty()) m_name->setText(m_orders.conditionsName());
    emit orderOpened();
    accept();
}

void OpenOrderDialog::BtntorolClick()
{
    command([&] { m_orders.removeCurrent(); });
}

void OpenOrderDialog::btnexcelClick()
{
    m_orders.progress = [this](int p) { m_progress->setValue(p); };
    QString path;
    command([&] { path = m_orders.exportCsv(); });
    m_orders.progress = nullptr;
    // The bar is reset after the export; the file is opened only when a path came back and an
    // opener is set.
    m_progress->setValue(0);
    if (!path.isEmpty() && openFile) openFile(path);
}

} // namespace dv
