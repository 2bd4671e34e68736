#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace dv {

struct AppContext;
class FieldEditBinder;
class CustomerList;

// The customer window ("Kunden"): bound fields, navigator, search by code and by name, the list, new
// and delete, the text export and the spreadsheet import. The rules live in CustomerList.
// Old form name: TFrmvevok
class CustomersWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CustomersWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~CustomersWindow() override;

    CustomerList& customers() { return *m_list; }
    // Opens a written export for the user; the desktop's program for the file unless replaced.
    std::function<void(const QString& path)> openFile;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename F> void command(F&& f);
    void btnexcelClick();
    void btnimClick();

    AppContext& m_ctx;
    std::unique_ptr<CustomerList> m_list;
    FieldEditBinder* m_bound = nullptr;
    QList<QLineEdit*> m_digitEdits;
    QTableView* m_grid = nullptr;
    QPushButton* m_import = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace dv
