/*
 * Builds the customer dialog around one CustomerList and its Tblvevo view. It holds a form of line
 * edits bound to the current record, a navigator, two search boxes, a read-only grid, and buttons
 * for new, delete, export and import. The data actions run through command(), which drops an Abort
 * and shows a DataError. The grid follows the view's current record through currentChanged, and a
 * click in the grid moves the record. The list's progress callback feeds the bar during export and
 * import.
 */
#include "conditions/customerswindow.h"

#include "common/appcontext.h"
#include "conditions/customerlist.h"
#include "data/datamodule.h"
#include "conditions/fieldeditbinder.h"
#include "conditions/textcolordelegate.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace dv {

CustomersWindow::CustomersWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_list(std::make_unique<CustomerList>(ctx.dm, ctx.messages, ctx.paths))
{
    setObjectName(QStringLiteral("Frmvevok"));
    setWindowTitle(QStringLiteral("Kunden"));
    // btnexcelClick calls this opener only for a path that was actually written.
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    View& v = m_list->customers();

    auto* fields = new QFormLayout;
    m_bound = new FieldEditBinder(v, this);
    struct Def
    {
        const char* field;
        const char* caption;
        bool digits;
    };
    // Each entry gives a bound field, its label, and whether the edit accepts only digits and
    // blanks (enforced in eventFilter).
    static const Def defs[] = {{"Vevokod", "Broj kupca", true},
                               {"Vevonev", "Ime", false},
                               {"Isz", "Post. broj", true},
                               {"Varos", "Mesto", false},
                               {"Utca", "Ulica", false},
                               {"Tel", "Telefon", true},
                               {"Fax", "Fax", true}};
    for (const Def& d : defs) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBE") + QString::fromLatin1(d.field));
        auto* label = new QLabel(QString::fromUtf8(d.caption), this);
        label->setBuddy(edit);
        fields->addRow(label, edit);
        m_bound->bind(edit, QString::fromLatin1(d.field));
        // Every bound edit is filtered, so Enter moves to the next field.
        edit->installEventFilter(this);
        if (d.digits) m_digitEdits.append(edit);
    }
    auto* navigator = new ViewNavigator(v,
                                        ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                            ViewNavigator::Last | ViewNavigator::Edit | ViewNavigator::Post |
                                            ViewNavigator::Cancel,
                                        this);
    navigator->onError = [&messages = ctx.messages](const QString& text) { messages.error(text); };
    // After each navigator action, the bound edits are reloaded from the current record.
    connect(navigator, &ViewNavigator::acted, m_bound, &FieldEditBinder::refresh);

    auto* search = new QGroupBox(QStringLiteral("Naci"), this);
    search->setObjectName(QStringLiteral("GroupBox1"));
    auto* searchForm = new QFormLayout(search);
    auto* byCode = new QLineEdit(search);
    byCode->setObjectName(QStringLiteral("Ekod"));
    auto* byName = new QLineEdit(search);
    byName->setObjectName(QStringLiteral("Enev"));
    searchForm->addRow(QStringLiteral("Broj kupca"), byCode);
    searchForm->addRow(QStringLiteral("Ime"), byName);
    // Searches run through command, so a data error is shown instead of escaping the slot.
    connect(byCode, &QLineEdit::textChanged, this,
            [this](const QString& t) { command([&] { m_list->seekCode(t); }); });
    connect(byName, &QLineEdit::textChanged, this,
            [this](const QString& t) { command([&] { m_list->seekName(t); }); });

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    auto* model = new ViewModel(&v, {"Vevokod", "Vevonev", "Varos", "Tel", "Fax"}, m_grid);
    // Captions pair with the model's fields by position.
    const QStringList captions{"Broj kupca", "Ime", "Masto", "Telefon", "Fax"};
    for (int i = 0; i < captions.size(); ++i) {
        model->setColumnCaption(model->fields()[i], captions[i]);
        model->setColumnReadOnly(model->fields()[i], true);
    }
    m_grid->setModel(model);
    // Column 2 is Varos in the field list above, so reordering those fields moves the blue text.
    m_grid->setItemDelegateForColumn(2, new TextColorDelegate(Qt::blue, m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // the name takes the room it needs; the other columns fit their contents
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 1 is Vevonev.
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& i) { command([&] { m_list->customers().setRecNo(i.row() + 1); }); });
    // Selects the grid row of the current record. A closed or empty view, or a grid without a
    // model, is left alone.
    auto follow = [this] {
        View& view = m_list->customers();
        if (view.isOpen() && !view.isEmpty() && m_grid->model()) m_grid->selectRow(view.recNo() - 1);
    };
    connect(&v, &View::currentChanged, this, follow);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // None of these buttons becomes the dialog's default when focused.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button("BtnUj", QStringLiteral("&Novi kupac"));
    QPushButton* remove = button("Btntorol", QStringLiteral("&Brisati"));
    QPushButton* excel = button("btnexcel", QStringLiteral("Excel exp"));
    m_import = button("btnim", QStringLiteral("Import"));
    QPushButton* close = button("BtnKilep", QStringLiteral("&Kraj"));
    connect(add, &QPushButton::clicked, this, [this] {
        command([&] { m_list->addNew(); });
        m_bound->refresh();
        // findChild depends on the "DBE" plus field object names given in the constructor loop. It
        // gives the new row's code edit the focus.
        findChild<QLineEdit*>(QStringLiteral("DBEVevokod"))->setFocus();
    });
    connect(remove, &QPushButton::clicked, this, [this] { command([&] { m_list->deleteCurrent(); }); });
    connect(excel, &QPushButton::clicked, this, &CustomersWindow::btnexcelClick);
    connect(m_import, &QPushButton::clicked, this, &CustomersWindow::btnimClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    // Only events other than user input are processed, so the bar repaints during the long loops
    // without taking clicks or keys in the meantime.
    m_list->progress = [this](int p) {
        m_progress->setValue(p);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(navigator);
    left->addWidget(search);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, excel, m_import})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(m_grid, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(820, 460);
}

