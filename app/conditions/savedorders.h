#pragma once

#include "data/paths.h"

#include <QString>

#include <functional>

namespace dv {

class DataModule;
class Messages;
class View;

// Saved orders: the order summary stored for a customer under a number (header Rkapcs, lines
// rendeles), opened back into the partial summary, deleted and exported. One object serves the save
// window and the open window, which share the open-order marker: set when an order is opened, cleared
// by "save as", by deleting an order and after every write of order lines.
class SavedOrders
{
public:
    enum class SaveResult {
        NoCustomer,  // no customer to save for; "Nincs vevő kiválasztva!" shown
        Nothing,     // empty order summary and no opened order: nothing stored, nothing shown
        Created,     // a new order under a new number
        Overwritten, // the opened order's lines replaced
        Declined,    // the user kept the opened order as it was
    };

    SavedOrders(DataModule& dm, Messages& messages, const Paths& paths);

    // Hooks into other windows, wired by the main window. Each may stay empty.
    // Loads a customer's discount conditions (customer code, the name the load shows).
    std::function<void(const QString& code, const QString& name)> loadConditions;
    // Clears the summary window's marks of a freshly specified window.
    std::function<void()> clearFreshWindowMarks;
    // Hands customer name and order number to the additional-information window of the print.
    std::function<void(const QString& customerName, const QString& orderNumber)> setPrintHead;
    std::function<void(int percent)> progress;
    QString exportFolder; // the user's home folder unless set

    // The open-order marker and the order it names.
    bool orderOpen() const { return m_open; }
    int openNumber() const { return m_openNumber; }
    QString openCustomerName() const { return m_openName; }
    // "Memorisati AS..": the next save creates a new order.
    void saveAsNew();

    // "&Memorisati": a new order of the current customer (Tblvevo) from the order summary, or, while an
    // order is open and the user agrees, the opened order's lines replaced. Header and lines are
    // written in one transaction.
    SaveResult save();
    int lastNumber() const { return m_lastNumber; }

    // The open window's activation: the current customer's code goes into the current entry's customer
    // field, and the list shows every order.
    void activateOpenWindow();
    // A customer chosen in the customer box becomes the current customer and the current entry's.
    void chooseCustomer(const QString& code);
    // "Selekcija": the list narrowed to the orders of the current entry's customer.
    void setSelection(bool on);
    bool selection() const;

    // "&Otvoriti": the list's current order replaces the partial summary; the customer's conditions are
    // loaded and the saved discounts applied once more. False when the list is empty.
    bool openCurrent();
    // The name shown beside the conditions after an open ("Lbnev"); empty when none were applied.
    QString conditionsName() const { return m_conditionsName; }

    // "&Brisati": after "Biztos törölni akarja?", the list's current order with all its lines.
    bool removeCurrent();

    // "Excel-exp": every listed order with its lines to "Rendeles_db_exp.csv" in exportFolder. Returns
    // the file's path, or an empty text when it could not be written (the user has been told).
    QString exportCsv();
    static QString exportFileName() { return QStringLiteral("Rendeles_db_exp.csv"); }

    View& customers() const; // Tblvevo
    View& saveView() const;  // tblrkapcs
    View& list() const;      // Tblmkapcs
    View& lines() const;     // Tblrendel

private:
    void writeLines(int number, bool replace);
    void applySavedDiscounts(const QString& code, const QString& name);
    void report(int percent) const;
    QString entryCustomer() const;

    DataModule& m_dm;
    Messages& m_messages;
    Paths m_paths;
    bool m_open = false;
    int m_openNumber = 0;
    QString m_openName;
    int m_lastNumber = 0;
    QString m_conditionsName;
};

} // namespace dv
