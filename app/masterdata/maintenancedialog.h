#pragma once

#include "masterdata/maintenance.h"

#include <QDialog>

#include <QHash>
#include <QSet>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace dv {

struct AppContext;
class LookupCombo;
class View;

// "Karbantartás": maintenance of window types, fitting sets, module rows, the parts master and module
// names. The dialog binds its controls to the shared views and to Maintenance, which holds the rules.
// Windows of other subsystems are reached through the hooks below; the main window wires them.
// Each tab is built in a file of its own (maintenancetypetab.cpp, ...settab, ...moduletab, ...partstab,
// ...modulenametab); this file's .cpp holds the frame, the shared grid and box bindings and the closing.
// Old form name: TPDlkarbantart
class MaintenanceDialog : public QDialog {
    Q_OBJECT
public:
    explicit MaintenanceDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~MaintenanceDialog() override;

    Maintenance& rules() { return m_rules; }

    // The page of the "Profil" tab (the reference-profile table and its buttons); the dialog takes it.
    void setProfilePage(QWidget* page);

    // "Import" of a tab; the argument names the tab: "tipus", "garnitura", "modul", "modulnev".
    std::function<void(const QString& tab)> importRequested;
    // The spreadsheet buttons of the "&Törzsadat" tab and "&Idegen alk."; "Ár frissít" reads
    // groupsWithPrices() for whether the part groups are updated too.
    std::function<void()> exportExcel, importExcel, exportCsv, refreshPrices, refreshWeights, openForeignParts;
    // Closing: the current-profile refresh (a thrown error shows "Hiba a profil betöltésnél!!" and the
    // closing goes on) and the settings apply of the basic settings.
    std::function<void()> refreshProfile, applySettings;

    // The price-visibility flag "Ár látható".
    bool pricesVisible() const;
    // The check box "Á.csop frisités árral".
    bool groupsWithPrices() const;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QWidget* makeTypeTab();
    QWidget* makeSetTab();
    QWidget* makeModuleTab();
    QWidget* makePartsTab();
    QWidget* makeModuleNameTab();
    QTableView* makeGrid(QWidget* page, View& view, const QStringList& fields, bool editable, const QString& hint,
                         const QList<QPair<QString, QString>>& captions = {});
    // The heavy content of a tab (grid models, header sizes, the dialog's colours) is made when the tab
    // is first shown; the tab current at construction is made before the dialog first paints.
    void whenFirstShown(QWidget* page, std::function<void()> build);
    // A grid over `view` whose model `setModel` gives it when its page is first shown; the grid's current
    // row and the view's cursor follow each other from then, starting on the view's row.
    void whenFirstShown(QWidget* page, QTableView* grid, View& view, std::function<void()> setModel);
    void pageShown(QWidget* page);
    QWidget* makeCloseButton(QWidget* parent);
    QWidget* makeImportButton(QWidget* parent, const QString& tab);
    void bindEdit(QLineEdit* edit, View& view, const QString& field);
    void run(const std::function<void()>& action);

    void setChanged();
    void showSetRow();
    void showModule();
    void applyPartFilter();
    void breakGroup();
    void clearFilterBoxes();
    void focusMoved(QWidget* now);
    void partSearch(QLineEdit* box, const QString& field);

    AppContext& m_ctx;
    Maintenance m_rules;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status[3] = {};
    QVBoxLayout* m_profileLayout = nullptr;

    // Garnitur tab
    LookupCombo* m_setType = nullptr;
    QComboBox* m_material = nullptr;
    QComboBox* m_hinge = nullptr;
    LookupCombo* m_setModule = nullptr;
    QComboBox* m_sizeKind = nullptr;
    QComboBox* m_gear = nullptr;
    QLineEdit* m_setNameSearch = nullptr;
    QLineEdit* m_setCodeSearch = nullptr;
    // Modul tab
    LookupCombo* m_module = nullptr;
    QLineEdit* m_moduleNameSearch = nullptr;
    QLineEdit* m_moduleCodeSearch = nullptr;
    QLineEdit* m_moduleCode = nullptr;
    QLineEdit* m_rowArtikel = nullptr;
    LookupCombo* m_rowColour = nullptr;
    LookupCombo* m_rowOpening = nullptr;
    QLineEdit* m_findArtikel = nullptr;
    QLineEdit* m_findBsnr = nullptr;
    QLineEdit* m_foundName = nullptr;
    // Törzsadat tab
    QLineEdit* m_searchBsnr = nullptr;
    QLineEdit* m_searchArtikel = nullptr;
    QLineEdit* m_searchName = nullptr;
    QLineEdit* m_pg = nullptr;
    QLineEdit* m_alias = nullptr;
    QCheckBox* m_pgFilter = nullptr;
    QCheckBox* m_aliasFilter = nullptr;
    QCheckBox* m_askDelete = nullptr;
    QCheckBox* m_priceVisible = nullptr;
    QCheckBox* m_groupsWithPrices = nullptr;
    int m_partsTab = -1;
    // Modulnév tab
    QRadioButton* m_orderByCode = nullptr;
    QRadioButton* m_orderByName = nullptr;
    int m_lastTab = -1;
    QSet<QWidget*> m_shownPages;
    QHash<QWidget*, QList<std::function<void()>>> m_onFirstShow;
};

} // namespace dv
