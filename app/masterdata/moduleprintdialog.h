#pragma once

#include <QDialog>

class QCheckBox;

namespace dv {

struct AppContext;
class LookupCombo;
class PrinterChoiceStore;

// "Modul nyomtatás": prints the rows of the chosen module, or of every module, with `ModuleReport`.
// Old form name: Tfrmmodulnyomtat
class ModulePrintDialog : public QDialog {
    Q_OBJECT
public:
    ModulePrintDialog(AppContext& ctx, PrinterChoiceStore* printers = nullptr, QWidget* parent = nullptr);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print(bool preview);

    AppContext& m_ctx;
    PrinterChoiceStore* m_printers;
    LookupCombo* m_module;
    QCheckBox* m_selection;
};

} // namespace dv
