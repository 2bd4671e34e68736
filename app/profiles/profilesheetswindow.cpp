/*
 * A dialog that shows one profile's sheet from the tblprofildat view in a grid, with a combo box
 * for choosing the profile. Changes to the tables go through ProfileSheets, and the window then
 * reloads the open views and rebuilds its profile lists. Every data action is wrapped in run,
 * which turns Abort into a silent stop and DataError into an error message. Two side panels, copy
 * and search, hide the main actions while open; applyButtonStates recomputes the enabled buttons
 * from panel visibility and the edit mode. The edit mode must be set before the window is shown,
 * because showEvent calls activate, which reads it and resets the window to the start profile.
 */
#include "profiles/profilesheetswindow.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "profiles/profilesearch.h"
#include "profiles/profilesheets.h"
#include "report/reportprinter.h"
#include "common/settingsstore.h"
#include "profiles/profilenamepicker.h"
#include "profiles/profilereport.h"
#include "profiles/viewgrid.h"
#include "common/viewnavigator.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace dv {

namespace {

// The grid, the navigator and most handlers use the view with this name.
const QString sheetView = QStringLiteral("tblprofildat");

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A box that takes what is typed in capitals, as the part numbers and articles are kept.
QLineEdit* upperCaseBox(int maxLength, const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    // textEdited fires only on user edits, not on setText, so replacing the text here does not
    // re-enter the lambda. setText moves the cursor to the end, so the position is saved and
    // restored. Typing "a" after "AB" gives "ABA" with the cursor still at 3.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = e->cursorPosition();
            e->setText(upper);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

QLineEdit* readOnlyBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // With click focus only, tabbing through the form skips these boxes.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLabel* marker(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Twelve pixels wide, so the 6px border radius in paintMarker draws a circle.
    l->setFixedSize(12, 12);
    l->hide();
    return l;
}

void paintMarker(QLabel* l, const char* colour)
{
    l->setStyleSheet(QStringLiteral("border-radius: 6px; background: %1;").arg(QString::fromLatin1(colour)));
}

} // namespace

