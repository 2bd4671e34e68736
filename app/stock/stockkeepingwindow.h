#pragma once

#include "stock/stockkeeping.h"
#include "stock/stocklistreport.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QPushButton;

namespace dv {

struct AppContext;
class PrinterChoiceStore;
struct StockListView;

// The stock keeping window ("Vodjenje stanja"): books the order summary against the stock through
// StockKeeping and shows the stock list. Opened modally from the summary window's "Magacin" menu,
// which sets the mode first ("Izlaz": withdrawal, "Unos": receipt).
// Old form name: Tfrmkeszlet
class StockKeepingWindow : public QDialog {
    Q_OBJECT
public:
    explicit StockKeepingWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~StockKeepingWindow() override;

    void setMode(BookingMode mode) { m_mode = mode; }
    BookingMode mode() const { return m_mode; }
    // Where the printer chosen for the stock list is remembered; may stay null.
    void setPrinterChoices(PrinterChoiceStore* store) { m_printerChoices = store; }

    // FormActivate: runs at every showing of the window.
    void activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void withdraw();
    void add();
    void listChoiceChanged();
    void printList(bool preview);
    void refreshButtons();
    template <typename Fn>
    void guarded(Fn fn);

    AppContext& m_ctx;
    StockKeeping m_keeping;
    StockListReport m_report;
    BookingMode m_mode = BookingMode::Withdrawal;
    PrinterChoiceStore* m_printerChoices = nullptr;

    QPushButton* m_withdraw;
    QPushButton* m_add;
    QButtonGroup* m_choice;
    std::unique_ptr<StockListView> m_list;
};

} // namespace dv
