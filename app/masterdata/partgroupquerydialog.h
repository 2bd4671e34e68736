#pragma once

#include "masterdata/partgroupquery.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace dv {

struct AppContext;

// "Alkatrész-csoport  kiválasztás": selects parts by up to three conditions and prints them through the
// summary report.
// Old form name: TFrmsql
class PartGroupQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartGroupQueryDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Prints (false) or previews (true) the summary report over `reszosszesit`, without the window
    // description and with its totals cleared; the summary subsystem provides it.
    std::function<void(bool preview)> printPartialSummary;

    // The request the boxes describe.
    PartGroupQuery::Request request() const;

public slots:
    void select();

private:
    void print(bool preview);
    void showExamples();

    AppContext& m_ctx;
    QComboBox* m_field[3];
    QComboBox* m_op[3];
    QLineEdit* m_value[3];
    QLineEdit* m_example[3];
    QComboBox* m_logic[2];
    QPushButton* m_print;
    QPushButton* m_preview;
    QPushButton* m_cancel;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QProgressBar* m_progress;
    QLabel* m_status1;
    QLabel* m_status2;
    QList<PartGroupQuery::Row> m_rows;
};

} // namespace dv