ProfileSheetsWindow::ProfileSheetsWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFrmprofil"));
    setWindowTitle(QStringLiteral("Podaci o profilu"));
    // The sheet view is opened before the grid and navigator are built on it.
    View& sheet = ctx.dm.view(sheetView);
    if (!sheet.isOpen())
        sheet.open();

    auto* heading = new QLabel(QStringLiteral("Podaci o profilu"), this);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 4);
    hf.setBold(true);
    heading->setFont(hf);

    m_profileBox = new QComboBox(this);
    m_profileBox->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_profileBox->setMinimumWidth(220);
    // activated fires only when the user picks an item, so the setCurrentIndex calls in
    // fillProfileBox do not write a profile back.
    connect(m_profileBox, &QComboBox::activated, this, &ProfileSheetsWindow::profileChosen);

    m_grid = new ViewGrid(sheet,
                          {QStringLiteral("Sorsz"), QStringLiteral("Bsnr"), QStringLiteral("megn"), QStringLiteral("neve")},
                          this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->model().setColumnReadOnly(QStringLiteral("Sorsz"), true);
    m_grid->model().setColumnCaption(QStringLiteral("megn"), QStringLiteral("Naziv (aktual)"));
    m_grid->model().setColumnCaption(QStringLiteral("neve"), QStringLiteral("Naziv (Referenc)"));
    connect(&m_grid->model(), &ViewModel::errorOccurred, this, [this](const QString& text) { m_ctx.messages.error(text); });
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 100);
    m_grid->setColumnWidth(2, 230);
    // The article boxes follow both cursor moves and reloads of the sheet view.
    connect(&sheet, &View::currentChanged, this, &ProfileSheetsWindow::showCurrentRow);
    connect(&sheet, &View::rowsChanged, this, &ProfileSheetsWindow::showCurrentRow);

    m_artikel2 = readOnlyBox("DBEArtikel2", this);
    m_artikel = readOnlyBox("DBEArtikel", this);
    m_navigator = new ViewNavigator(sheet,
                                    ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                        ViewNavigator::Last | ViewNavigator::Edit | ViewNavigator::Post |
                                        ViewNavigator::Cancel,
                                    this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->onError = [this](const QString& text) { m_ctx.messages.error(text); };

    m_search = upperCaseBox(20, "EKereses", this);
    connect(m_search, &QLineEdit::textChanged, this, &ProfileSheetsWindow::searchChanged);
    m_foundBsnr = readOnlyBox("DBEBsnr", this);
    m_foundName = readOnlyBox("DBENev", this);
    m_add = button(QStringLiteral("Dodaje"), "BtnDodaje", this);
    connect(m_add, &QPushButton::clicked, this, &ProfileSheetsWindow::dodajeClick);

    auto* newGroup = new QGroupBox(QStringLiteral("Profil"), this);
    newGroup->setObjectName(QStringLiteral("GroupProfil"));
    // The box starts with a single space. applyButtonStates trims the text, so the create button
    // stays disabled until a real name is typed.
    m_newName = new QLineEdit(QStringLiteral(" "), newGroup);
    m_newName->setObjectName(QStringLiteral("EProfilNeve"));
    m_newName->setMaxLength(25);
    m_create = button(QStringLiteral("&Létrehoz"), "BtnLetrehoz", newGroup);
    connect(m_newName, &QLineEdit::textChanged, this, &ProfileSheetsWindow::applyButtonStates);
    connect(m_create, &QPushButton::clicked, this, &ProfileSheetsWindow::letrehozClick);
    auto* newLayout = new QFormLayout(newGroup);
    newLayout->addRow(QStringLiteral("Profil neve:"), m_newName);
    newLayout->addRow(QString(), m_create);

    m_rename = button(QStringLiteral("Töröl/névmodosítás"), "BtnTorol", this);
    m_print = button(QStringLiteral("Stampa"), "BtnStampa", this);
    m_copy = button(QStringLiteral("Kopiranje"), "BtnKopiranje", this);
    m_dependent = button(QStringLiteral("Profilfüggő alkatrészek"), "BtnProfilfuggo", this);
    m_close = button(QStringLiteral("Kraj"), "BtnKraj", this);
    connect(m_rename, &QPushButton::clicked, this, &ProfileSheetsWindow::torolClick);
    connect(m_print, &QPushButton::clicked, this, &ProfileSheetsWindow::stampaClick);
    connect(m_copy, &QPushButton::clicked, this, &ProfileSheetsWindow::kopiranjeClick);
    connect(m_dependent, &QPushButton::clicked, this, &ProfileSheetsWindow::profilfuggoClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    // copy panel
    m_copyPanel = new QGroupBox(QStringLiteral("Másolás"), this);
    m_copyPanel->setObjectName(QStringLiteral("PanelMasolas"));
    m_source = new QComboBox(m_copyPanel);
    m_source->setObjectName(QStringLiteral("CbForras"));
    m_target = new QComboBox(m_copyPanel);
    m_target->setObjectName(QStringLiteral("CbCel"));
    // Choosing a target makes it the current profile straight away, so the grid shows the sheet
    // that will be overwritten.
    connect(m_target, &QComboBox::activated, this, &ProfileSheetsWindow::targetChosen);
    m_doCopy = button(QStringLiteral("Másol"), "BtnMasol", m_copyPanel);
    m_copyCancel = button(QStringLiteral("Mégse"), "BtnMasolMegse", m_copyPanel);
    connect(m_doCopy, &QPushButton::clicked, this, &ProfileSheetsWindow::masolClick);
    connect(m_copyCancel, &QPushButton::clicked, this, &ProfileSheetsWindow::closePanels);
    auto* copyLayout = new QFormLayout(m_copyPanel);
    copyLayout->addRow(QStringLiteral("Forrás:"), m_source);
    copyLayout->addRow(QStringLiteral("Cél:"), m_target);
    auto* copyButtons = new QHBoxLayout;
    copyButtons->addWidget(m_doCopy);
    copyButtons->addWidget(m_copyCancel);
    copyLayout->addRow(copyButtons);

    // search panel
    m_searchPanel = new QGroupBox(QStringLiteral("Profilok "), this);
    m_searchPanel->setObjectName(QStringLiteral("PanelKeres"));
    m_list = new QListWidget(m_searchPanel);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_bsnr = upperCaseBox(20, "EBsnr", m_searchPanel);
    m_find = button(QStringLiteral("Keres"), "BtnKeres", m_searchPanel);
    m_save = button(QStringLiteral("Mentés"), "BtnMentes", m_searchPanel);
    m_searchCancel = button(QStringLiteral("Mégse"), "BtnKeresMegse", m_searchPanel);
    m_marker1 = marker("Shape1", m_searchPanel);
    m_marker2 = marker("Shape2", m_searchPanel);
    connect(m_bsnr, &QLineEdit::returnPressed, this, &ProfileSheetsWindow::keresClick);
    connect(m_find, &QPushButton::clicked, this, &ProfileSheetsWindow::keresClick);
    connect(m_save, &QPushButton::clicked, this, &ProfileSheetsWindow::mentesClick);
    connect(m_searchCancel, &QPushButton::clicked, this, &ProfileSheetsWindow::closePanels);
    auto* searchLayout = new QGridLayout(m_searchPanel);
    auto* bsnrLabel = new QLabel(QStringLiteral("BSNR :"), m_searchPanel);
    bsnrLabel->setBuddy(m_bsnr);
    searchLayout->addWidget(m_list, 0, 0, 1, 4);
    searchLayout->addWidget(bsnrLabel, 1, 0);
    searchLayout->addWidget(m_bsnr, 1, 1, 1, 3);
    searchLayout->addWidget(m_find, 2, 0);
    searchLayout->addWidget(m_save, 2, 1);
    searchLayout->addWidget(m_searchCancel, 2, 2);
    auto* markers = new QHBoxLayout;
    markers->addWidget(m_marker1);
    markers->addWidget(m_marker2);
    searchLayout->addLayout(markers, 2, 3);

    // layout
    auto* top = new QHBoxLayout;
    auto* profileLabel = new QLabel(QStringLiteral("Profil:"), this);
    profileLabel->setBuddy(m_profileBox);
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(profileLabel);
    top->addWidget(m_profileBox);

    auto* below = new QFormLayout;
    below->addRow(QStringLiteral("Cikk-szám (aktual):"), m_artikel2);
    below->addRow(QStringLiteral("Cikk-szám (Referenc):"), m_artikel);

    auto* lookup = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Keresés:"), this);
    searchLabel->setBuddy(m_search);
    lookup->addWidget(searchLabel);
    lookup->addWidget(m_search);
    lookup->addWidget(m_foundBsnr);
    lookup->addWidget(m_foundName, 1);
    lookup->addWidget(m_add);

    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addWidget(m_navigator);
    left->addLayout(below);
    left->addLayout(lookup);

    auto* right = new QVBoxLayout;
    right->addWidget(newGroup);
    right->addWidget(m_rename);
    right->addWidget(m_copy);
    right->addWidget(m_dependent);
    right->addWidget(m_print);
    right->addWidget(m_copyPanel);
    right->addWidget(m_searchPanel);
    right->addStretch();
    right->addWidget(m_close);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    // Both panels start hidden, and activate hides them again each time the window is shown.
    m_copyPanel->hide();
    m_searchPanel->hide();
    resize(900, 560);
}

// Returns false after an Abort, which shows nothing, or after a DataError, which is shown as an
// error. Other exceptions pass through to the caller.
bool ProfileSheetsWindow::run(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
    return false;
}

// A failed settings read falls back to 3, which partNameField and positionNameField map to their
// Szerb columns.
int ProfileSheetsWindow::language() const
{
    try {
        return m_ctx.settings.readInteger(QStringLiteral("nyelv"));
    } catch (const std::exception&) {
        return 3;
    }
}

void ProfileSheetsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activate();
}

