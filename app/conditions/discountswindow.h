#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dv {

struct AppContext;
class BasicSettings;
class DiscountOperations;
class ViewModel;

// The discount window ("Rabatt"): group discounts, the loaded customer's fixed prices, surcharge and
// extra discount, and the menu that moves conditions between the tables and the customers' workbooks.
// Every rule is DiscountOperations'; the window binds its controls to it.
// Old form name: TFrmrabat
class DiscountsWindow : public QDialog
{
    Q_OBJECT
public:
    struct Customer
    {
        QString code;
        QString name;
    };

    DiscountsWindow(AppContext& ctx, DiscountOperations& ops, const BasicSettings& basic,
              QWidget* parent = nullptr);
    ~DiscountsWindow() override;

    // Picks a customer for "Einlesen" and "Beim Kunden speichern"; the customer picker unless replaced.
    std::function<std::optional<Customer>()> pickCustomer;
    // Opens an exported workbook for the user (the desktop's program or "scalc"); set by the main window.
    std::function<void(const QString& path, bool openOffice)> openWorkbook;

    // Shows or hides the panel "Neue Gruppe".
    void showNewGroupPanel(bool show);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    QWidget* buildConditions();
    QWidget* buildNewGroupPanel();
    void load();
    void save();
    void storeTarolo(const QString& field, QLineEdit* edit);
    void showTarolo();
    void run(const std::function<void()>& action);

    AppContext& m_ctx;
    DiscountOperations& m_ops;
    const BasicSettings& m_basic;
    QLabel* m_customer = nullptr;
    QTableView* m_groups = nullptr;
    ViewModel* m_groupModel = nullptr;
    QTableView* m_fixed = nullptr;
    QCheckBox* m_filter = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_edit = nullptr;
    QLineEdit* m_surcharge = nullptr;
    QLineEdit* m_extra = nullptr;
    QGroupBox* m_panel = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_alias = nullptr;
    QAction* m_exportAction = nullptr;
};

} // namespace dv
