/*
 * A price-list dialog for finding a part by BSNR, article number or name and, in the
 * partial-summary or order mode, writing the chosen part into the current row of that table. The
 * search boxes and the grid both drive the shared Tblarlista view: typing sets the view's index to
 * the box's field and moves to the nearest match. The view's currentChanged then updates the grid
 * selection and detail labels, while a grid row change moves the view back, guarded by m_syncing.
 * activate runs on each show and reads the mode and starting texts given to setMode. It also reads
 * the settings "nyelv", "arlat" and "fokus", which pick the name column, whether prices show, and
 * the starting search box.
 */
#include "masterdata/partpicker.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/messages.h"
#include "masterdata/partlistmodel.h"
#include "common/settingsstore.h"
#include "data/engine/view.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

namespace {

// A framed, read-only label for one detail value, with its text selectable by mouse.
QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(90);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Any exception from the store gives the fallback, so a missing or unreadable setting never stops
// the dialog.
int readInteger(const SettingsStore& s, const char* name, int fallback)
{
    try {
        return s.readInteger(QString::fromLatin1(name));
    } catch (...) {
        return fallback;
    }
}

bool readFlag(const SettingsStore& s, const char* name, bool fallback)
{
    try {
        return s.readFlag(QString::fromLatin1(name));
    } catch (...) {
        return fallback;
    }
}

// Upper-cases typed text. textEdited is emitted only for user edits, not for setText, so the
// handler does not call itself. The cursor is put back so typing in the middle does not jump to
// the end.
QLineEdit* upperEdit(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = e->cursorPosition();
            e->setText(up);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace

PartPicker::PartPicker(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_arlista(ctx.dm.view(QStringLiteral("Tblarlista")))
{
    setObjectName(QStringLiteral("Frmkeres"));
    setWindowTitle(QStringLiteral("Cenovnik"));

    auto* menuBar = new QMenuBar(this);
    QMenu* settingsMenu = menuBar->addMenu(QStringLiteral("Podesavanja"));
    settingsMenu->setObjectName(QStringLiteral("Podesavanja"));
    auto* fields = new QActionGroup(this);
    m_byBsnr = settingsMenu->addAction(QStringLiteral("BSNR"));
    m_byArtikel = settingsMenu->addAction(QStringLiteral("Broj artikla"));
    m_byName = settingsMenu->addAction(QStringLiteral("Naziv"));
    // The action group makes the three search fields exclusive. The default Naziv check is
    // replaced by the stored "fokus" in activate.
    for (QAction* a : {m_byBsnr, m_byArtikel, m_byName}) {
        a->setCheckable(true);
        fields->addAction(a);
    }
    m_byName->setChecked(true);
    settingsMenu->addSeparator();
    QAction* kraj = settingsMenu->addAction(QStringLiteral("Kraj"));
    kraj->setObjectName(QStringLiteral("Kraj"));

    auto* naci = new QGroupBox(QStringLiteral("Naci"), this);
    naci->setObjectName(QStringLiteral("Naci"));
    // These maximum lengths also decide in activate whether a starting text is used.
    m_ebsnr = upperEdit(QStringLiteral("Ebsnr"), 15, naci);
    m_eartikel = upperEdit(QStringLiteral("Eartikel"), 20, naci);
    m_enev = new QLineEdit(naci);
    m_enev->setObjectName(QStringLiteral("Enev"));
    auto* naciLayout = new QFormLayout(naci);
    naciLayout->addRow(QStringLiteral("BSNR:"), m_ebsnr);
    naciLayout->addRow(QStringLiteral("Broj artikla:"), m_eartikel);
    naciLayout->addRow(QStringLiteral("Naziv:"), m_enev);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The name column sits at index 2, which activate relies on when it swaps the field. PREIS and
    // ar are at indices 4 and 5, the columns hidden when prices are off.
    m_model = new PartListModel(&m_arlista,
                                {QStringLiteral("BSNR"), QStringLiteral("ARTIKEL"), nameField(),
                                 QStringLiteral("PE"), QStringLiteral("PREIS"), QStringLiteral("ar"),
                                 QStringLiteral("kod")},
                                this);
    m_model->setColumnCaption(QStringLiteral("BSNR"), QStringLiteral("BSNR"));
    m_model->setColumnCaption(QStringLiteral("ARTIKEL"), QStringLiteral("Broj artikla"));
    m_model->setColumnCaption(QStringLiteral("PE"), QStringLiteral("K. u p."));
    m_model->setColumnCaption(QStringLiteral("PREIS"), QStringLiteral("Cena (€)"));
    m_model->setColumnCaption(QStringLiteral("ar"), QStringLiteral("Cena (Din)"));
    m_model->setColumnCaption(QStringLiteral("kod"), QStringLiteral("WG"));
    for (const QString& f : m_model->fields()) {
        m_model->setColumnReadOnly(f, true);
        if (f == nameField()) m_model->setColumnCaption(f, QStringLiteral("Naziv"));
    }
    // the row height before the model: set afterwards it resizes each of the list's rows one by one
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 2 is the name column, given extra width.
    m_grid->setColumnWidth(2, 240);

    auto* details = new QWidget(this);
    auto* detailLayout = new QHBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_bsnr = valueLabel(QStringLiteral("DBEbsnr"), details);
    m_bsnr2 = valueLabel(QStringLiteral("DBEbsnr2"), details);
    m_units = valueLabel(QStringLiteral("DBEpe"), details);
    m_prices = valueLabel(QStringLiteral("DBEpreis"), details);
    m_weight = valueLabel(QStringLiteral("DBEkpreis"), details);
    m_group = valueLabel(QStringLiteral("DBEnev"), details);
    m_pricesCaption = new QLabel(QStringLiteral("Cena"), details);
    detailLayout->addWidget(new QLabel(QStringLiteral("BSNR:"), details));
    detailLayout->addWidget(m_bsnr);
    detailLayout->addWidget(new QLabel(QStringLiteral("BSNR2:"), details));
    detailLayout->addWidget(m_bsnr2);
    detailLayout->addWidget(new QLabel(QStringLiteral("K.up."), details));
    detailLayout->addWidget(m_units);
    detailLayout->addWidget(m_pricesCaption);
    detailLayout->addWidget(m_prices);
    detailLayout->addWidget(new QLabel(QStringLiteral("Tez(kg)/Kom"), details));
    detailLayout->addWidget(m_weight);
    detailLayout->addStretch(1);

    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    // Each button moves only the view; the grid follows through the view's currentChanged and
    // showCurrent.
    const QList<QPair<QString, std::function<void()>>> moves{
        {QStringLiteral("|<"), [this] { m_arlista.first(); }},
        {QStringLiteral("<"), [this] { m_arlista.prior(); }},
        {QStringLiteral(">"), [this] { m_arlista.next(); }},
        {QStringLiteral(">|"), [this] { m_arlista.last(); }}};
    for (const auto& [caption, move] : moves) {
        auto* b = new QPushButton(caption, navigator);
        b->setFocusPolicy(Qt::NoFocus); // entering the navigator moves the focus to the grid
        connect(b, &QPushButton::clicked, this, [this, move] {
            move();
            // Focus is given back to the grid after each move.
            m_grid->setFocus();
        });
        navLayout->addWidget(b);
    }

    m_dodajeBox = new QGroupBox(QStringLiteral("Dodaje"), this);
    m_dodajeBox->setObjectName(QStringLiteral("RgDodaje"));
    m_dodaje = new QButtonGroup(this);
    auto* dodajeLayout = new QHBoxLayout(m_dodajeBox);
    auto* rbBsnr = new QRadioButton(QStringLiteral("BSNR"), m_dodajeBox);
    rbBsnr->setObjectName(QStringLiteral("RbBsnr"));
    auto* rbBsnr2 = new QRadioButton(QStringLiteral("BSNR2"), m_dodajeBox);
    rbBsnr2->setObjectName(QStringLiteral("RbBsnr2"));
    rbBsnr->setChecked(true);
    // The ids matter: ok() writes BSNR2 when id 1 is checked, and BSNR otherwise.
    m_dodaje->addButton(rbBsnr, 0);
    m_dodaje->addButton(rbBsnr2, 1);
    dodajeLayout->addWidget(rbBsnr);
    dodajeLayout->addWidget(rbBsnr2);

    auto* okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("BtnOk"));
    auto* cancelButton = new QPushButton(QStringLiteral("Odustaje"), this);
    cancelButton->setObjectName(QStringLiteral("BtnOdustaje"));

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral(" Árlista"), status));
    m_count = new QLabel(status);
    m_count->setObjectName(QStringLiteral("LRekordok"));
    m_current = new QLabel(status);
    m_current->setObjectName(QStringLiteral("LAktualis"));
    status->addWidget(m_count);
    status->addWidget(m_current, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(navigator);
    bottom->addWidget(m_dodajeBox);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(naci);
    layout->addWidget(m_grid, 1);
    layout->addWidget(details);
    // the group's name on a line of its own, so a long one is never cut at a narrow window's edge
    layout->addWidget(m_group);
    layout->addLayout(bottom);
    layout->addWidget(status);
    resize(820, 560);

    // The numbers are the "fokus" codes stored in settings: 0 article, 1 BSNR, 2 name.
    connect(m_byBsnr, &QAction::triggered, this, [this] { chooseSearchField(1); });
    connect(m_byArtikel, &QAction::triggered, this, [this] { chooseSearchField(0); });
    connect(m_byName, &QAction::triggered, this, [this] { chooseSearchField(2); });
    connect(kraj, &QAction::triggered, this, &PartPicker::cancelled);
    connect(okButton, &QPushButton::clicked, this, &PartPicker::ok);
    connect(cancelButton, &QPushButton::clicked, this, &PartPicker::cancelled);
    connect(m_ebsnr, &QLineEdit::textChanged, this, &PartPicker::searchBsnr);
    connect(m_eartikel, &QLineEdit::textChanged, this, &PartPicker::searchArtikel);
    connect(m_enev, &QLineEdit::textChanged, this, &PartPicker::searchName);
    // Focus changes on these four widgets switch the view's index and record the article; see
    // eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(m_ebsnr), static_cast<QWidget*>(m_eartikel),
                       static_cast<QWidget*>(m_enev), static_cast<QWidget*>(m_grid)})
        w->installEventFilter(this);
    connect(&m_arlista, &View::currentChanged, this, &PartPicker::showCurrent);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // recNo is 1-based, so grid row 4 is record 5. m_syncing stops this from echoing
                // back while showCurrent selects a row itself.
                if (!m_syncing && now.isValid() && now.row() + 1 != m_arlista.recNo())
                    m_arlista.setRecNo(now.row() + 1);
            });
}

