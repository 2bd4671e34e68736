#pragma once

#include <QDialog>

namespace dv {

struct AppContext;
class LookupCombo;

// "Modul másolás": copies the rows of the module being edited (`Modulkod` of the current entry) under
// the module chosen here (`Nev` of the current entry).
// Old form name: Tfrmmasolmod
class ModuleCopyDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModuleCopyDialog(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copy();

    AppContext& m_ctx;
    LookupCombo* m_target;
};

} // namespace dv
