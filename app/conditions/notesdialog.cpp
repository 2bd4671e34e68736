/*
 * Builds the window that collects the head of a printed summary: customer, offer-or-order title,
 * memo and order number. ask clears the cancel mark, activates the window (memo reloaded from the
 * memo file, customer list refilled from the "Tblvevo" view), runs it through the replaceable run
 * function and returns head only on acceptance. The memo file sits in the program path of the
 * context, or in the current directory when that path is empty.
 */
#include "conditions/notesdialog.h"

#include "common/appcontext.h"
#include "data/engine/view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace dv {

namespace {
// These serve both as the radio captions and as the title head returns, so the printed title
// always matches the caption the user saw.
const QString offerText = QStringLiteral("Ponuda");
const QString orderText = QStringLiteral("Porudzbina");
} // namespace

NotesDialog::NotesDialog(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_memoFile(ctx.paths.program.isEmpty() ? QDir::currentPath() : ctx.paths.program)
{
    setObjectName(QStringLiteral("Frmmegj"));
    setWindowTitle(QStringLiteral("Dopunske informacije"));

    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("Evevo"));
    m_customers = new QComboBox(this);
    m_customers->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_orderNumber = new QLineEdit(this);
    m_orderNumber->setObjectName(QStringLiteral("Erszam"));

    auto* kind = new QGroupBox(QStringLiteral("Sastaviti"), this);
    kind->setObjectName(QStringLiteral("Rgposszeallit"));
    m_offer = new QRadioButton(offerText, kind);
    m_order = new QRadioButton(orderText, kind);
    // Order is the starting kind; activate does not reset the radios, so a choice stays for later
    // asks on the same instance.
    m_order->setChecked(true);
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(m_offer);
    kindLayout->addWidget(m_order);

    auto* memoBox = new QGroupBox(QStringLiteral("Memorandum"), this);
    m_memo = new QPlainTextEdit(memoBox);
    m_memo->setObjectName(QStringLiteral("Memo"));
    // Tab moves the focus on instead of typing a tab, so the memo keeps to the tab order set
    // below.
    m_memo->setTabChangesFocus(true);
    auto* save = new QPushButton(QStringLiteral("Memorisati"), memoBox);
    save->setObjectName(QStringLiteral("Bmemo"));
    auto* memoLayout = new QVBoxLayout(memoBox);
    memoLayout->addWidget(m_memo);
    memoLayout->addWidget(save, 0, Qt::AlignRight);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Odustaje"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtn2"));

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("Egyéb információk"));

    auto* customerLabel = new QLabel(QStringLiteral("Porucioc"), this);
    customerLabel->setBuddy(m_customer);
    auto* listLabel = new QLabel(QStringLiteral("Lista kupaca"), this);
    listLabel->setBuddy(m_customers);
    auto* numberLabel = new QLabel(QStringLiteral("Broj porudzbine:"), this);
    numberLabel->setBuddy(m_orderNumber);

    auto* grid = new QGridLayout;
    grid->addWidget(customerLabel, 0, 0);
    grid->addWidget(listLabel, 0, 1);
    grid->addWidget(m_customer, 1, 0);
    grid->addWidget(m_customers, 1, 1);
    grid->addWidget(numberLabel, 2, 0);
    grid->addWidget(m_orderNumber, 2, 1);
    grid->addWidget(kind, 3, 0);
    grid->addWidget(memoBox, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->addWidget(status);
    resize(560, 340);

    setTabOrder(m_customer, m_customers);
    setTabOrder(m_customers, m_orderNumber);
    setTabOrder(m_orderNumber, m_offer);
    setTabOrder(m_offer, m_order);
    setTabOrder(m_order, m_memo);
    setTabOrder(m_memo, save);

    // Picking a name copies its text into the customer edit; head reads only the edit, so a name
    // can also be typed freely.
    connect(m_customers, &QComboBox::activated, this,
            [this](int index) { m_customer->setText(m_customers->itemText(index)); });
    connect(save, &QPushButton::clicked, this, &NotesDialog::saveMemo);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_cancelled = false;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Every rejection ("Odustaje", Escape or closing the window) sets the cancel mark; ask sets it
    // again whenever run returns anything but Accepted, which also covers a replaced run.
    connect(this, &QDialog::rejected, this, [this] { m_cancelled = true; });

    run = [](NotesDialog& w) { return w.exec(); };
}

void NotesDialog::setCustomer(const QString& name)
{
    m_customer->setText(name);
}

void NotesDialog::setOrderNumber(const QString& number)
{
    m_orderNumber->setText(number);
}

void NotesDialog::activate()
{
    // An unreadable file leaves the memo as it is, silently.
    if (const auto lines = m_memoFile.load())
        m_memo->setPlainText(lines->join(u'\n'));
    fillCustomers();
}

void NotesDialog::fillCustomers()
{
    // Cleared first so repeated activations do not pile up duplicates; the view is opened on first
    // use and refreshed afterwards to pick up customers added since.
    m_customers->clear();
    View& customers = m_ctx.dm.view(QStringLiteral("Tblvevo"));
    if (!customers.isOpen())
        customers.open();
    else
        customers.refresh();
    const int name = customers.fieldIndex(QStringLiteral("Vevonev"));
    const int code = customers.fieldIndex(QStringLiteral("Vevokod"));
    // Without a name field the list stays empty; a missing code field only leaves the items
    // without data.
    if (name < 0)
        return;
    for (int row = 0; row < customers.recordCount(); ++row)
        m_customers->addItem(customers.valueAt(row, name).toString(),
                             code < 0 ? QVariant() : customers.valueAt(row, code));
    // No item is preselected, so the customer edit keeps a name set from outside until the user
    // picks one.
    m_customers->setCurrentIndex(-1);
}

void NotesDialog::saveMemo()
{
    // Split at newlines to match load: "a\nb" is written as "a\nb\n" and loads back as two lines.
    // On failure the old file stays and an error is shown.
    if (!m_memoFile.save(m_memo->toPlainText().split(u'\n')))
        m_ctx.messages.error(QStringLiteral("Hiba"));
}

PrintHead NotesDialog::head() const
{
    PrintHead h;
    h.customer = m_customer->text();
    h.title = m_offer->isChecked() ? offerText : orderText;
    const QString memo = m_memo->toPlainText();
    // An empty memo leaves memo an empty list instead of one empty line.
    if (!memo.isEmpty())
        h.memo = memo.split(u'\n');
    h.orderNumber = m_orderNumber->text();
    return h;
}

std::optional<PrintHead> NotesDialog::ask()
{
    m_cancelled = false;
    activate();
    if (run(*this) != QDialog::Accepted) {
        m_cancelled = true;
        return std::nullopt;
    }
    return head();
}

} // namespace dv
