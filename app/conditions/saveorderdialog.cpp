/*
 * Runs the save window over a SavedOrders shared with the open window. It shows either a
 * searchable customer list or, while an order is open, a panel naming the order a save would
 * overwrite. Each time the dialog is shown it opens its customer view and picks the panel from the
 * open-order marker. Save installs a progress hook on SavedOrders for the length of the call, then
 * closes the dialog. Save as clears the marker and switches back to the list.
 */
#include "conditions/saveorderdialog.h"

#include "conditions/orderdialogparts.h"
#include "common/appcontext.h"
#include "conditions/customerlist.h"
#include "data/datamodule.h"
#include "conditions/savedorders.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

SaveOrderDialog::SaveOrderDialog(AppContext& ctx, SavedOrders& orders, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_orders(orders),
      m_customers(std::make_unique<CustomerList>(ctx.dm, ctx.messages, ctx.paths))
{
    setObjectName(QStringLiteral("frmmentes"));
    setWindowTitle(QStringLiteral("Memorisati"));
    // The grid, the navigator and the search boxes all work on this dialog's own CustomerList
    // view.
    View& v = m_customers->customers();

    auto* codeLabel = new QLabel(QStringLiteral("Broj kupca"), this);
    auto* nameLabel = new QLabel(QStringLiteral("Ime kupca:"), this);
    auto* search = new QGroupBox(QStringLiteral("Pronaci"), this);
    search->setObjectName(QStringLiteral("GroupBox1"));
    m_byCode = new QLineEdit(search);
    m_byCode->setObjectName(QStringLiteral("Ekod"));
    m_byCode->setToolTip(QStringLiteral("Keresés vevőkód szereint"));
    m_byName = new QLineEdit(search);
    m_byName->setObjectName(QStringLiteral("Enev"));
    m_byName->setToolTip(QStringLiteral("Keresés név szerint"));
    auto* searchForm = new QFormLayout(search);
    searchForm->addRow(codeLabel, m_byCode);
    searchForm->addRow(nameLabel, m_byName);
    // Shared by every search and grid action: Abort is dropped silently and a DataError is shown.
    auto seek = [this](auto&& f) {
        try {
            f();
        } catch (const Abort&) {
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        }
    };
    // Each keystroke searches again, by code or by name.
    connect(m_byCode, &QLineEdit::textChanged, this,
            [this, seek](const QString& t) { seek([&] { m_customers->seekCode(t); }); });
    connect(m_byName, &QLineEdit::textChanged, this,
            [this, seek](const QString& t) { seek([&] { m_customers->seekName(t); }); });

    // the customer list, or in its place the opened order that a save overwrites
    m_listPanel = new QWidget(this);
    auto* grid = new QTableView(m_listPanel);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    auto* model = new ViewModel(&v, {"Vevokod", "Vevonev"}, grid);
    model->setColumnCaption("Vevokod", QStringLiteral("Kupac Nr."));
    model->setColumnCaption("Vevonev", QStringLiteral("Ime kupca"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    connect(grid, &QTableView::clicked, this, [this, seek](const QModelIndex& i) {
        // Grid rows count from 0 and record numbers from 1, so row 0 is record 1.
        seek([&] { m_customers->customers().setRecNo(i.row() + 1); });
    });
    // Going the other way, a move of the view's current record selects its grid row, for example
    // record 3 selects row 2.
    connect(&v, &View::currentChanged, grid, [grid, &v] {
        if (v.isOpen() && !v.isEmpty()) grid->selectRow(v.recNo() - 1);
    });
    auto* navigator = new ViewNavigator(
        v, ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next | ViewNavigator::Last,
        m_listPanel);
    // Navigator errors go through the same Messages as the other actions.
    navigator->onError = [&messages = ctx.messages](const QString& text) { messages.error(text); };
    auto* listLayout = new QVBoxLayout(m_listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(grid);
    listLayout->addWidget(navigator);

    // Shown instead of the list while an order is open, with the number and customer name that a
    // save overwrites.
    m_markerPanel = new QWidget(this);
    auto* warning = new QLabel(QStringLiteral("Az eredeti megrendelés fekülírása!"), m_markerPanel);
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto* how1 = new QLabel(QStringLiteral("Új rendelésként mentéshez nyomja meg a"), m_markerPanel);
    auto* how2 = new QLabel(QStringLiteral("Mentés másként gombot!"), m_markerPanel);
    m_number = new QLabel(m_markerPanel);
    m_number->setObjectName(QStringLiteral("lszam"));
    m_number->setStyleSheet(QStringLiteral("color: blue"));
    m_customer = new QLabel(m_markerPanel);
    m_customer->setObjectName(QStringLiteral("Lvevo"));
    m_customer->setStyleSheet(QStringLiteral("color: blue"));
    auto* markerLayout = new QVBoxLayout(m_markerPanel);
    for (QLabel* l : {warning, how1, how2, m_number, m_customer})
        markerLayout->addWidget(l);
    markerLayout->addStretch();

    auto* save = new QPushButton(QStringLiteral("&Memorisati"), this);
    save->setObjectName(QStringLiteral("BtnOk"));
    save->setToolTip(QStringLiteral("Rendelés mentése"));
    save->setDefault(true);
    m_saveAs = new QPushButton(QStringLiteral("Memorisati AS.."), this);
    m_saveAs->setObjectName(QStringLiteral("Btnsaveas"));
    // Only Memorisati is default, so Enter saves and never triggers Save as or Cancel.
    m_saveAs->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Odu&staje"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setToolTip(QStringLiteral("Mentés megszakítása"));
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &SaveOrderDialog::BtnOkClick);
    connect(m_saveAs, &QPushButton::clicked, this, &SaveOrderDialog::BtnsaveasClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_progress = orderProgressBar(this);
    m_status = focusHintBar(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(m_saveAs);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(m_listPanel, 1);
    layout->addWidget(m_markerPanel, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(460, 480);
}

SaveOrderDialog::~SaveOrderDialog() = default;

void SaveOrderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on each showing, so the panels follow a marker that the open window changed since the
    // last showing.
    FormActivate();
}

// Searching is disabled while the marker panel is up, since an overwrite ignores the chosen
// customer. Save as is only enabled then.
void SaveOrderDialog::showMarker(bool open)
{
    m_listPanel->setVisible(!open);
    m_markerPanel->setVisible(open);
    m_byCode->setEnabled(!open);
    m_byName->setEnabled(!open);
    m_saveAs->setEnabled(open);
    m_number->setText(open ? QString::number(m_orders.openNumber()) : QString());
    m_customer->setText(open ? m_orders.openCustomerName() : QString());
}

void SaveOrderDialog::FormActivate()
{
    m_progress->setValue(0);
    try {
        View& v = m_customers->customers();
        if (!v.isOpen()) v.open();
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    // The panel choice still runs when opening the customer view fails.
    showMarker(m_orders.orderOpen());
}

void SaveOrderDialog::BtnsaveasClick()
{
    // After this, the list shows again and the next Memorisati creates a new order.
    m_orders.saveAsNew();
    showMarker(false);
}

void SaveOrderDialog::BtnOkClick()
{
    // The hook repaints the bar during save. User input is excluded, so no click can reach the
    // dialog while the save runs.
    m_orders.progress = [this](int p) {
        m_progress->setValue(p);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        m_orders.save();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    // Removed again so SavedOrders holds no callback into this dialog after the save.
    m_orders.progress = nullptr;
    // The dialog closes after every save attempt, whatever the result or error.
    accept();
}

} // namespace dv
