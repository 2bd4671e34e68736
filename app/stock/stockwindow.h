#pragma once

#include "stock/stockoverview.h"
#include "stock/stockinventoryreport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QLineEdit;

namespace dv {

struct AppContext;
class PrinterChoiceStore;
struct StockListView;

// The stock window ("Magacin"): shows, searches, narrows, prints and clears the stock through
// StockOverview. Opened modally from the summary window's "Magacin" > "Stanje".
// Old form name: TFrmraktar
class StockWindow : public QDialog {
    Q_OBJECT
public:
    explicit StockWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~StockWindow() override;

    void setPrinterChoices(PrinterChoiceStore* store) { m_printerChoices = store; }
    // Asks for a password, masked; returns false when cancelled. A dialog unless replaced (tests).
    std::function<bool(const QString& title, const QString& prompt, QString& answer)> askPassword;

    // FormActivate: runs at every showing of the window.
    void activate();

    void deleteZeroRows();  // "Nula stanje"
    void deleteAll();       // "Kompl. stanje"
    void changePassword();  // "Promena lozinke"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void narrowingChanged();
    void searchChanged(const QString& text);
    void printStock(bool preview);
    template <typename Fn>
    void guarded(Fn fn);

    AppContext& m_ctx;
    StockOverview m_overview;
    StockInventoryReport m_report;
    PrinterChoiceStore* m_printerChoices = nullptr;

    QLineEdit* m_search;
    QButtonGroup* m_narrowing;
    QLineEdit* m_above;
    QLineEdit* m_below;
    std::unique_ptr<StockListView> m_list;
};

} // namespace dv
