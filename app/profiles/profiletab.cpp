/*
 * Builds the maintenance tab over the reference view: a four-column grid, a navigator, two line
 * edits bound to the Nemet and Szerb fields of the current row, and action buttons. The line edits
 * are refilled whenever the view's cursor or rows change, and they write back through edit and
 * post when editing finishes. The new and delete buttons change positions through ProfileSheets,
 * then refresh the reference view and the "tblprofildat" view if it is open, so both show the
 * change. DataError texts go to m_ctx.messages, and Abort is dropped silently.
 */
#include "profiles/profiletab.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "profiles/profilesheets.h"
#include "profiles/profilesheetswindow.h"
#include "profiles/viewgrid.h"
#include "common/viewnavigator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {
// Every method looks the view up again by this name through ctx.dm.view instead of keeping a
// reference to it.
const QString referenceView = QStringLiteral("Tblprofil");
}

ProfileTab::ProfileTab(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("ProfileTab"));
    // The view is opened here, only if it is not already open, before the grid and navigator are
    // built over it.
    View& reference = ctx.dm.view(referenceView);
    if (!reference.isOpen())
        reference.open();

    auto* heading = new QLabel(QStringLiteral("Rehau 730 viszonyítási tábla"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);

    m_grid = new ViewGrid(reference,
                          {QStringLiteral("Sorsz"), QStringLiteral("REHAU"), QStringLiteral("Megnevezes"),
                           QStringLiteral("artikel")},
                          this);
    m_grid->setObjectName(QStringLiteral("DBGridProfil"));
    // Sorsz is the key that ujClick locates and toresClick deletes by, so it cannot be typed over
    // in the grid.
    m_grid->model().setColumnReadOnly(QStringLiteral("Sorsz"), true);
    m_grid->model().setColumnCaption(QStringLiteral("REHAU"), QStringLiteral("BSNR"));
    m_grid->model().setColumnCaption(QStringLiteral("Megnevezes"), QStringLiteral("Megnevezés"));
    m_grid->model().setColumnCaption(QStringLiteral("artikel"), QStringLiteral("Cikk-szám"));
    // Model errors take the same route to the application messages as errors from the navigator
    // and the buttons.
    connect(&m_grid->model(), &ViewModel::errorOccurred, this, [this](const QString& text) { m_ctx.messages.error(text); });
    // Widths are set by column index in the order of the field list; the fourth column gets no
    // width because ViewGrid stretches its last section.
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 100);
    m_grid->setColumnWidth(2, 260);

    m_navigator = new ViewNavigator(reference,
                                    ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                        ViewNavigator::Last | ViewNavigator::Edit | ViewNavigator::Post |
                                        ViewNavigator::Cancel,
                                    this);
    m_navigator->setObjectName(QStringLiteral("DBNavigatorProfil"));
    m_navigator->onError = [this](const QString& text) { m_ctx.messages.error(text); };

    m_german = new QLineEdit(this);
    m_german->setObjectName(QStringLiteral("DBENemet"));
    m_german->setMaxLength(50);
    m_serbian = new QLineEdit(this);
    m_serbian->setObjectName(QStringLiteral("DBESzerb"));
    m_serbian->setMaxLength(50);
    // editingFinished also fires when focus leaves the box, so storeName runs on every focus loss
    // and relies on its no-change check.
    connect(m_german, &QLineEdit::editingFinished, this, [this] { storeName(m_german, QStringLiteral("Nemet")); });
    connect(m_serbian, &QLineEdit::editingFinished, this, [this] { storeName(m_serbian, QStringLiteral("Szerb")); });
    // Both signals refill the boxes, so they follow cursor moves as well as refreshes that replace
    // the rows.
    connect(&reference, &View::currentChanged, this, &ProfileTab::showCurrentRow);
    connect(&reference, &View::rowsChanged, this, &ProfileTab::showCurrentRow);

    m_new = new QPushButton(QStringLiteral("&Új alkatrész"), this);
    m_new->setObjectName(QStringLiteral("BtnUjAlkatresz"));
    m_delete = new QPushButton(QStringLiteral("&Alkatrész törése"), this);
    m_delete->setObjectName(QStringLiteral("BtnAlkatreszTorles"));
    m_sheet = new QPushButton(QStringLiteral("&Profil adatlap"), this);
    m_sheet->setObjectName(QStringLiteral("BtnProfilAdatlap"));
    m_close = new QPushButton(QStringLiteral("&Bezár"), this);
    m_close->setObjectName(QStringLiteral("BtnBezarProfil"));
    connect(m_new, &QPushButton::clicked, this, &ProfileTab::ujClick);
    connect(m_delete, &QPushButton::clicked, this, &ProfileTab::toresClick);
    connect(m_sheet, &QPushButton::clicked, this, &ProfileTab::adatlapClick);
    // The tab only emits closeRequested; closing is left to whoever listens.
    connect(m_close, &QPushButton::clicked, this, &ProfileTab::closeRequested);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Német"), m_german);
    names->addRow(QStringLiteral("Szerb"), m_serbian);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_sheet);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator);
    layout->addLayout(names);
    layout->addLayout(buttons);
    // This first fill is needed because no currentChanged or rowsChanged signal has fired yet.
    showCurrentRow();
}

