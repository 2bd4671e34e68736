#pragma once

#include <QDialog>

class QLineEdit;
class QTableView;

namespace dv {

struct AppContext;
class View;
class ViewModel;

// The customer picker ("Vevök"): the customer table read-only, a name search that keeps the table on
// the nearest name, and "OK". Closing it by any means takes the current customer as the pick and puts
// the table back into its primary order.
// Old form name: Tfrmrvevok
class CustomerPicker : public QDialog
{
    Q_OBJECT
public:
    explicit CustomerPicker(AppContext& ctx, QWidget* parent = nullptr);

    QString pickedCode() const { return m_code; }
    QString pickedName() const { return m_name; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void searchChanged(const QString& text);

    View& m_customers;
    ViewModel* m_model;
    QTableView* m_grid;
    QLineEdit* m_search;
    QString m_code;
    QString m_name;
};

} // namespace dv