QString PartPicker::nameField() const
{
    // 0 gives BEZEICHN, and 1 or 2 give Nemet. Any other value, including a missing setting
    // (fallback 3), gives Szerb.
    const int language = readInteger(m_ctx.settings, "nyelv", 3);
    if (language == 0) return QStringLiteral("BEZEICHN");
    if (language == 1 || language == 2) return QStringLiteral("Nemet");
    return QStringLiteral("Szerb");
}

// Only stores the values; they take effect when activate runs on the next show.
void PartPicker::setMode(int mode, const QString& bsnr, const QString& artikel)
{
    m_mode = mode;
    m_startBsnr = bsnr;
    m_startArtikel = artikel;
}

// PriceList and any other mode have no target, so ok() just closes the dialog.
View* PartPicker::target() const
{
    if (m_mode == Partial) return &m_ctx.dm.view(QStringLiteral("Tblreszossz"));
    if (m_mode == Order) return &m_ctx.dm.view(QStringLiteral("tblkigyujt"));
    return nullptr;
}

void PartPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activate();
}

void PartPicker::activate()
{
    if (!m_arlista.isOpen()) m_arlista.open();
    // the name column follows the language chosen since the last opening
    QStringList f = m_model->fields();
    f[2] = nameField();
    // The fields are replaced so the name column follows the current "nyelv"; the caption is set
    // again because the field name may have changed.
    m_model->setFields(f);
    m_model->setColumnCaption(f[2], QStringLiteral("Naziv"));
    // A missing "arlat" setting shows the prices.
    const bool prices = readFlag(m_ctx.settings, "arlat", true);
    m_grid->setColumnHidden(4, !prices);
    m_grid->setColumnHidden(5, !prices);
    m_prices->setVisible(prices);
    m_pricesCaption->setVisible(prices);
    // Choosing BSNR or BSNR2 matters only when ok() writes into a target table.
    m_dodajeBox->setEnabled(m_mode != PriceList);

    // a starting text that does not fit a box is ignored
    if (m_startBsnr.size() <= m_ebsnr->maxLength()) {
        // Signals are blocked so filling the box does not search yet. chooseSearchField below does
        // the one search with the chosen index.
        QSignalBlocker b(m_ebsnr);
        m_ebsnr->setText(m_startBsnr.toUpper());
    }
    if (m_startArtikel.size() <= m_eartikel->maxLength()) {
        QSignalBlocker b(m_eartikel);
        m_eartikel->setText(m_startArtikel.toUpper());
    }
    // The article box gets this text back each time it gains focus.
    m_rememberedArticle = m_eartikel->text();
    // Without a stored value the BSNR box starts focused.
    chooseSearchField(readInteger(m_ctx.settings, "fokus", 1));
    showCurrent();
}

