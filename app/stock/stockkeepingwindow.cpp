/*
 * Builds the modal stock keeping dialog and routes its buttons and the list choice to
 * StockKeeping, whose activation runs each time the dialog is shown. Each call into the logic goes
 * through guarded, which ignores Abort, reports a DataError through the context's messages and
 * then re-reads which bookings are enabled, so the two booking buttons follow StockKeeping's flags
 * after every call that ends normally or by one of those two exceptions. The grid, navigator and
 * status bar come from a StockListView over Tblkeszlet2, and printing hands that view's rows to
 * the stock list report.
 */
#include "stock/stockkeepingwindow.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "report/reportdialogs.h"
#include "common/viewnavigator.h"
#include "stock/stocklistview.h"
#include "stock/viewrowsource.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

StockKeepingWindow::StockKeepingWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_keeping(ctx.dm)
{
    setObjectName(QStringLiteral("Tfrmkeszlet"));
    setWindowTitle(QStringLiteral("Vodjenje stanja"));
    setModal(true);

    // Each pair is a view field and its grid caption; columns 4 and 5 are passed as the emphasized
    // ones, and navigator errors are shown through the context's error message.
    m_list = std::make_unique<StockListView>(
        ctx.dm.view(QStringLiteral("Tblkeszlet2")),
        QList<QPair<QString, QString>>{{QStringLiteral("BSNR"), QStringLiteral("BSNR")},
                                       {QStringLiteral("Artikel"), QStringLiteral("Broj artikla")},
                                       {QStringLiteral("Megnevezes"), QStringLiteral("Naziv")},
                                       {QStringLiteral("pe"), QStringLiteral("K. u p.")},
                                       {QStringLiteral("Darab"), QStringLiteral("Porudzbina")},
                                       {QStringLiteral("keszlet"), QStringLiteral("Stanje")}},
        QSet<int>{4, 5}, [this](const QString& text) { m_ctx.messages.error(text); }, this);

    auto* choiceBox = new QGroupBox(QStringLiteral("Lista delova"), this);
    choiceBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* choiceLayout = new QHBoxLayout(choiceBox);
    m_choice = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("Sve pozicije"), QStringLiteral("Dostupno"), QStringLiteral("Nedostaje")};
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices.at(i), choiceBox);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The button id is the choice's index, and activate, listChoiceChanged and printList cast
        // it straight to ListChoice, so this list must stay in the order of ListChoice's values.
        m_choice->addButton(r, i);
        choiceLayout->addWidget(r);
    }
    // Checking the first choice up front makes checkedId 0 rather than -1 at the first activation.
    m_choice->button(0)->setChecked(true);
    connect(m_choice, &QButtonGroup::idClicked, this, [this] { listChoiceChanged(); });

    m_withdraw = new QPushButton(QStringLiteral("&Skida"), this);
    m_withdraw->setObjectName(QStringLiteral("BitBtnlevon"));
    m_add = new QPushButton(QStringLiteral("&Dodaje"), this);
    m_add->setObjectName(QStringLiteral("Bitbtnhozzaad"));
    auto* preview = new QPushButton(QStringLiteral("&Izgled"), this);
    preview->setObjectName(QStringLiteral("BitBtnizgled"));
    auto* print = new QPushButton(QStringLiteral("Stampati"), this);
    print->setObjectName(QStringLiteral("BitBtnstampa"));
    auto* close = new QPushButton(QStringLiteral("Kraj"), this);
    close->setObjectName(QStringLiteral("BitBtnkraj"));
    // No button is auto-default, so Enter in the dialog does not fire the focused button.
    for (QPushButton* b : {m_withdraw, m_add, preview, print, close})
        b->setAutoDefault(false);
    connect(m_withdraw, &QPushButton::clicked, this, [this] { withdraw(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    connect(preview, &QPushButton::clicked, this, [this] { printList(true); });
    connect(print, &QPushButton::clicked, this, [this] { printList(false); });
    // Kraj only closes the dialog; nothing is booked or saved here.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_withdraw, m_add, preview, print})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(m_list->navigator);
    top->addWidget(choiceBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list->grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_list->status);
    resize(760, 480);
    // Activation has not run yet, so StockKeeping's flags are still false and both booking buttons
    // start disabled.
    refreshButtons();
}

StockKeepingWindow::~StockKeepingWindow() = default;

template <typename Fn>
void StockKeepingWindow::guarded(Fn fn)
{
    // Abort ends the step without a message; a DataError shows its text; any other exception
    // passes on and skips the button refresh below.
    try {
        fn();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    refreshButtons();
}

void StockKeepingWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Calling activate after the base handler makes it run at every showing of the dialog, not
    // only the first, so each showing books afresh.
    activate();
}

void StockKeepingWindow::activate()
{
    m_list->status->showMessage(QStringLiteral("Alkatrész levonás, hozzáadás"));
    guarded([this] {
        View& list = m_ctx.dm.view(QStringLiteral("Tblkeszlet2"));
        // The list view is opened on demand so that setting the narrowing and activating can
        // re-read it.
        if (!list.isOpen())
            list.open();
        // The narrowing is set before activation; std::max turns the -1 of a group with nothing
        // checked into the first choice.
        m_keeping.setListChoice(ListChoice(std::max(0, m_choice->checkedId())));
        m_keeping.activate(m_mode);
        // After activation the view goes to its first record and the grid selects that row.
        list.first();
        m_list->navigator->showCurrent();
    });
}

void StockKeepingWindow::withdraw()
{
    guarded([this] { m_keeping.withdraw(); });
}

void StockKeepingWindow::add()
{
    guarded([this] { m_keeping.add(); });
}

void StockKeepingWindow::listChoiceChanged()
{
    // This runs on a click, so a button is checked and its id needs no clamping, unlike in
    // activate.
    guarded([this] { m_keeping.setListChoice(ListChoice(m_choice->checkedId())); });
}

void StockKeepingWindow::printList(bool preview)
{
    // The report title follows the current choice, clamped as in activate; m_printerChoices may be
    // null.
    m_report.setTitleFor(ListChoice(std::max(0, m_choice->checkedId())));
    ReportDialogs::printOrPreview(m_report.report(), *m_list->rows, m_printerChoices, this, preview);
}

void StockKeepingWindow::refreshButtons()
{
    m_withdraw->setEnabled(m_keeping.canWithdraw());
    m_add->setEnabled(m_keeping.canAdd());
}

} // namespace dv
