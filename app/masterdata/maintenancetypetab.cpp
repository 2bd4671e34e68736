/*
 * Builds the window-type tab: a grid and a full navigator over "tbltipus", a sort-number dialog,
 * and import and close buttons. A deletion from the navigator or from Ctrl+Delete in the grid asks
 * for confirmation and is then followed by m_rules.afterTypeDeleted. A ClickToClose filter on the
 * heading rejects the dialog when the heading is clicked.
 */
#include "masterdata/maintenancedialog.h"

#include "common/appcontext.h"
#include "common/settingsstore.h"
#include "common/viewnavigator.h"
#include "data/datamodule.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "data/messages.h"
#include "masterdata/fittingsetcopydialog.h"
#include "masterdata/lookupcombo.h"
#include "masterdata/maintenancekeyrule.h"
#include "masterdata/maintenancewidgets.h"
#include "masterdata/modulecopydialog.h"
#include "masterdata/partgridmodel.h"
#include "masterdata/sortnumbersdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The "Típus" tab of the maintenance dialog: the window types, their sort numbers and import.

namespace dv {

using namespace maintenanceui;

namespace {

// A click on the heading of the "Típus" tab closes the dialog.
class ClickToClose : public QObject {
public:
    // The filter is a child of its target, so it is destroyed with the heading it watches.
    ClickToClose(QWidget* target, QDialog* dialog) : QObject(target), m_dialog(dialog) { target->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Any mouse button released over the heading rejects the dialog. Returning false still
        // passes every event on to the heading.
        if (e->type() == QEvent::MouseButtonRelease)
            m_dialog->reject();
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

QWidget* MaintenanceDialog::makeTypeTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTipus"));
    auto* lay = new QVBoxLayout(page);
    auto* title = heading(QStringLiteral("Ablaktípus karbantartás"), page);
    // The filter is not kept anywhere; its parent, the heading, owns it.
    new ClickToClose(title, this);
    lay->addWidget(title);
    View& tipus = viewOf(m_ctx, "tbltipus");
    QTableView* grid = makeGrid(page, tipus,
                                {"Sorsz", "Tipuskod", "Megnevezes", "Szmin", "Szmax", "Mmin", "Mmax", "Nemet",
                                 "Szerb", "Rudzar", "Roman", "Angol"},
                                true, QStringLiteral("Ablaktípus adatok"));
    grid->setObjectName(QStringLiteral("DBGridTipus"));
    lay->addWidget(grid, 1);
    auto* nav = new ViewNavigator(tipus,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                                      ViewNavigator::Edit | ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavTipus"));
    nav->setToolTip(QStringLiteral("Navigáció"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    // The navigator deletes only when this returns true, that is when the user picks OK.
    nav->confirmDelete = [this] { return m_ctx.messages.askOkCancel(QStringLiteral("Delete record?")); };
    connect(nav, &ViewNavigator::deleted, this, [this] { run([this] { m_rules.afterTypeDeleted(); }); });
    // Ctrl+Delete in the grid deletes like the navigator, with the same confirmation and after-step
    auto* del = new QAction(grid);
    // With WidgetShortcut the shortcut fires only while the grid itself has focus.
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    del->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(del);
    connect(del, &QAction::triggered, this, [this, &tipus] {
        run([&] {
            // An empty view or a Cancel does nothing; afterTypeDeleted runs only after an actual
            // deletion.
            if (tipus.recordCount() == 0 || !m_ctx.messages.askOkCancel(QStringLiteral("Delete record?")))
                return;
            tipus.deleteRecord();
            m_rules.afterTypeDeleted();
        });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    auto* sort = new QPushButton(QStringLiteral("Sorszám rendezés"), page);
    sort->setObjectName(QStringLiteral("BtnRendezes"));
    // The sort dialog is modal; this tab does not refresh the grid after it closes.
    connect(sort, &QPushButton::clicked, this, [this] {
        SortNumbersDialog dlg(m_ctx, this);
        dlg.exec();
    });
    buttons->addWidget(sort);
    buttons->addWidget(makeImportButton(page, QStringLiteral("tipus")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

} // namespace dv
