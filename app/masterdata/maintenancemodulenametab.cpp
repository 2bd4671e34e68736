/*
 * Builds the module-name tab: an editable grid and a navigator over the Tblmodulnev view, plus two
 * radio buttons that set that view's index order. The page only creates and wires widgets;
 * editing, posting and errors go through the shared view, and navigator errors are shown through
 * the context's messages.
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

// The "Modul&név" tab of the maintenance dialog: the module names in code or name order.

namespace dv {

using namespace maintenanceui;

QWidget* MaintenanceDialog::makeModuleNameTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsModulnev"));
    page->setToolTip(QStringLiteral("Modulnév karbantartás"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(heading(QStringLiteral("Modulnév karbantartás"), page));
    // The same Tblmodulnev view feeds the module lookup of the Modul tab, whose searches reset the
    // index to their own field, so the order chosen here can be replaced by a search there.
    View& names = viewOf(m_ctx, "Tblmodulnev");
    // Editable grid of three fields; each caption pair relabels one field's header.
    QTableView* grid = makeGrid(page, names, {"Modulkod", "Modulnev", "ModulnevD"}, true,
                                QStringLiteral("Modulkód és név megadása"),
                                {{"Modulkod", "Modulkód"}, {"Modulnev", "Modulnév"}, {"ModulnevD", "Német megnevezés"}});
    grid->setObjectName(QStringLiteral("DBGridModulnev"));
    lay->addWidget(grid, 1);
    auto* nav = new ViewNavigator(names,
                                  ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                                      ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                                      ViewNavigator::Post | ViewNavigator::Cancel,
                                  page);
    nav->setObjectName(QStringLiteral("NavModulnev"));
    nav->setToolTip(QStringLiteral("Navigálás az adatbázisban"));
    nav->onError = [this](const QString& text) { m_ctx.messages.error(text); };
    auto* order = new QGroupBox(QStringLiteral("Rendezés"), page);
    auto* olay = new QHBoxLayout(order);
    m_orderByCode = new QRadioButton(QStringLiteral("Modulkód"), order);
    m_orderByCode->setObjectName(QStringLiteral("RadioModulkod"));
    m_orderByName = new QRadioButton(QStringLiteral("Modul név"), order);
    m_orderByName->setObjectName(QStringLiteral("RadioModulnev"));
    // Name order is ticked before the toggled connection exists, so this does not reorder the view
    // at construction.
    m_orderByName->setChecked(true);
    olay->addWidget(m_orderByCode);
    olay->addWidget(m_orderByName);
    // Only m_orderByCode is connected: the two buttons share a parent and are exclusive, so any
    // switch toggles this one, true ordering by Modulkod and false by Modulnev.
    connect(m_orderByCode, &QRadioButton::toggled, this, [this, &names](bool byCode) {
        run([&] { names.setIndexFieldNames({byCode ? QStringLiteral("Modulkod") : QStringLiteral("Modulnev")}); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nav);
    buttons->addWidget(order);
    // The argument is the tab name handed to the import hook.
    buttons->addWidget(makeImportButton(page, QStringLiteral("modulnev")));
    buttons->addWidget(makeCloseButton(page));
    lay->addLayout(buttons);
    return page;
}

} // namespace dv
