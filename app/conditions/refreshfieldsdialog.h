#pragma once

#include "conditions/refreshchoices.h"

#include <QDialog>

class QCheckBox;

namespace dv {

// "Frissitési mezők": which fields a price-list loading may overwrite. The caller keeps one instance for
// the run, so the boxes keep their state between loadings; nothing is stored.
// Old form name: TFrmfrisscont
class RefreshFieldsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RefreshFieldsDialog(QWidget* parent = nullptr);

    RefreshChoices choices() const;
    void setChoices(const RefreshChoices& c);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // "Fix cena" counts only with "Cena": it is hidden and cleared while "Cena" is not ticked.
    void updateFixedPrice();

    QCheckBox* m_status;
    QCheckBox* m_newParts;
    QCheckBox* m_hungarian;
    QCheckBox* m_german;
    QCheckBox* m_serbian;
    QCheckBox* m_units;
    QCheckBox* m_price;
    QCheckBox* m_fixed;
    QCheckBox* m_weight;
    QCheckBox* m_group;
};

} // namespace dv
