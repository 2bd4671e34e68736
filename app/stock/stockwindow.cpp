/*
 * Builds the modal stock window: a menu for print, preview, clearing and password change, an
 * upper-case search edit, a narrowing radio group with two digit-only limit edits, and a list view
 * over the overview's view. Each user action goes into StockOverview through guarded, which drops
 * an Abort and shows a DataError as an error message. Every showing of the window reapplies the
 * narrowing from the widgets and then activates the overview. The full delete and the password
 * change take their answers from the replaceable askPassword function.
 */
#include "stock/stockwindow.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "stock/digitkeyfilter.h"
#include "report/reportdialogs.h"
#include "stock/stockpassword.h"
#include "common/viewnavigator.h"
#include "stock/stocklistview.h"
#include "stock/viewrowsource.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

StockWindow::StockWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_overview(ctx.dm, ctx.settings)
{
    setObjectName(QStringLiteral("TFrmraktar"));
    setWindowTitle(QStringLiteral("Magacin"));
    setModal(true);
    askPassword = [this](const QString& title, const QString& prompt, QString& answer) {
        bool ok = false;
        answer = QInputDialog::getText(this, title, prompt, QLineEdit::Password, QString(), &ok);
        return ok;
    };

    // The list below is built on this view, so searches and narrowings applied through the
    // overview show up in the grid.
    View& stock = m_overview.view();

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* stanje = menu->addMenu(QStringLiteral("Stanje"));
    QAction* print = stanje->addAction(QStringLiteral("Stampa"));
    print->setObjectName(QStringLiteral("Stampa1"));
    QAction* preview = stanje->addAction(QStringLiteral("Izgled"));
    preview->setObjectName(QStringLiteral("Izgled1"));
    QMenu* brisati = stanje->addMenu(QStringLiteral("Brisati"));
    QAction* zero = brisati->addAction(QStringLiteral("Nula stanje"));
    zero->setObjectName(QStringLiteral("Nulastanje1"));
    QAction* all = brisati->addAction(QStringLiteral("Kompl. stanje"));
    all->setObjectName(QStringLiteral("Komplstanje1"));
    stanje->addSeparator();
    QAction* password = stanje->addAction(QStringLiteral("Promena lozinke"));
    password->setObjectName(QStringLiteral("Lozinka1"));
    QAction* quit = menu->addAction(QStringLiteral("Izaci"));
    quit->setObjectName(QStringLiteral("Izaci1"));
    connect(print, &QAction::triggered, this, [this] { printStock(false); });
    connect(preview, &QAction::triggered, this, [this] { printStock(true); });
    connect(zero, &QAction::triggered, this, [this] { deleteZeroRows(); });
    connect(all, &QAction::triggered, this, [this] { deleteAll(); });
    connect(password, &QAction::triggered, this, [this] { changePassword(); });
    connect(quit, &QAction::triggered, this, &QDialog::accept);

    auto* searchBox = new QGroupBox(QStringLiteral("Traziti"), this);
    searchBox->setObjectName(QStringLiteral("GroupBox1"));
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("Ekeres"));
    m_search->setMaxLength(15);
    (new QVBoxLayout(searchBox))->addWidget(m_search);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { searchChanged(t); });

    auto* narrowBox = new QGroupBox(QStringLiteral("Delovi"), this);
    narrowBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* narrowLayout = new QGridLayout(narrowBox);
    m_narrowing = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("Svi"), QStringLiteral("Veci od"), QStringLiteral("Manji od")};
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices.at(i), narrowBox);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // Button ids 0, 1 and 2 match StockNarrowing All, Above and Below, which is how checkedId
        // is cast to a narrowing.
        m_narrowing->addButton(r, i);
        narrowLayout->addWidget(r, i, 0);
    }
    m_narrowing->button(0)->setChecked(true);
    auto* digits = new DigitKeyFilter(this);
    m_above = new QLineEdit(QStringLiteral("0"), narrowBox);
    m_above->setObjectName(QStringLiteral("Eveci"));
    m_below = new QLineEdit(QStringLiteral("0"), narrowBox);
    m_below->setObjectName(QStringLiteral("Emanji"));
    // Any edit to either limit reapplies the narrowing at once, whichever radio button is checked.
    for (QLineEdit* e : {m_above, m_below}) {
        e->installEventFilter(digits);
        e->setMaximumWidth(80);
        connect(e, &QLineEdit::textChanged, this, [this] { narrowingChanged(); });
    }
    narrowLayout->addWidget(m_above, 1, 1);
    narrowLayout->addWidget(m_below, 2, 1);
    connect(m_narrowing, &QButtonGroup::idClicked, this, [this] { narrowingChanged(); });

    // The five columns are given as field name and caption pairs. Errors from the list view go to
    // the application's error messages.
    m_list = std::make_unique<StockListView>(
        stock,
        QList<QPair<QString, QString>>{{QStringLiteral("Bsnr"), QStringLiteral("Bsnr")},
                                       {QStringLiteral("artikel"), QStringLiteral("Broj artikla")},
                                       {QStringLiteral("megnevezes"), QStringLiteral("Naziv")},
                                       {QStringLiteral("cse"), QStringLiteral("k. u p.")},
                                       {QStringLiteral("Darab"), QStringLiteral("Stanje")}},
        QSet<int>{4}, [this](const QString& text) { m_ctx.messages.error(text); }, this);

    auto* left = new QVBoxLayout;
    left->addWidget(searchBox);
    left->addWidget(m_list->navigator);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(narrowBox);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addWidget(m_list->grid, 1);
    layout->addWidget(m_list->status);
    // Tab moves from the search edit straight to the first narrowing button.
    setTabOrder(m_search, m_narrowing->button(0));
    resize(720, 520);
}

