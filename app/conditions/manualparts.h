#pragma once

#include <QString>

#include <functional>

namespace dv {

class DataModule;
class Messages;
class View;

// Parts typed by hand (table manual) and their transfer into the partial summary. A row is stored only
// when its order number is in the price list ("Hibás kód!" otherwise). A transfer books the list once;
// another needs enable() first (a click into the grid, or the window's activation).
class ManualParts
{
public:
    enum class Kind { Pieces, Cartons, AsTyped }; // "Komad", "Karton", "Prema kodu"

    ManualParts(DataModule& dm, Messages& messages);

    View& rows() const; // Tblmanual

    // The window's activation: the table opened, the price list ordered by order number, transfer enabled.
    void activate();
    void enable() { m_enabled = true; }
    bool enabled() const { return m_enabled; }

    // The order number a row is booked under: by pieces the number whose price unit is the smaller one,
    // by cartons the one whose carton unit is the smaller one, else the second number; as typed, BSNR.
    static QString chooseNumber(Kind kind, const QString& bsnr, const QString& bsnr2, int pe, int kpe);

    // "Kopiranje": adds (or with minus takes) every row's quantity to the partial summary under the
    // chosen number, creating rows as needed, in one transaction. Returns false when the transfer was
    // not enabled (nothing booked).
    bool transfer(Kind kind, bool minus);

    // "&Brisanje": after "Biztos törölni akarja?", every row goes.
    bool clear();

    int rowCount() const;
    QString rowCountText() const; // "Recordok száma: " and the count

    // Called after each insert or delete, for the grid's focus and the row count.
    std::function<void()> rowsChanged;

private:
    DataModule& m_dm;
    Messages& m_messages;
    bool m_enabled = true;
};

} // namespace dv