void PartPicker::setLocalCurrencyFormat(const QString& mask)
{
    m_model->setColumnFormat(QStringLiteral("ar"), mask);
}

void PartPicker::chooseSearchField(int fokus)
{
    m_fokus = fokus;
    // Any value other than 0 or 1 selects the name box.
    QLineEdit* box = fokus == 0 ? m_eartikel : fokus == 1 ? m_ebsnr : m_enev;
    (fokus == 0 ? m_byArtikel : fokus == 1 ? m_byBsnr : m_byName)->setChecked(true);
    // Tab order starts at the chosen box and runs through the other two.
    if (fokus == 1) {
        setTabOrder(m_ebsnr, m_eartikel);
        setTabOrder(m_eartikel, m_enev);
    } else if (fokus == 0) {
        setTabOrder(m_eartikel, m_ebsnr);
        setTabOrder(m_ebsnr, m_enev);
    } else {
        setTabOrder(m_enev, m_ebsnr);
        setTabOrder(m_ebsnr, m_eartikel);
    }
    try {
        m_ctx.settings.writeInteger(QStringLiteral("fokus"), fokus);
    } catch (...) {
        // the preference is a convenience; the search works without it
    }
    // For the name box the view keeps its current index and position until the user types.
    if (fokus == 0) {
        m_arlista.setIndexFieldNames({QStringLiteral("ARTIKEL")});
        m_arlista.findNearest({m_eartikel->text()});
    } else if (fokus == 1) {
        m_arlista.setIndexFieldNames({QStringLiteral("BSNR")});
        m_arlista.findNearest({m_ebsnr->text()});
    }
    box->setFocus();
    box->selectAll();
}

