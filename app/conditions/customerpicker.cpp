/*
 * Builds a read-only three-column grid over the shared Tblvevo view. It keeps the grid's current
 * row and the view's current record in step, and moves the view to the nearest name as the user
 * types. Every way of closing goes through done(), which captures the current code and name and
 * then sets the view back to Vevokod order.
 */
#include "conditions/customerpicker.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

CustomerPicker::CustomerPicker(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_customers(ctx.dm.view(QStringLiteral("Tblvevo")))
{
    setObjectName(QStringLiteral("Tfrmrvevok"));
    setWindowTitle(QStringLiteral("Vevök"));
    // The view is shared with other windows. It is opened here only if it is closed, and the
    // picker never closes it.
    if (!m_customers.isOpen()) m_customers.open();

    m_model = new ViewModel(
        &m_customers, {QStringLiteral("Vevokod"), QStringLiteral("Vevonev"), QStringLiteral("Varos")}, this);
    m_model->setColumnCaption(QStringLiteral("Vevokod"), QStringLiteral("Vevőkód"));
    m_model->setColumnCaption(QStringLiteral("Vevonev"), QStringLiteral("Vevő neve"));
    m_model->setColumnCaption(QStringLiteral("Varos"), QStringLiteral("Város"));
    for (const QString& f : m_model->fields())
        m_model->setColumnReadOnly(f, true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the name takes the room it needs; code and town fit their contents
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The stretch column is found by its position in the model's field list.
    m_grid->horizontalHeader()->setSectionResizeMode(m_model->fields().indexOf(QStringLiteral("Vevonev")),
                                                     QHeaderView::Stretch);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // Grid rows count from 0, while view record numbers count from 1.
                if (now.isValid()) m_customers.setRecNo(now.row() + 1);
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { accept(); });

    auto* box = new QGroupBox(QStringLiteral("Keresés névszerint"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("Edit1"));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &CustomerPicker::searchChanged);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(box, 1);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(640, 420);
}

void CustomerPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_search->setFocus();
    // A record number below 1 leaves the grid without a current row.
    const int row = m_customers.recNo() - 1;
    if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
}

void CustomerPicker::searchChanged(const QString& text)
{
    // The order is switched only when it is not already by name, so typing does not reorder the
    // view on every key.
    if (m_customers.indexFields() != QStringList{QStringLiteral("Vevonev")})
        m_customers.setIndexFieldNames({QStringLiteral("Vevonev")});
    m_customers.findNearest({text});
    const int row = m_customers.recNo() - 1;
    if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, 0));
}

void CustomerPicker::done(int result)
{
    // The pick is read before the order is restored. An empty table gives an empty code and name.
    m_code = m_customers.isEmpty() ? QString() : m_customers.field(QStringLiteral("Vevokod")).asString();
    m_name = m_customers.isEmpty() ? QString() : m_customers.field(QStringLiteral("Vevonev")).asString();
    // Accepting and rejecting both pass through here, so every close leaves the view in Vevokod
    // order.
    m_customers.setIndexFieldNames({QStringLiteral("Vevokod")});
    QDialog::done(result);
}

} // namespace dv