void ProfileSheetsWindow::activate()
{
    for (QPushButton* b : {m_add, m_create, m_rename, m_print, m_copy, m_dependent})
        b->setEnabled(false);
    m_profileBox->setEnabled(false);
    // The panels are closed before applyButtonStates runs, so it sees none open.
    m_copyPanel->hide();
    m_searchPanel->hide();
    applyButtonStates();
    // Sheet part numbers can be edited only in edit mode; in read-only mode the navigator also
    // refuses editing.
    m_grid->model().setColumnReadOnly(QStringLiteral("Bsnr"), !m_editMode);
    m_navigator->setEditingAllowed(m_editMode);
    run([this] {
        View& sheet = m_ctx.dm.view(sheetView);
        // The lookup result fields are set to the language's columns before the views are
        // refreshed, so megn and neve load in that language.
        sheet.setLookupResultField(QStringLiteral("megn"), ProfileSheets::partNameField(language()));
        sheet.setLookupResultField(QStringLiteral("neve"), ProfileSheets::positionNameField(language()));
        ProfileSheets ps(m_ctx.dm);
        // Every showing starts on the start profile, whatever was current before.
        ps.setCurrentProfile(ProfileSheets::StartProfile);
        refreshSheetViews();
        fillProfileBox(m_profileBox, ProfileSheets::StartProfile);
        // Warns when the start profile's sheet length differs from the position count. For
        // example, 40 positions and 39 sheet rows show lengthErrorText.
        if (ps.positionCount() != ps.sheetRowCount(ProfileSheets::StartProfile))
            m_ctx.messages.inform(lengthErrorText());
    });
    showCurrentRow();
}

