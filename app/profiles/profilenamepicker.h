#pragma once

#include <QDialog>

class QPushButton;

namespace dv {

class ViewGrid;
struct AppContext;

// "Profil ime": the profile names. A name is changed in the grid; "Brisati" deletes the profile with its
// data sheet after a question. The start profile (1) is never deleted.
// Old form name: TFrmprofilneve
class ProfileNamePicker : public QDialog {
    Q_OBJECT
public:
    explicit ProfileNamePicker(AppContext& ctx, QWidget* parent = nullptr);

    static QString deleteQuestion() { return QStringLiteral("Biztos törölni akarja?"); }
    static QString startProfileKeptText() { return QStringLiteral("Az 1. profil nem törölhető!"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void brisatiClick();

    AppContext& m_ctx;
    ViewGrid* m_grid;
    QPushButton* m_delete;
    QPushButton* m_close;
};

} // namespace dv
