#pragma once

#include <QDialog>

class QComboBox;

namespace dv {

struct AppContext;
class LookupCombo;
class Maintenance;
class View;

// "Garnitúra másolása": copies the module list of one fitting set to another type, material and hinge
// side. The maintenance dialog's set code follows the source set afterwards.
// Old form name: Tfrmgmasol
class FittingSetCopyDialog : public QDialog {
    Q_OBJECT
public:
    FittingSetCopyDialog(AppContext& ctx, Maintenance& maintenance, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copy();

    AppContext& m_ctx;
    Maintenance& m_rules;
    View& m_types; // the window's own view of `tipus`
    LookupCombo* m_sourceType;
    LookupCombo* m_targetType;
    QComboBox* m_sourceMaterial;
    QComboBox* m_sourceHinge;
    QComboBox* m_targetMaterial;
    QComboBox* m_targetHinge;
};

} // namespace dv
