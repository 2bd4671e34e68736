/*
 * Edits the staging view `Tblimport` through a read-only grid, a row of navigator buttons and line
 * edits bound to fields; file and merge actions are delegated to ForeignParts. storeEdit writes
 * the view on each keystroke, switching it into insert or edit mode first. In the other direction,
 * showRecord refills the edits whenever the view's current row or rows change. Every view call
 * runs inside guarded(), and each action button calls checkBrowseMode before ForeignParts uses the
 * staging table.
 */
#include "masterdata/foreignpartswindow.h"

#include "common/appcontext.h"
#include "masterdata/foreignparts.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

ForeignPartsWindow::ForeignPartsWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_view(ctx.dm.view(QStringLiteral("Tblimport"))),
      m_parts(std::make_unique<ForeignParts>(ctx.engine, ctx.messages, ctx.paths))
{
    setObjectName(QStringLiteral("Frmimport"));
    setWindowTitle(QStringLiteral("Idegen alkatrész-törzsadat  "));

    auto* title = new QLabel(QStringLiteral("Idegen alkatrészlista "), this);
    title->setObjectName(QStringLiteral("LblCim"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);

    // The grid shows three fields and cannot edit them; all changes go through the line edits.
    m_model = new ViewModel(&m_view, {QStringLiteral("Bsnr"), QStringLiteral("artikel"), QStringLiteral("Megnevezes")}, this);
    m_model->setColumnCaption(QStringLiteral("Bsnr"), QStringLiteral("BSNR"));
    m_model->setColumnCaption(QStringLiteral("artikel"), QStringLiteral("Ciikkszám"));
    m_model->setColumnCaption(QStringLiteral("Megnevezes"), QStringLiteral("Megnevezés"));
    for (const QString& c : m_model->fields())
        m_model->setColumnReadOnly(c, true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Grid rows are 0-based and recNo is 1-based, so grid row 2 is record 3. The comparison skips
    // the seek when showRecord has just selected that row itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && m_view.isOpen() && m_view.recNo() != i.row() + 1)
            guarded([&] { m_view.setRecNo(i.row() + 1); });
    });

    // navigator: first, prior, next, last, insert, delete, post, cancel
    auto* nav = new QHBoxLayout;
    // Unlike DbNavigator, this row has no Edit button and Delete asks for no confirmation. Each
    // action still runs through guarded().
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"|<", [this] { m_view.first(); }},          {"<", [this] { m_view.prior(); }},
        {">", [this] { m_view.next(); }},            {">|", [this] { m_view.last(); }},
        {"+", [this] { m_view.insert(); }},          {"-", [this] { m_view.deleteRecord(); }},
        {"\u2713", [this] { m_view.post(); }},       {"\u2717", [this] { m_view.cancel(); }}};
    // Names pair with actions by position; both arrays hold eight entries.
    const char* names[] = {"NavFirst", "NavPrior", "NavNext", "NavLast", "NavInsert", "NavDelete", "NavPost", "NavCancel"};
    int n = 0;
    for (const auto& [caption, fn] : actions) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(names[n++]));
        b->setText(QString::fromUtf8(caption));
        // `fn` is copied into the lambda because `actions` is a local array that is gone once the
        // constructor returns.
        connect(b, &QToolButton::clicked, this, [this, fn = fn] { guarded(fn); });
        nav->addWidget(b);
    }
    nav->addStretch();

    auto* fields = new QGridLayout;
    auto row = [&](int r, int c, const QString& caption, QLineEdit* e) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        fields->addWidget(l, r, c);
        fields->addWidget(e, r, c + 1);
    };
    // A maxLength of 0 (pe, preis, kpe, kpreis, rabatt) keeps QLineEdit's default limit. The two
    // price boxes also get the maroon style.
    row(0, 0, QStringLiteral("BSNR"), addEdit("DBEBsnr", QStringLiteral("Bsnr"), 15));
    row(0, 2, QStringLiteral("Cs.e.:"), addEdit("DBEpe", QStringLiteral("pe")));
    row(0, 4, QStringLiteral("Ár"), addEdit("DBEpreis", QStringLiteral("preis"), 0, true));
    row(1, 0, QStringLiteral("Cikkszám"), addEdit("DBEartikel", QStringLiteral("artikel"), 20));
    row(1, 2, QStringLiteral("Kcs.e.:"), addEdit("DBEkpe", QStringLiteral("kpe")));
    row(1, 4, QStringLiteral("K.ár:"), addEdit("DBEkpreis", QStringLiteral("kpreis"), 0, true));
    row(2, 0, QStringLiteral("BSNR2"), addEdit("DBEbsnr2", QStringLiteral("bsnr2"), 15));
    row(2, 2, QStringLiteral("Áru csop.:"), addEdit("DBErabatt", QStringLiteral("rabatt")));

    auto* names3 = new QGroupBox(QStringLiteral("Megnevezés"), this);
    auto* ng = new QGridLayout(names3);
    int r = 0;
    // Each name field gets one row in the group box grid, with its label set as the edit's buddy.
    for (const auto& [obj, caption, field] : {std::tuple{"DBEMegnevezes", "Magyar", "Megnevezes"},
                                              std::tuple{"DBENemet", "Német", "Nemet"},
                                              std::tuple{"DBESzerb", "Szerb", "Szerb"}}) {
        QLineEdit* e = addEdit(obj, QString::fromLatin1(field), 50);
        auto* l = new QLabel(QString::fromUtf8(caption), names3);
        l->setBuddy(e);
        ng->addWidget(l, r, 0);
        ng->addWidget(e, r++, 1);
    }

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, no button becomes the default when focused, so Enter in a box is
        // left for eventFilter to handle.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* append = button("BitBtnHozzafuz", QStringLiteral("&Hozzáfüz"));
    QPushButton* clear = button("BitBtnTorol", QStringLiteral("&Töröl"));
    clear->setToolTip(QStringLiteral("Összesítő teljes törlése"));
    m_export = button("BitBtnExport", QStringLiteral("&Export excel"));
    m_import = button("BitBtnImport", QStringLiteral("&Import excel"));
    QPushButton* cancel = button("BitBtnMegse", QStringLiteral("&Mégse"));
    connect(append, &QPushButton::clicked, this, &ForeignPartsWindow::BtnHozzafuzClick);
    connect(clear, &QPushButton::clicked, this, &ForeignPartsWindow::BtnTorolClick);
    connect(m_export, &QPushButton::clicked, this, &ForeignPartsWindow::BtnExportClick);
    connect(m_import, &QPushButton::clicked, this, &ForeignPartsWindow::BtnImportClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* status = new QLabel(QStringLiteral("Alkatrész törzsadat inportálása"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(nav);
    layout->addLayout(fields);
    layout->addWidget(names3);
    layout->addLayout(buttons);
    layout->addWidget(status);

    // Both signals refill the edits; `m_showing` stops a call that arrives during a refill from
    // running again.
    connect(&m_view, &View::currentChanged, this, &ForeignPartsWindow::showRecord);
    connect(&m_view, &View::rowsChanged, this, &ForeignPartsWindow::showRecord);
}

ForeignPartsWindow::~ForeignPartsWindow() = default;

// Creates an edit and routes its keys through eventFilter. It also records the edit with its field
// name in m_bindings, which both showRecord and storeEdit walk.
QLineEdit* ForeignPartsWindow::addEdit(const char* name, const QString& field, int maxLength, bool maroon)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (maroon)
        e->setStyleSheet(QStringLiteral("QLineEdit { background: maroon; color: white; }"));
    e->installEventFilter(this);
    m_bindings.append({e, field});
    // A copy of the binding is captured because later appends to m_bindings may move its elements.
    const Binding b = m_bindings.last();
    // textEdited fires only for user typing, not for setText, so showRecord filling the boxes
    // never starts an edit.
    connect(e, &QLineEdit::textEdited, this, [this, b] { storeEdit(b); });
    return e;
}

bool ForeignPartsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a box moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched)) {
            focusNextChild();
            return true;
        }
        // a box of a number field takes what the field takes: digits, signs and, for fractions, the
        // decimal separator; any other character is swallowed with a beep
        const QString text = keyEvent->text();
        // Only keys with printable text are checked, and only while the view is open; keys such as
        // Backspace or arrows pass through.
        if (!text.isEmpty() && text.at(0).isPrint() && m_view.isOpen()) {
            for (const Binding& b : m_bindings) {
                // Only the binding of the watched edit is tested. Text fields and field names the
                // view does not know are left unrestricted.
                const int i = b.edit == watched ? m_view.fieldIndex(b.field) : -1;
                if (i < 0 || m_view.fieldInfo(i).def.type == FieldType::Text)
                    continue;
                const QChar c = text.at(0);
                // Number fields also accept '.' and ','. Other non-text types take only digits and
                // signs, so typing 'x' in such a box beeps and is dropped.
                const bool fraction = m_view.fieldInfo(i).def.type == FieldType::Number;
                const bool ok = text.size() == 1
                    && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('+')
                        || (fraction && (c == QLatin1Char('.') || c == QLatin1Char(','))));
                if (!ok) {
                    QApplication::beep();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ForeignPartsWindow::showRecord()
{
    // Returns early while a refill is running or the view is closed.
    if (m_showing || !m_view.isOpen())
        return;
    m_showing = true;
    // While the view is editing, the focused box keeps its own text, so a keystroke's write-back
    // does not overwrite what is being typed. An empty view outside editing clears every box.
    for (const Binding& b : m_bindings)
        if (!b.edit->hasFocus() || !m_view.isEditing())
            b.edit->setText(m_view.isEmpty() && !m_view.isEditing() ? QString()
                                                                   : m_view.field(b.field).displayText());
    // A recNo of 0 or less selects no grid row.
    if (m_view.recNo() > 0)
        m_grid->selectRow(m_view.recNo() - 1);
    m_showing = false;
}

void ForeignPartsWindow::storeEdit(const Binding& b)
{
    guarded([&] {
        // The first keystroke on an empty view inserts a record; otherwise it edits the current
        // one. Later keystrokes find the view already editing.
        if (!m_view.isEditing()) {
            if (m_view.isEmpty())
                m_view.insert();
            else
                m_view.edit();
        }
        m_view.field(b.field).setFromUser(b.edit->text());
    });
}

// Abort is swallowed silently and a DataError is shown; any other exception type passes through.
void ForeignPartsWindow::guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ForeignPartsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The view is opened only on the first show; later shows reuse it.
    guarded([&] {
        if (!m_view.isOpen())
            m_view.open();
    });
    m_import->setEnabled(true);
    showRecord();
    // Focus starts in the BSNR box, found by the object name set in addEdit.
    findChild<QLineEdit*>(QStringLiteral("DBEBsnr"))->setFocus();
}

void ForeignPartsWindow::BtnHozzafuzClick()
{
    // `posted` becomes true only if checkBrowseMode and first() both succeed; otherwise append is
    // not attempted.
    bool posted = false;
    guarded([&] {
        m_view.checkBrowseMode();
        m_view.first();
        posted = true;
    });
    if (!posted || !m_parts->append())
        return;
    // The view is closed and the dialog accepted only after a successful append. A failure leaves
    // both open.
    m_view.close();
    accept();
}

void ForeignPartsWindow::BtnTorolClick()
{
    guarded([&] { m_view.checkBrowseMode(); });
    // The grid is refreshed only after a Yes, so it then shows the emptied table.
    if (m_parts->clear())
        m_view.refresh();
}

void ForeignPartsWindow::BtnExportClick()
{
    // The button stays disabled for the duration of the call and is re-enabled whatever the
    // result.
    m_export->setEnabled(false);
    guarded([&] { m_view.checkBrowseMode(); });
    m_parts->exportExcel();
    m_export->setEnabled(true);
}

void ForeignPartsWindow::BtnImportClick()
{
    m_import->setEnabled(false);
    guarded([&] { m_view.checkBrowseMode(); });
    m_parts->importExcel();
    // The view is refreshed even when the import fails, so the grid shows whatever staging now
    // holds.
    m_view.refresh();
    m_import->setEnabled(true);
}

} // namespace dv