void ProfileSheetsWindow::applyButtonStates()
{
    // With no panel open and edit mode off, only the profile box, the dependent-parts button and
    // print are enabled. With either panel open, all of these are disabled. The panel's own
    // buttons are not touched here.
    const bool panelOpen = !m_copyPanel->isHidden() || !m_searchPanel->isHidden();
    const bool both = !panelOpen;
    const bool edit = !panelOpen && m_editMode;
    m_profileBox->setEnabled(both);
    m_dependent->setEnabled(both);
    m_print->setEnabled(both);
    m_add->setEnabled(edit);
    m_rename->setEnabled(edit);
    m_copy->setEnabled(edit);
    // Creating also needs a non-blank name.
    m_create->setEnabled(edit && !m_newName->text().trimmed().isEmpty());
}

void ProfileSheetsWindow::fillProfileBox(QComboBox* box, int select)
{
    box->clear();
    for (const ProfileSheets::Profile& p : ProfileSheets(m_ctx.dm).profiles())
        box->addItem(p.name, p.number);
    box->setCurrentIndex(box->findData(select));
}

void ProfileSheetsWindow::refreshSheetViews()
{
    // Only views that exist and are open are refreshed; findView returns null for the others.
    for (const char* name : {"tblprofildat", "Tblprofineve", "Tblprofil"})
        if (View* v = m_ctx.dm.findView(QString::fromLatin1(name)); v && v->isOpen())
            v->refresh();
    View& sheet = m_ctx.dm.view(sheetView);
    // The sheet view then moves to its first row, so the grid starts at the lowest position.
    sheet.first();
}

void ProfileSheetsWindow::showCurrentRow()
{
    View& sheet = m_ctx.dm.view(sheetView);
    QString artikel2, artikel;
    // The article boxes are blanked when the view is closed or empty, or when reading a field
    // throws DataError.
    if (sheet.isOpen() && !sheet.isEmpty()) {
        try {
            artikel2 = sheet.value(QStringLiteral("Artikel2")).toString();
            artikel = sheet.value(QStringLiteral("artikel")).toString();
        } catch (const DataError&) {
        }
    }
    m_artikel2->setText(artikel2);
    m_artikel->setText(artikel);
}

void ProfileSheetsWindow::profileChosen(int index)
{
    // No refresh is called here; the grid relies on the sheet view following Tbltarol's Profil.
    run([&] { ProfileSheets(m_ctx.dm).setCurrentProfile(m_profileBox->itemData(index).toInt()); });
}

void ProfileSheetsWindow::searchChanged(const QString& text)
{
    run([&] {
        // The lookup runs on every text change, and the two boxes show whatever part it returns,
        // including an empty one.
        const ProfileSheets::Part part = ProfileSheets(m_ctx.dm).partAtOrAfterArticle(text, language());
        m_foundBsnr->setText(part.bsnr);
        m_foundName->setText(part.name);
    });
}

void ProfileSheetsWindow::dodajeClick()
{
    const QString bsnr = m_foundBsnr->text();
    // Nothing is written when the lookup found no part or the sheet has no rows.
    if (bsnr.isEmpty())
        return;
    run([&] {
        View& sheet = m_ctx.dm.view(sheetView);
        if (sheet.isEmpty())
            return;
        // The found part number goes into the grid's current row, which enters edit mode if needed
        // and is posted at once.
        if (!sheet.isEditing())
            sheet.edit();
        sheet.setValue(QStringLiteral("Bsnr"), bsnr);
        sheet.post();
    });
}

void ProfileSheetsWindow::letrehozClick()
{
    // The button is disabled while the profile is created. applyButtonStates at the end enables it
    // again once a name is typed.
    m_create->setEnabled(false);
    const QString name = m_newName->text().trimmed();
    run([&] {
        const int profile = ProfileSheets(m_ctx.dm).createProfile(name);
        refreshSheetViews();
        // After the views are reloaded, the box is rebuilt with the new profile selected.
        // createProfile has already made it current.
        fillProfileBox(m_profileBox, profile);
    });
    m_newName->clear();
    applyButtonStates();
}

void ProfileSheetsWindow::torolClick()
{
    ProfileNamePicker names(m_ctx, this);
    // The picker runs modally. Afterwards the box is rebuilt from the tables and selects whichever
    // profile is current, whatever the picker changed.
    names.exec();
    run([this] {
        refreshSheetViews();
        fillProfileBox(m_profileBox, ProfileSheets(m_ctx.dm).currentProfile());
    });
}

