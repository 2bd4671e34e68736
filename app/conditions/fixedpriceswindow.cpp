/*
 * Dialog over the Tblfix view, filtered to records whose Fpreis is not 0 and shown in an editable
 * grid with a row of navigator buttons. Selecting a grid row moves the view's cursor. Every view
 * operation goes through run, which turns data errors into messages. Showing the dialog opens,
 * filters and refreshes the view. Closing it posts a pending edit and then closes the view, so
 * each showing starts from a fresh read.
 */
#include "conditions/fixedpriceswindow.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

FixedPricesWindow::FixedPricesWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_view(ctx.dm.view(QStringLiteral("Tblfix")))
{
    setObjectName(QStringLiteral("TFrmfix"));
    setWindowTitle(QStringLiteral("Fix árak"));
    // The predicate is checked record by record; setFiltered(true) in showEvent switches it on, so
    // a price edited to 0 stays visible until the next refresh.
    m_view.setFilter([](View& v) { return v.field(QStringLiteral("Fpreis")).asFloat() != 0; });

    m_model = new ViewModel(
        &m_view, {QStringLiteral("BSNR"), QStringLiteral("BEZEICHN"), QStringLiteral("Fpreis")}, this);
    m_model->setColumnCaption(QStringLiteral("BSNR"), QStringLiteral("BSNR"));
    m_model->setColumnCaption(QStringLiteral("BEZEICHN"), QStringLiteral("Megnevezés"));
    m_model->setColumnCaption(QStringLiteral("Fpreis"), QStringLiteral("Fix ár"));
    connect(m_model, &ViewModel::errorOccurred, this, [this](const QString& t) { m_ctx.messages.error(t); });

    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(m_model);
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. The
                // check skips the move when the cursor is already on that record.
                if (now.isValid() && m_view.isOpen() && m_view.recNo() != now.row() + 1)
                    run([&] { m_view.setRecNo(now.row() + 1); });
            });

    auto* nav = new QHBoxLayout;
    struct Button
    {
        const char* name;
        const char* text;
        std::function<void()> action;
    };
    const QList<Button> buttons{
        {"first", "|<", [this] { m_view.first(); }},      {"prior", "<", [this] { m_view.prior(); }},
        {"next", ">", [this] { m_view.next(); }},         {"last", ">|", [this] { m_view.last(); }},
        {"insert", "+", [this] { m_view.insert(); }},     {"post", "\u2713", [this] { m_view.post(); }},
        {"cancel", "\u2717", [this] { m_view.cancel(); }}};
    for (const Button& b : buttons) {
        auto* btn = new QPushButton(QString::fromUtf8(b.text), this);
        btn->setObjectName(QStringLiteral("nb") + QLatin1String(b.name));
        btn->setAutoDefault(false);
        // The action is copied into the lambda, so the button keeps it after the temporary button
        // list is gone.
        auto action = b.action;
        connect(btn, &QPushButton::clicked, this, [this, action] { run(action); });
        nav->addWidget(btn);
    }
    nav->addStretch();
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    nav->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(nav);
    resize(560, 420);
}

// Abort is a silent stop with no message, and a DataError is shown to the user. Any other
// exception is not caught here.
void FixedPricesWindow::run(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void FixedPricesWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_view.isOpen()) m_view.open();
    m_view.setFiltered(true);
    m_view.refresh();
}

void FixedPricesWindow::done(int result)
{
    // A pending edit is posted before the view closes. If posting fails, its message is shown and
    // the dialog still closes.
    run([this] {
        if (m_view.isEditing()) m_view.post();
    });
    m_view.close();
    QDialog::done(result);
}

} // namespace dv
