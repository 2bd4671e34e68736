#pragma once

#include <QDialog>

class QLineEdit;

namespace dv {

struct AppContext;

// "Rendezés": renumbers the sort numbers of the window types from a start by a step.
// Old form name: TFrmRendezes
class SortNumbersDialog : public QDialog {
    Q_OBJECT
public:
    explicit SortNumbersDialog(AppContext& ctx, QWidget* parent = nullptr);

private:
    void ok();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& m_ctx;
    QLineEdit* m_start;
    QLineEdit* m_step;
};

} // namespace dv
