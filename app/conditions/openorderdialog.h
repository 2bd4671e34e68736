#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;

namespace dv {

struct AppContext;
class SavedOrders;

// The open window ("Otvoriti"): lists saved orders, narrowed to a customer with "Selekcija", opens one
// into the partial summary, deletes orders and exports the listed ones. The rules live in SavedOrders.
// Old form name: TFrmmegnyit
class OpenOrderDialog : public QDialog
{
    Q_OBJECT
public:
    OpenOrderDialog(AppContext& ctx, SavedOrders& orders, QWidget* parent = nullptr);

    // The main window's export mode: open and delete disabled while the window is shown for the export.
    void setExportOnly(bool on);
    // Opens a written export for the user; the desktop's program for the file unless replaced.
    std::function<void(const QString& path)> openFile;

signals:
    void orderOpened(); // the partial summary now holds an opened order

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void customerChosen();
    void BtnmegnyitClick();
    void BtntorolClick();
    void btnexcelClick();
    template <typename F> bool command(F&& f);

    AppContext& m_ctx;
    SavedOrders& m_orders;
    QLabel* m_name = nullptr;
    QComboBox* m_customer = nullptr;
    QCheckBox* m_selection = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_delete = nullptr;
    QProgressBar* m_progress = nullptr;
    QStatusBar* m_status = nullptr;
};

} // namespace dv