CustomersWindow::~CustomersWindow() = default;

// An Abort is dropped silently and a DataError is shown by its text. Any other exception passes on
// to the caller.
template <typename F> void CustomersWindow::command(F&& f)
{
    try {
        f();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void CustomersWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    command([&] {
        View& v = m_list->customers();
        // The view is opened on first show and the edits are loaded. A failure is reported through
        // command.
        if (!v.isOpen()) v.open();
        m_bound->refresh();
    });
}

bool CustomersWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter and Return in any filtered edit move the focus on and are consumed.
            focusNextChild();
            return true;
        }
        // digits, blank and backspace only; anything else typed is dropped with a beep
        if (m_digitEdits.contains(qobject_cast<QLineEdit*>(watched)) && !key->text().isEmpty()) {
            const QChar c = key->text().at(0);
            // Keys without text, such as arrows, and non-printable characters pass. In Tel, for
            // example, "5" and a blank pass, while "a" beeps and is dropped.
            if (!c.isDigit() && c != QLatin1Char(' ') && c != QLatin1Char('\b') && c.isPrint()) {
                QApplication::beep();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomersWindow::btnexcelClick()
{
    QString path;
    command([&] { path = m_list->exportCsv(); });
    // The export is opened only when it was written and an opener is set. The bar returns to zero
    // either way.
    if (!path.isEmpty() && openFile) openFile(path);
    m_progress->setValue(0);
}

void CustomersWindow::btnimClick()
{
    // The import button stays disabled until the merge returns through command.
    m_import->setEnabled(false);
    command([&] { m_list->importWorkbook(); });
    m_import->setEnabled(true);
    m_progress->setValue(0);
}

} // namespace dv
