/*
 * Lets the user edit profile names in a grid over the Tblprofineve view and delete the profile
 * under the cursor. The grid and the navigator share that view, so the grid's current row is the
 * one brisatiClick reads. Errors from the grid model and from the navigator both go to the message
 * sink.
 */
#include "profiles/profilenamepicker.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "profiles/profilesheets.h"
#include "profiles/viewgrid.h"
#include "common/viewnavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

ProfileNamePicker::ProfileNamePicker(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFrmprofilneve"));
    setWindowTitle(QStringLiteral("Profil ime"));
    View& names = ctx.dm.view(QStringLiteral("Tblprofineve"));
    if (!names.isOpen())
        names.open();

    m_grid = new ViewGrid(names, {QStringLiteral("Sorsz"), QStringLiteral("Nev")}, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->model().setColumnCaption(QStringLiteral("Nev"), QStringLiteral("Naziv"));
    // Sorsz is the profile number that brisatiClick deletes by, so only the name column is
    // editable.
    m_grid->model().setColumnReadOnly(QStringLiteral("Sorsz"), true);
    connect(&m_grid->model(), &ViewModel::errorOccurred, this, [this](const QString& text) { m_ctx.messages.error(text); });

    auto* navigator = new ViewNavigator(names,
                                        ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                            ViewNavigator::Last | ViewNavigator::Cancel,
                                        this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->onError = [this](const QString& text) { m_ctx.messages.error(text); };

    m_delete = new QPushButton(QStringLiteral("Brisati"), this);
    m_delete->setObjectName(QStringLiteral("BtnBrisati"));
    m_close = new QPushButton(QStringLiteral("&Kraj"), this);
    m_close->setObjectName(QStringLiteral("BtnKraj"));
    connect(m_delete, &QPushButton::clicked, this, &ProfileNamePicker::brisatiClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    buttons->addWidget(m_delete);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    resize(420, 360);
}

void ProfileNamePicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->setFocus();
}

void ProfileNamePicker::brisatiClick()
{
    View& names = m_ctx.dm.view(QStringLiteral("Tblprofineve"));
    // The question is asked even for an empty view; an empty view or a "no" answer only closes the
    // window.
    if (m_ctx.messages.askYesNo(deleteQuestion()) && !names.isEmpty()) {
        try {
            names.checkBrowseMode();
            const int profile = names.value(QStringLiteral("Sorsz")).toInt();
            // deleteProfile reports when profile 1 was kept; the user is told, and the views are
            // refreshed either way.
            if (ProfileSheets(m_ctx.dm).deleteProfile(profile) == ProfileSheets::DeleteResult::StartProfileKept)
                m_ctx.messages.inform(startProfileKeptText());
            names.refresh();
            names.first();
            // The sheet view is refreshed only when it is open, so the deleted profile's rows
            // vanish from it.
            if (View* sheet = m_ctx.dm.findView(QStringLiteral("tblprofildat")); sheet && sheet->isOpen())
                sheet->refresh();
        } catch (const Abort&) {
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        }
    }
    // The dialog closes after every press of "Brisati", whether the profile was deleted, the
    // question declined or the delete failed.
    accept();
}

} // namespace dv
