/*
 * Dialog "Unos robe" around a ManualParts it owns. It has a grid and navigator over Tblmanual,
 * line edits for BSNR and Db bound through FieldEditBinder, radio groups that choose the booking
 * kind and sign, and buttons to transfer, clear and close. Showing the dialog activates
 * ManualParts. After each transfer, Kopiranje is enabled only if ManualParts still allows a
 * transfer, and a click into the grid enables it again. transferred is emitted only when rows were
 * booked. The status-bar count is redrawn after navigator actions, inserts, deletes, clearing and
 * activation.
 */
#include "conditions/manualpartsdialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "conditions/fieldeditbinder.h"
#include "conditions/manualparts.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

namespace {

// Builds a titled box with one radio button per item. The new button group is handed back through
// the reference parameter. Each button's id is its index in the list, which checkedId relies on
// later. A checked index outside the list leaves every button unchecked.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const QString& name, const QStringList& items,
                      QButtonGroup*& group, int checked)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(name + QString::number(i));
        b->setChecked(i == checked);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

} // namespace

ManualPartsDialog::ManualPartsDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_parts(std::make_unique<ManualParts>(ctx.dm, ctx.messages))
{
    setObjectName(QStringLiteral("frmmanual"));
    setWindowTitle(QStringLiteral("Unos robe"));
    View& rows = m_parts->rows();

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    auto* model = new ViewModel(&rows, {"BSNR", "Db", QStringLiteral("Megnevezés")}, m_grid);
    model->setColumnCaption("BSNR", QStringLiteral("BSNR"));
    model->setColumnCaption("Db", QStringLiteral("Kom."));
    model->setColumnCaption(QStringLiteral("Megnevezés"), QStringLiteral("Naziv"));
    model->setColumnReadOnly(QStringLiteral("Megnevezés"), true);
    m_grid->setModel(model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(model, &ViewModel::errorOccurred, this,
            [this](const QString& text) { m_ctx.messages.error(text); });
    // A click on any row enables transfer again and moves the view's cursor to that row (row 0 is
    // record 1). A DataError from the move is ignored, and the cursor stays where it was.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        m_parts->enable();
        m_copy->setEnabled(true);
        try {
            m_parts->rows().setRecNo(i.row() + 1);
        } catch (const DataError&) {
        }
    });
    // After an insert or delete, the count is redrawn and the grid row of the current record is
    // selected. std::max keeps the index at 0 when recNo is 0, which would otherwise give row -1.
    m_parts->rowsChanged = [this] {
        showCount();
        m_grid->setFocus();
        if (m_grid->model()->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(std::max(0, m_parts->rows().recNo() - 1), 0));
    };
    // the navigator also inserts: the grid shows stored rows, a new row is typed into the edits below
    // it after "+" and stored with the post button (where the table rule checks it)
    auto* navigator = new ViewNavigator(
        rows,
        ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next | ViewNavigator::Last |
            ViewNavigator::Insert | ViewNavigator::Delete | ViewNavigator::Post | ViewNavigator::Cancel,
        this);
    navigator->onError = [&messages = ctx.messages](const QString& text) { messages.error(text); };
    connect(navigator, &ViewNavigator::acted, this, &ManualPartsDialog::showCount);
    auto* bound = new FieldEditBinder(rows, this);
    auto* code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("DBEBSNR"));
    auto* quantity = new QLineEdit(this);
    quantity->setObjectName(QStringLiteral("DBEDb"));
    quantity->setValidator(new QIntValidator(quantity));
    bound->bind(code, QStringLiteral("BSNR"));
    bound->bind(quantity, QStringLiteral("Db"));
    // The edits are redrawn after every navigator action, in addition to the binder's own updates
    // from the view.
    connect(navigator, &ViewNavigator::acted, bound, &FieldEditBinder::refresh);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("BSNR"), this));
    editRow->addWidget(code);
    editRow->addWidget(new QLabel(QStringLiteral("Kom."), this));
    editRow->addWidget(quantity);

    QGroupBox* kind = radioGroup(
        this, QStringLiteral("Kolicina"), QStringLiteral("RGkolicina"),
        {QStringLiteral("Komad"), QStringLiteral("Karton"), QStringLiteral("Prema kodu")}, m_kind, 2);
    QGroupBox* sign = radioGroup(this, QStringLiteral("Promena"), QStringLiteral("RGpromena"),
                                 {QStringLiteral("Plus"), QStringLiteral("Minus")}, m_sign, 0);

    m_copy = new QPushButton(QStringLiteral("Kopiranje"), this);
    m_copy->setObjectName(QStringLiteral("Button1"));
    auto* remove = new QPushButton(QStringLiteral("&Brisanje"), this);
    remove->setObjectName(QStringLiteral("Btntorol"));
    auto* close = new QPushButton(QStringLiteral("Kraj"), this);
    close->setObjectName(QStringLiteral("BtnKraj"));
    // With autoDefault off, focusing one of these buttons does not make it the dialog's default
    // button, which Enter would press.
    for (QPushButton* b : {m_copy, remove, close})
        b->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &ManualPartsDialog::Button1Click);
    connect(remove, &QPushButton::clicked, this, &ManualPartsDialog::BtntorolClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_status->addWidget(new QLabel(QStringLiteral("Aru bevétel"), m_status));
    m_count = new QLabel(m_status);
    m_count->setObjectName(QStringLiteral("LCount"));
    m_status->addWidget(m_count, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(kind);
    side->addWidget(sign);
    side->addWidget(m_copy);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(close);
    auto* left = new QVBoxLayout;
    left->addWidget(navigator);
    left->addWidget(m_grid, 1);
    left->addLayout(editRow);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_status);
    resize(560, 420);
}

// rowsChanged captures this dialog, so it is cleared before the dialog's widgets are destroyed.
ManualPartsDialog::~ManualPartsDialog()
{
    if (m_parts) m_parts->rowsChanged = nullptr;
}

void ManualPartsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void ManualPartsDialog::showCount()
{
    m_count->setText(m_parts->rowCountText());
}

// An activation error is shown, and the rest still runs: Kopiranje is enabled, the first grid row
// is selected and the count is drawn.
void ManualPartsDialog::FormActivate()
{
    try {
        m_parts->activate();
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    m_copy->setEnabled(true);
    m_grid->setFocus();
    if (m_grid->model()->rowCount() > 0) m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    showCount();
}

void ManualPartsDialog::Button1Click()
{
    static const ManualParts::Kind kinds[] = {ManualParts::Kind::Pieces, ManualParts::Kind::Cartons,
                                              ManualParts::Kind::AsTyped};
    // checkedId is -1 when no button is checked; clamping maps that to 0, which is Pieces. Ids 0
    // to 2 index the kinds table.
    const int k = std::clamp(m_kind->checkedId(), 0, 2);
    try {
        // Sign id 1 is Minus, so every row's quantity is subtracted.
        if (m_parts->transfer(kinds[k], m_sign->checkedId() == 1)) emit transferred();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    // After a booked transfer the button turns off. If the transfer failed or threw, ManualParts
    // is still enabled and the button stays on.
    m_copy->setEnabled(m_parts->enabled());
}

void ManualPartsDialog::BtntorolClick()
{
    try {
        m_parts->clear();
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    showCount();
}

} // namespace dv