StockWindow::~StockWindow() = default;

// Runs fn. An Abort is swallowed silently and a DataError is shown as an error; any other
// exception goes on to the caller.
template <typename Fn>
void StockWindow::guarded(Fn fn)
{
    try {
        fn();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void StockWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Activation runs after the base handling, on every showing of the window, not only the first.
    activate();
}

void StockWindow::activate()
{
    m_search->setFocus();
    m_list->status->showMessage(QStringLiteral("Raktár készlet megtekintése"));
    guarded([this] {
        // The narrowing is set from the current widgets before the overview activates. A checkedId
        // of -1 (nothing checked) falls back to All through max(0, …).
        m_overview.setNarrowing(StockNarrowing(std::max(0, m_narrowing->checkedId())), m_above->text(), m_below->text());
        m_overview.activate();
    });
}

void StockWindow::narrowingChanged()
{
    guarded([this] {
        m_overview.setNarrowing(StockNarrowing(std::max(0, m_narrowing->checkedId())), m_above->text(), m_below->text());
    });
}

void StockWindow::searchChanged(const QString& text)
{
    // The search is kept in upper case. The edit is rewritten and the cursor put back, so typing
    // "ab" shows "AB" with the cursor still after the second letter.
    const QString upper = text.toUpper();
    if (upper != text) {
        const int pos = m_search->cursorPosition();
        m_search->setText(upper);
        m_search->setCursorPosition(pos);
    }
    // Captures by reference, which is sound because guarded runs the lambda before searchChanged
    // returns.
    guarded([&] { m_overview.search(upper); });
}

void StockWindow::deleteZeroRows()
{
    guarded([this] { m_overview.deleteZeroRows(); });
}

void StockWindow::deleteAll()
{
    QString answer;
    // Cancelling the prompt does nothing. A wrong password, reported by deleteAll returning false,
    // gets an information message rather than an error.
    if (!askPassword(QStringLiteral("Jelszó megadása törléshez"), QStringLiteral("Kérem adja meg a jelszót"), answer))
        return;
    guarded([&] {
        if (!m_overview.deleteAll(answer))
            m_ctx.messages.inform(QStringLiteral("A jelszó hibás"));
    });
}

void StockWindow::changePassword()
{
    QString current;
    QString next;
    // The new-password prompt appears only after the current one is confirmed. Cancelling either
    // prompt leaves everything unchanged.
    if (!askPassword(QStringLiteral("Promena lozinke"), QStringLiteral("Kérem adja meg a jelszót"), current)
        || !askPassword(QStringLiteral("Promena lozinke"), QStringLiteral("Új jelszó"), next))
        return;
    // This is not routed through guarded: any std::exception from the password store is shown as
    // an error with its text.
    try {
        if (!StockPassword(m_ctx.settings).change(current, next))
            m_ctx.messages.inform(QStringLiteral("A jelszó hibás"));
    } catch (const std::exception& e) {
        m_ctx.messages.error(QString::fromUtf8(e.what()));
    }
}

void StockWindow::printStock(bool preview)
{
    // Prints the rows the list holds now, with the printer store given by setPrinterChoices, which
    // stays null until that is called.
    ReportDialogs::printOrPreview(m_report.report(), *m_list->rows, m_printerChoices, this, preview);
}

} // namespace dv
