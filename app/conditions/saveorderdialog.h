#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QWidget;

namespace dv {

struct AppContext;
class CustomerList;
class SavedOrders;

// The save window ("Memorisati"): the order summary saved for the chosen customer, or over the order
// opened last. The rules live in SavedOrders, which the open window shares.
// Old form name: Tfrmmentes
class SaveOrderDialog : public QDialog
{
    Q_OBJECT
public:
    SaveOrderDialog(AppContext& ctx, SavedOrders& orders, QWidget* parent = nullptr);
    ~SaveOrderDialog() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void BtnOkClick();
    void BtnsaveasClick();
    void showMarker(bool open);

    AppContext& m_ctx;
    SavedOrders& m_orders;
    std::unique_ptr<CustomerList> m_customers;
    QLineEdit* m_byCode = nullptr;
    QLineEdit* m_byName = nullptr;
    QWidget* m_listPanel = nullptr;
    QWidget* m_markerPanel = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_customer = nullptr;
    QPushButton* m_saveAs = nullptr;
    QProgressBar* m_progress = nullptr;
    QStatusBar* m_status = nullptr;
};

} // namespace dv