void ProfileSheetsWindow::stampaClick()
{
    run([this] {
        ProfileReport report;
        report.load(m_ctx.engine, ProfileSheets(m_ctx.dm).currentProfile(), language());
        QString error;
        // The printSheet hook takes precedence, and without it the report is printed directly. An
        // error is shown only when printing failed and left error text.
        const bool printed = printSheet ? printSheet(report, &error)
                                        : ReportPrinter::printDirect(report.definition(), report.rows(), nullptr, &error);
        if (!printed && !error.isEmpty())
            m_ctx.messages.error(error);
    });
}

void ProfileSheetsWindow::kopiranjeClick()
{
    run([this] {
        View& names = m_ctx.dm.view(QStringLiteral("Tblprofineve"));
        if (!names.isOpen())
            names.open();
        // Both combos preset to the current profile, so pressing Másol without choosing hits the
        // same-profile message.
        const int current = ProfileSheets(m_ctx.dm).currentProfile();
        fillProfileBox(m_source, current);
        fillProfileBox(m_target, current);
        m_copyPanel->show();
        applyButtonStates();
        m_source->setFocus();
    });
}

void ProfileSheetsWindow::targetChosen(int index)
{
    run([&] {
        const int profile = m_target->itemData(index).toInt();
        ProfileSheets(m_ctx.dm).setCurrentProfile(profile);
        m_profileBox->setCurrentIndex(m_profileBox->findData(profile));
    });
}

void ProfileSheetsWindow::masolClick()
{
    // The combo values are read before run, while the panel is still open.
    const int source = m_source->currentData().toInt();
    const int target = m_target->currentData().toInt();
    run([&] {
        ProfileSheets ps(m_ctx.dm);
        if (source == target) {
            m_ctx.messages.inform(sameProfileText());
            return;
        }
        // The copy runs only after OK, and the target then becomes current. The views are
        // refreshed whether or not the user confirmed.
        if (m_ctx.messages.askOkCancel(copyQuestion())) {
            ps.copyProfile(source, target);
            ps.setCurrentProfile(target);
        }
        refreshSheetViews();
    });
    // The panel closes after every outcome, including same profile, cancel or error.
    closePanels();
}

void ProfileSheetsWindow::profilfuggoClick()
{
    m_searchPanel->show();
    applyButtonStates();
    m_bsnr->clear();
    m_bsnr->setFocus();
}

void ProfileSheetsWindow::keresClick()
{
    View& sheet = m_ctx.dm.view(sheetView);
    // The markers show and the panel's buttons are locked while the search runs. Disabling the
    // sheet view's controls keeps view-linked widgets from redrawing meanwhile.
    paintMarker(m_marker1, "red");
    paintMarker(m_marker2, "lime");
    m_marker1->show();
    m_marker2->show();
    for (QPushButton* b : {m_find, m_save, m_searchCancel})
        b->setEnabled(false);
    sheet.disableControls();
    run([&] {
        const ProfileSearch::Result r = ProfileSearch::run(m_ctx.engine, m_bsnr->text());
        // A missing part number only shows a message and keeps the earlier list. Otherwise the box
        // takes the searched text the search returns and the list is replaced. A part that is not
        // profile-dependent still gets its lines, followed by a message.
        if (r.status == ProfileSearch::Status::Missing) {
            m_ctx.messages.inform(ProfileSearch::missingText(r.searched));
            return;
        }
        m_bsnr->setText(r.searched);
        m_list->clear();
        m_list->addItems(r.lines);
        if (r.status == ProfileSearch::Status::NotProfileDependent)
            m_ctx.messages.inform(ProfileSearch::notProfileDependentText());
    });
    // Because run catches Abort and DataError, the controls, markers and buttons are restored
    // after either of those.
    sheet.enableControls();
    m_marker1->hide();
    m_marker2->hide();
    for (QPushButton* b : {m_find, m_save, m_searchCancel})
        b->setEnabled(true);
}

void ProfileSheetsWindow::mentesClick()
{
    QString path;
    // The askSavePath hook replaces the dialog. An empty path from either one writes nothing.
    if (askSavePath) {
        path = askSavePath();
    } else {
        QFileDialog dialog(this, QStringLiteral("Mentés"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Text (*.txt)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    // The list items are written in order, one per line, and a failed write names the path in the
    // error.
    if (!ProfileSheets::saveLines(path, lines))
        m_ctx.messages.error(QStringLiteral("A fájl nem írható: ") + path);
}

void ProfileSheetsWindow::closePanels()
{
    m_copyPanel->hide();
    m_searchPanel->hide();
    // Closing either panel gives the main actions back through applyButtonStates.
    applyButtonStates();
}

} // namespace dv
