/*
 * Builds the summary window's menu bar and connects each item to a std::function hook member of
 * SummaryWindow, which may be empty. Most items go through hook(). It runs the function through
 * run() only when the function is set, and it can refresh the buttons afterwards. Items that pass
 * an argument (a table number 1 or 2, a stock direction 0 or 1) check their function themselves
 * and wrap the call in run(). A few items call window methods directly. The top-level exit action
 * closes the dialog before calling closeEntry.
 */
#include "summary/summarywindow.h"

#include "common/appcontext.h"
#include "common/settingsstore.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "data/messages.h"
#include "entry/explosionstore.h"
#include "entry/specifiedentry.h"
#include "masterdata/partpicker.h"
#include "summary/summarygridmodel.h"
#include "summary/summarypricing.h"
#include "summary/summarywindowparts.h"
#include "summary/totalstext.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

// The menu bar of the summary window and the hooks its buttons and items call.

namespace dv {

using namespace summaryui;

// The refresh is independent of f, so an item with refresh true still refreshes the buttons when
// its hook was never set.
void SummaryWindow::hook(const std::function<void()>& f, bool refresh)
{
    if (f) run(f);
    if (refresh) refreshButtons(false);
}

void SummaryWindow::buildMenu(QMenuBar* bar)
{
    QMenu* order = bar->addMenu(QStringLiteral("Porudzbina"));
    // Only opening a saved order, reading from floppy and "Unos robe" pass refresh true. Every
    // other hooked item leaves the buttons as they are.
    order->addAction(QStringLiteral("Otvoriti"), this, [this] { hook(openSavedOrder, true); });
    order->addAction(QStringLiteral("Memorisati"), this, [this] { hook(saveOrder); });
    order->addAction(QStringLiteral("Kopiranje (floppy)"), this, [this] {
        // The flag is cleared before the copy runs, and it stays cleared even when floppyCopy is
        // unset.
        m_descriptionAvailable = false;
        hook(floppyCopy);
    });
    order->addAction(QStringLiteral("Ucitavanje (floppy)"), this, [this] { hook(floppyRead, true); });
    QMenu* excel = order->addMenu(QStringLiteral("Export excel"));
    excel->addAction(QStringLiteral("Gornja tabela"), this, [this] {
        // exportExcel receives 1 for the "Gornja tabela" item and 2 for the "Donja tabela" item.
        // The mail items below use the same numbering for mailExcel.
        if (exportExcel) run([this] { exportExcel(1); });
    });
    excel->addAction(QStringLiteral("Donja tabela"), this, [this] {
        if (exportExcel) run([this] { exportExcel(2); });
    });
    QMenu* mail = order->addMenu(QStringLiteral("Poslati (E-Mail)"));
    mail->addAction(QStringLiteral("Gornja tabela"), this, [this] {
        if (mailExcel) run([this] { mailExcel(1); });
    });
    mail->addAction(QStringLiteral("Donja tabela"), this, [this] {
        if (mailExcel) run([this] { mailExcel(2); });
    });
    // These two items call window methods directly and bypass both hook() and run().
    order->addAction(QStringLiteral("Preoblikovati B0/B1"), this, &SummaryWindow::cartonSplit);
    order->addAction(QStringLiteral("Dopuniti"), this, &SummaryWindow::roundUp);
    order->addAction(QStringLiteral("Pozicije specifikacije"), this, [this] { hook(previewLog); });
    order->addAction(QStringLiteral("Rabat"), this, [this] { hook(previewDiscounts); });

    QMenu* settings = bar->addMenu(QStringLiteral("Podesavanja"));
    settings->addAction(QStringLiteral("Osnovna..."), this, [this] {
        hook(basicSettings);
        // Both totals are recomputed after the settings hook returns. This also happens when
        // basicSettings is unset.
        recomputePartialTotals();
        recomputeOrderTotals();
    });
    settings->addAction(QStringLiteral("Rabat"), this, [this] { hook(discounts); });
    settings->addAction(QStringLiteral("Vracanje table"), this, &SummaryWindow::restoreLayouts);
    settings->addAction(QStringLiteral("Stampac..."), this, [this] { hook(printerSetup); });

    QMenu* stock = bar->addMenu(QStringLiteral("Magacin"));
    QMenu* change = stock->addMenu(QStringLiteral("Promena"));
    change->addAction(QStringLiteral("Izlaz"), this, [this] {
        // stockChange receives 0 for "Izlaz" and 1 for "Unos".
        if (stockChange) run([this] { stockChange(0); });
    });
    change->addAction(QStringLiteral("Unos"), this, [this] {
        if (stockChange) run([this] { stockChange(1); });
    });
    stock->addAction(QStringLiteral("Stanje"), this, [this] { hook(stockList); });
    stock->addAction(QStringLiteral("Unos robe"), this, [this] { hook(manualParts, true); });

    // This action sits directly on the bar rather than inside a menu. Its object name is set
    // explicitly.
    QAction* exit = bar->addAction(QStringLiteral("Izlaz"));
    exit->setObjectName(QStringLiteral("Izlaz"));
    connect(exit, &QAction::triggered, this, [this] {
        // accept() runs first, so the dialog is closed before closeEntry is called.
        accept();
        if (closeEntry) closeEntry();
    });
}

} // namespace dv