bool PartPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_ebsnr) {
            m_arlista.setIndexFieldNames({QStringLiteral("BSNR")});
            m_arlista.findNearest({m_ebsnr->text()});
        } else if (watched == m_eartikel) {
            {
                QSignalBlocker b(m_eartikel);
                // Entering the article box replaces its text with the article remembered on
                // leaving another box or the grid, so the search starts from the part the user was
                // on. Signals are blocked so the search runs only after the index is set.
                m_eartikel->setText(m_rememberedArticle);
            }
            m_arlista.setIndexFieldNames({QStringLiteral("ARTIKEL")});
            m_arlista.findNearest({m_eartikel->text()});
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the article box itself does not record, so its own typed text is not
        // overwritten.
        if (watched == m_ebsnr || watched == m_enev || watched == m_grid) rememberArticle();
    }
    // The event is never consumed, so the widgets still handle their own focus.
    return QDialog::eventFilter(watched, event);
}

void PartPicker::rememberArticle()
{
    if (m_arlista.isOpen() && !m_arlista.isEmpty())
        m_rememberedArticle = m_arlista.value(QStringLiteral("ARTIKEL")).toString();
}

void PartPicker::searchBsnr(const QString& text)
{
    // The index is switched only when it differs, so typing each character just moves to the
    // nearest match.
    if (m_arlista.indexFields() != QStringList{QStringLiteral("BSNR")})
        m_arlista.setIndexFieldNames({QStringLiteral("BSNR")});
    m_arlista.findNearest({text});
}

