#pragma once

#include <QDialog>

class QComboBox;

namespace dv {

struct AppContext;
class LookupCombo;
class PrinterChoiceStore;

// "Garnitura nyomtatás": prints the module list of the chosen fitting set with `FittingSetReport`.
// Old form name: TFrmgarnitur
class FittingSetPrintDialog : public QDialog {
    Q_OBJECT
public:
    FittingSetPrintDialog(AppContext& ctx, PrinterChoiceStore* printers = nullptr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print(bool preview);

    AppContext& m_ctx;
    PrinterChoiceStore* m_printers;
    LookupCombo* m_type;
    QComboBox* m_material;
    QComboBox* m_hinge;
};

} // namespace dv
