#pragma once

#include "conditions/memofile.h"
#include "conditions/printhead.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace dv {

struct AppContext;

// "Dopunske informacije": the head of a printed summary. Created once and kept, so a second print
// offers the same head again; the memo comes back from "Megjegyzes.txt" at every activation.
// Old form name: TFrmmegj
class NotesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NotesDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Filled beforehand by saving and opening an order.
    void setCustomer(const QString& name);
    void setOrderNumber(const QString& number);

    // Shows the window modally (through `run`): the head given on OK, nothing when the user pressed
    // "Odustaje" or closed the window; the cancel mark tells which.
    std::optional<PrintHead> ask();
    // The head as the edits hold it now.
    PrintHead head() const;

    bool cancelled() const { return m_cancelled; }
    void resetCancel() { m_cancelled = false; }

    // Runs the window; a modal exec unless replaced (tests).
    std::function<int(NotesDialog&)> run;

    // Activation: the memo from the file and the customer list anew.
    void activate();
    // "Memorisati".
    void saveMemo();

private:
    void fillCustomers();

    AppContext& m_ctx;
    MemoFile m_memoFile;
    bool m_cancelled = false;
    QLineEdit* m_customer;
    QComboBox* m_customers;
    QLineEdit* m_orderNumber;
    QRadioButton* m_offer;
    QRadioButton* m_order;
    QPlainTextEdit* m_memo;
};

} // namespace dv