void PartPicker::searchArtikel(const QString& text)
{
    if (m_arlista.indexFields() != QStringList{QStringLiteral("ARTIKEL")})
        m_arlista.setIndexFieldNames({QStringLiteral("ARTIKEL")});
    m_arlista.findNearest({text});
}

void PartPicker::searchName(const QString& text)
{
    // Always set again, since the name field can differ with the language.
    m_arlista.setIndexFieldNames({nameField()});
    m_arlista.findNearest({text});
}

void PartPicker::showCurrent()
{
    if (!m_arlista.isOpen()) return;
    m_count->setText(QStringLiteral(" Rekordok száma: ") + QString::number(m_arlista.recordCount()));
    const int rec = m_arlista.recNo();
    m_current->setText(QStringLiteral(" Aktuális rekord: ") + QString::number(rec));
    // With no current record (recNo 0 or less) the grid keeps its selection, and the detail labels
    // are cleared below.
    if (rec > 0) {
        // The flag is raised around selectRow so the grid's currentRowChanged handler does not set
        // recNo back.
        m_syncing = true;
        m_grid->selectRow(rec - 1);
        m_grid->scrollTo(m_model->index(rec - 1, 0));
        m_syncing = false;
    }
    auto v = [this](const char* f) { return m_arlista.value(QString::fromLatin1(f)).toString(); };
    // numbers as the grid shows them: with the settings' decimal separator
    auto number = [this](const char* f) { return m_arlista.field(QString::fromLatin1(f)).displayText(); };
    const bool any = rec > 0;
    m_bsnr->setText(any ? v("BSNR") : QString());
    m_bsnr2->setText(any ? v("BSNR2") : QString());
    m_units->setText(any ? v("PE") + QStringLiteral(" / ") + v("Kpe") : QString());
    m_prices->setText(any ? number("PREIS") + QStringLiteral(" / ") + number("Epreis") : QString());
    m_weight->setText(any ? number("Kpreis") : QString());
    m_group->setText(any ? v("nev") : QString());
}

void PartPicker::ok()
{
    View* row = target();
    if (!row) {
        accept();
        return;
    }
    try {
        // A row already being edited or inserted keeps that state; otherwise the current target
        // row is opened for editing.
        if (!row->isEditing()) row->edit();
        const QString field = m_dodaje->checkedId() == 1 ? QStringLiteral("BSNR2") : QStringLiteral("BSNR");
        row->setValue(QStringLiteral("BSNR"), m_arlista.value(field));
        const QVariant quantity = row->value(QStringLiteral("Darab"));
        // A missing, zero or negative Darab becomes 1, while a larger existing quantity is kept,
        // for example 3 stays 3.
        if (quantity.isNull() || quantity.toInt() < 1) row->setValue(QStringLiteral("Darab"), 1);
        // Only order rows get Keszet cleared.
        if (m_mode == Order) row->setValue(QStringLiteral("Keszet"), 0);
        row->post();
    } catch (const Abort&) {
        // An Abort leaves the dialog open without a message.
        return;
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
        // The error is shown, and the dialog stays open so another part can be chosen.
        return;
    }
    accept();
}

void PartPicker::cancelled()
{
    // Pending edits in both target tables are cancelled whatever the mode, before the dialog is
    // rejected.
    for (const char* name : {"Tblreszossz", "tblkigyujt"}) {
        View& v = m_ctx.dm.view(QString::fromLatin1(name));
        if (v.isEditing()) v.cancel();
    }
    reject();
}

} // namespace dv
