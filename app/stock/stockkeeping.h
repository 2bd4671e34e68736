#pragma once

#include "stock/stockledger.h"
#include "stock/stockrules.h"

namespace dv {

class DataModule;
class Engine;

// The stock keeping window's logic: books the order summary (osszesit.db) against the stock
// (keszlet.DB) of the data folder. Activation and every booking run as one transaction over both
// tables: they happen whole or not at all. Each booking runs once per activation.
class StockKeeping {
public:
    explicit StockKeeping(DataModule& dm);

    // Creates the missing stock rows, copies the stock into the positions' Keszet and, in withdrawal
    // mode, breaks cartons first. Enables both bookings; narrows the stock list by `choice`.
    void activate(BookingMode mode);
    BookingMode mode() const { return m_mode; }

    bool canWithdraw() const { return m_canWithdraw; }
    bool canAdd() const { return m_canAdd; }
    // "&Skida" / "&Dodaje": false, with nothing booked, when the booking already ran since activation.
    bool withdraw();
    bool add();

    // "Lista delova": narrows the stock list view (Tblkeszlet2) and re-reads it.
    void setListChoice(ListChoice choice);
    ListChoice listChoice() const { return m_choice; }

private:
    template <typename Change>
    void book(Change change);

    DataModule& m_dm;
    Engine& m_engine;
    BookingMode m_mode = BookingMode::Withdrawal;
    ListChoice m_choice = ListChoice::All;
    bool m_canWithdraw = false;
    bool m_canAdd = false;
};

} // namespace dv