void ProfileTab::showCurrentRow()
{
    View& reference = m_ctx.dm.view(referenceView);
    QString german, serbian;
    // A closed or empty view leaves both strings empty, which clears the boxes.
    if (reference.isOpen() && !reference.isEmpty()) {
        // If a read throws DataError, the error is swallowed, and any field not yet read stays
        // empty in its box.
        try {
            german = reference.value(QStringLiteral("Nemet")).toString();
            serbian = reference.value(QStringLiteral("Szerb")).toString();
        } catch (const DataError&) {
        }
    }
    m_german->setText(german);
    m_serbian->setText(serbian);
}

void ProfileTab::storeName(QLineEdit* box, const QString& field)
{
    View& reference = m_ctx.dm.view(referenceView);
    try {
        // Returning when the view is empty or the text equals the stored value avoids an edit and
        // post on every focus loss without a change.
        if (reference.isEmpty() || reference.value(field).toString() == box->text())
            return;
        // edit is called only when the view is not already editing, for example after the
        // navigator's Edit button.
        if (!reference.isEditing())
            reference.edit();
        reference.setValue(field, box->text());
        // The change is posted at once, so any other pending change to the same row is posted with
        // it.
        reference.post();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ProfileTab::ujClick()
{
    try {
        View& reference = m_ctx.dm.view(referenceView);
        // checkBrowseMode runs before ProfileSheets changes the tables under the view; it may
        // throw Abort or DataError, which the handlers below catch.
        reference.checkBrowseMode();
        // The returned position is the Sorsz value of the new row and is used to locate it after
        // the refresh.
        const int position = ProfileSheets(m_ctx.dm).addPosition();
        reference.refresh();
        reference.locate(QStringLiteral("Sorsz"), position);
        // The sheet view is touched only if it exists and is open; first puts its cursor back on
        // the first row after the refresh.
        if (View* sheet = m_ctx.dm.findView(QStringLiteral("tblprofildat")); sheet && sheet->isOpen()) {
            sheet->refresh();
            sheet->first();
        }
        m_grid->followCursor();
        // recNo is 1-based and model rows are 0-based, so record 7 becomes row 6; column 1 is the
        // second field, where the editor opens.
        const QModelIndex cell = m_grid->model().index(reference.recNo() - 1, 1);
        m_grid->setCurrentIndex(cell);
        m_grid->setFocus();
        m_grid->edit(cell);
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ProfileTab::toresClick()
{
    try {
        View& reference = m_ctx.dm.view(referenceView);
        reference.checkBrowseMode();
        // On an empty view there is no current Sorsz, so nothing is deleted.
        if (reference.isEmpty())
            return;
        // The position is deleted by the Sorsz of the current row.
        ProfileSheets(m_ctx.dm).deletePosition(reference.value(QStringLiteral("Sorsz")).toInt());
        reference.refresh();
        if (View* sheet = m_ctx.dm.findView(QStringLiteral("tblprofildat")); sheet && sheet->isOpen())
            sheet->refresh();
    } catch (const Abort&) {
    } catch (const DataError& e) {
        m_ctx.messages.error(e.text());
    }
}

void ProfileTab::adatlapClick()
{
    // The window is modal and lives on the stack, so it is destroyed as soon as exec returns.
    ProfileSheetsWindow window(m_ctx, this);
    window.setEditMode(true);
    window.exec();
}

} // namespace dv
