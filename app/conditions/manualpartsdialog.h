#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;

namespace dv {

struct AppContext;
class ManualParts;

// The manual parts window ("Unos robe"): the typed list with its rule, the transfer into the partial
// summary ("Kopiranje") by quantity kind and sign, "&Brisanje" and the row count. The rules live in
// ManualParts.
// Old form name: TFrmmanual
class ManualPartsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ManualPartsDialog(AppContext& ctx, QWidget* parent = nullptr);
    ~ManualPartsDialog() override;

    ManualParts& parts() { return *m_parts; }

signals:
    void transferred(); // the partial summary changed

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void Button1Click();
    void BtntorolClick();
    void showCount();

    AppContext& m_ctx;
    std::unique_ptr<ManualParts> m_parts;
    QTableView* m_grid = nullptr;
    QButtonGroup* m_kind = nullptr;
    QButtonGroup* m_sign = nullptr;
    QPushButton* m_copy = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace dv
