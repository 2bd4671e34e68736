#include "stock/stockkeepingwindow.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "stock/emphasizedcolumnsmodel.h"
#include "report/reportdialogs.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"
#include "stock/viewrowsource.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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

    View& list = ctx.dm.view(QStringLiteral("Tblkeszlet2"));
    m_rows = std::make_unique<ViewRowSource>(list);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_model = new ViewModel(&list, {QStringLiteral("BSNR"), QStringLiteral("Artikel"), QStringLiteral("Megnevezes"),
                                    QStringLiteral("pe"), QStringLiteral("Darab"), QStringLiteral("keszlet")},
                            this);
    const QStringList captions{QStringLiteral("BSNR"), QStringLiteral("Broj artikla"), QStringLiteral("Naziv"),
                               QStringLiteral("K. u p."), QStringLiteral("Porudzbina"), QStringLiteral("Stanje")};
    for (int i = 0; i < captions.size(); ++i)
        m_model->setColumnCaption(m_model->fields().at(i), captions.at(i));
    auto* styled = new EmphasizedColumnsModel({4, 5}, this);
    styled->setSourceModel(m_model);
    m_grid->setModel(styled);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    m_navigator = new ViewNavigator(
        list, ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next | ViewNavigator::Last, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setGrid(m_grid);
    m_navigator->onError = [this](const QString& text) { m_ctx.messages.error(text); };

    auto* choiceBox = new QGroupBox(QStringLiteral("Lista delova"), this);
    choiceBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* choiceLayout = new QHBoxLayout(choiceBox);
    m_choice = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("Sve pozicije"), QStringLiteral("Dostupno"), QStringLiteral("Nedostaje")};
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices.at(i), choiceBox);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        m_choice->addButton(r, i);
        choiceLayout->addWidget(r);
    }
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
    for (QPushButton* b : {m_withdraw, m_add, preview, print, close})
        b->setAutoDefault(false);
    connect(m_withdraw, &QPushButton::clicked, this, [this] { withdraw(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    connect(preview, &QPushButton::clicked, this, [this] { printList(true); });
    connect(print, &QPushButton::clicked, this, [this] { printList(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_withdraw, m_add, preview, print})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addWidget(m_navigator);
    top->addWidget(choiceBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(760, 480);
    refreshButtons();
}

StockKeepingWindow::~StockKeepingWindow() = default;

template <typename Fn>
void StockKeepingWindow::guarded(Fn fn)
{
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
    activate();
}

void StockKeepingWindow::activate()
{
    m_status->showMessage(QStringLiteral("Alkatrész levonás, hozzáadás"));
    guarded([this] {
        View& list = m_ctx.dm.view(QStringLiteral("Tblkeszlet2"));
        if (!list.isOpen())
            list.open();
        m_keeping.setListChoice(ListChoice(std::max(0, m_choice->checkedId())));
        m_keeping.activate(m_mode);
        list.first();
        m_navigator->showCurrent();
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
    guarded([this] { m_keeping.setListChoice(ListChoice(m_choice->checkedId())); });
}

void StockKeepingWindow::printList(bool preview)
{
    m_report.setTitleFor(ListChoice(std::max(0, m_choice->checkedId())));
    if (preview)
        ReportDialogs::preview(m_report.report(), *m_rows, m_printerChoices, this);
    else
        ReportDialogs::print(m_report.report(), *m_rows, m_printerChoices, this);
}

void StockKeepingWindow::refreshButtons()
{
    m_withdraw->setEnabled(m_keeping.canWithdraw());
    m_add->setEnabled(m_keeping.canAdd());
}

} // namespace dv
