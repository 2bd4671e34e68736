#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace dv {

class ViewGrid;
class ViewNavigator;
struct AppContext;

// The "Profil" page of the maintenance dialog: the reference table `converter` ("Rehau 730"), with new
// and deleted positions carried into every profile's data sheet, and the way to the data sheets.
class ProfileTab : public QWidget {
    Q_OBJECT
public:
    explicit ProfileTab(AppContext& ctx, QWidget* parent = nullptr);

signals:
    // "&Bezár": the maintenance dialog closes (its closing steps run as always).
    void closeRequested();

private:
    void ujClick();
    void toresClick();
    void adatlapClick();
    void showCurrentRow();
    void storeName(QLineEdit* box, const QString& field);

    AppContext& m_ctx;
    ViewGrid* m_grid;
    ViewNavigator* m_navigator;
    QLineEdit* m_german;
    QLineEdit* m_serbian;
    QPushButton* m_new;
    QPushButton* m_delete;
    QPushButton* m_sheet;
    QPushButton* m_close;
};

} // namespace dv
