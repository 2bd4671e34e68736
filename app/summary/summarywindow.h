#pragma once

#include "summary/gridlayout.h"
#include "summary/orderexportprogress.h"
#include "summary/summarylist.h"
#include "summary/summaryoperations.h"
#include "summary/summarysettings.h"
#include "summary/windowdescription.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;

namespace dv {

struct AppContext;
struct EntryState;
struct SpecifiedEntry;
class PartPicker;
class View;
class SummaryGridModel;
class ViewModel;

// The summary window ("Alkatrész kigyűjtés"): the partial summary of the window just exploded above,
// the order summary below. It binds its controls to SummaryOperations and SummaryPricing; windows of
// other subsystems are reached through the hooks, which the main window wires. The grids and their
// layouts are built in summarygrids.cpp, the menu in summarymenu.cpp, the commands in summarycommands.cpp.
// Old form name: TFrmkigyujt
class SummaryWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SummaryWindow(AppContext& ctx, QWidget* parent = nullptr);

    // "&Specifikacija": explodes the entry into the partial summary and sets the marks of an entered
    // window; `state` adds what only the entry's controls know (see WindowDescription).
    void prepareForEntry(const SpecifiedEntry& entry, const EntryState* state = nullptr);
    int showForEntry(const SpecifiedEntry& entry, const EntryState* state = nullptr);
    // "&Specifikacija" stopped on a quantity that is not a whole number: the explosion emptied the partial
    // summary before it stopped, and no window is described, logged or converted.
    void explosionStopped();
    // The main window's parts command: no log line, no automatic conversion.
    void prepareForParts();
    int showForParts();

    // The discount condition text of `Lrabat`.
    void setDiscountText(const QString& text);
    // Both price totals computed again: the conditions they depend on changed.
    void recomputeTotals();
    // A saved order replaced the partial summary: the entered window is no longer described, logged
    // or converted by it.
    void clearFreshWindowMarks();
    // The summary tables were replaced from outside (a floppy copy or read): no window is described.
    void clearDescriptionMark() { m_descriptionAvailable = false; }

    // Grid layouts in the working folder. Saves the layout of each grid into "Sracsr.txt",
    // "Sdracsr.txt" (upper) and "Sracso.txt", "Sdracso.txt" (lower) where the file is missing; true
    // when one was missing (a layout reset).
    bool saveMissingLayouts();
    // Loads "Sracsr.txt" and "Sracso.txt" into the grids; false when either could not be read (that
    // grid keeps its designed layout).
    bool loadLayouts();
    // Saves both grids' layouts into "Sracsr.txt" and "Sracso.txt".
    void saveLayouts();
    // "BSNR kód/ár": among the first 5 columns of each grid, `carton` shows `BSNR2` and hides `BSNR`,
    // otherwise the reverse. Kept across layout loads; a layout reset goes back to `BSNR`.
    void setOrderNumberForm(bool carton);
    bool cartonOrderNumbers() const { return m_cartonNumbers; }
    // The language index (0 Hungarian, 1 German, other Serbian): every name column among the first 6
    // of each grid shows that language's name field.
    void setLanguage(int language);
    // The local-currency format of the exchange rate for the local price `ar2` of both grids.
    void setLocalCurrencyFormat(const QString& mask);
    // The basic settings' profile name in the profile field.
    void setProfileName(const QString& name);
    // The wood replacement of the described window, after its partial summary was converted; nothing
    // when no window is described.
    void exchangeWood();
    // The progress panel over the upper (`lower` false) or the lower grid, for the exports.
    OrderExportProgress progressPanel(bool lower);

    // Hooks to the windows of other subsystems; an empty hook leaves its item without effect.
    std::function<void()> openSavedOrder, saveOrder, floppyCopy, floppyRead, previewLog, previewDiscounts,
        basicSettings, discounts, printerSetup, stockList, manualParts, exportTxt, restoreNames;
    std::function<void(int which)> exportExcel, mailExcel; // 1 upper, 2 lower table
    std::function<void(int tag)> stockChange;              // 0 withdrawal, 1 addition
    std::function<void(int tag)> printSummary; // 1 print partial, 2 preview partial, 3, 4 the order
    // Profile conversion (tag 1 partial, 2 order) for a material; the chosen profile name when converted.
    std::function<std::optional<QString>(int tag, int material)> convertProfile;
    // "Izlaz": also closes the entry dialog.
    std::function<void()> closeEntry;
    // Runs the part picker; a modal exec unless replaced (tests).
    std::function<int(PartPicker&)> runPicker;

    bool descriptionAvailable() const { return m_descriptionAvailable; }
    // The profile the partial summary was converted to by the user; empty when it was not.
    QString convertedProfile() const { return m_converted ? m_convertedProfile : QString(); }
    const std::optional<WindowDescription>& description() const { return m_description; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    QWidget* buildUpper();
    QWidget* buildLower();
    void buildMenu(QMenuBar* bar);
    QPushButton* button(const QString& name, const QString& caption, const QString& hint = {}, int tag = 0);
    void hook(const std::function<void()>& f, bool refresh = false);

    void activate();
    // The buttons' states and, unless `totals` is false, both lists' totals; positions whose part cannot
    // be priced are removed either way.
    void refreshButtons(bool moveFocus, bool totals = true);
    void recomputePartialTotals(bool totals = true);
    void recomputeOrderTotals(bool totals = true);
    void recomputeListTotals(View& view, SummaryList list, QLabel* euro, QLabel* dinar, bool totals);
    void reloadViews();
    void run(const std::function<void()>& operation);
    void showProgress(QTableView* over, const QString& caption);
    void hideProgress();

    void zbir();
    void pick(View& view, int mode, bool add, QTableView* grid);
    void deleteRow(View& view, bool order);
    void clearPartial();
    void clearOrder();
    void changeProfile(int tag);
    void cartonSplit();
    void roundUp();
    void restoreLayouts();

    void applyLayout(QTableView* grid, ViewModel* model, const QList<GridColumn>& columns);
    void applyOrderNumberForm(QTableView* grid, ViewModel* model);
    QList<GridColumn> currentLayout(QTableView* grid, ViewModel* model) const;
    void loadLayout(QTableView* grid, ViewModel* model, const QString& file);
    void saveLayout(QTableView* grid, ViewModel* model, const QString& file);
    QString layoutPath(const QString& file) const;
    QString totalText(double sum) const;

    AppContext& m_ctx;
    View& m_partial;
    View& m_order;
    SummaryOperations m_ops;
    std::function<SummarySettings()> m_settings;

    bool m_descriptionAvailable = false;
    bool m_cartonNumbers = false;
    int m_language = -1; // -1: the name columns as the layouts have them
    bool m_conversionDue = false;
    bool m_logDue = false;
    bool m_converted = false;
    QString m_convertedProfile;
    std::optional<WindowDescription> m_description;

    QTableView* m_gridr;
    QTableView* m_grido;
    SummaryGridModel* m_modelr;
    SummaryGridModel* m_modelo;
    QPushButton *m_dodajer, *m_promenar, *m_briser, *m_stampatir, *m_pogledatir, *m_brisesver, *m_profilr;
    QPushButton *m_zbir, *m_nazad;
    QPushButton *m_dodajeo, *m_promenao, *m_briseo, *m_stampatio, *m_pogledatio, *m_brisesveo, *m_profilo;
    QLabel* m_lrabat;
    QLineEdit* m_eprofil;
    QStatusBar* m_status;
    QLabel* m_panels[6];
    QFrame* m_progressPanel;
    QLabel* m_progressCaption;
    QProgressBar* m_progress;
};

} // namespace dv
