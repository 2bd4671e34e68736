#pragma once

#include <QString>

namespace dv {

// Which menu item opened the stock keeping window: "Izlaz" (withdrawal) or "Unos" (receipt).
enum class BookingMode { Withdrawal = 0, Receipt = 1 };

// "Lista delova": every position, those the stock covers, those it does not.
enum class ListChoice { All = 0, Available = 1, Missing = 2 };

// "Delovi" of the stock window: every row, more than the first limit, less than the second.
enum class StockNarrowing { All = 0, Above = 1, Below = 2 };

// The carton break of one position: cartons taken from the carton article, pieces added to the part.
struct CartonBreak {
    int cartons = 0;
    int pieces = 0;
};

// The rules of stock keeping as plain functions.
class StockRules {
public:
    // A withdrawal never leaves less than nothing.
    static int afterWithdrawal(int stock, int quantity);
    static int afterReceipt(int stock, int quantity);

    // Cartons to break so that the stock of a part counted in pieces covers the order, limited by the
    // cartons in stock. Nothing when the stock already covers the order, or when a carton holds no
    // pieces (price unit 0 or less: the number of cartons needed is undefined).
    static CartonBreak breakCartons(int ordered, int inStock, int piecesPerCarton, int cartonsInStock);

    static bool listAccepts(ListChoice choice, int ordered, int inStock);
    static bool narrowingAccepts(StockNarrowing narrowing, int quantity, int above, int below);

    // The number in a limit edit; anything that is not a whole number counts as 0.
    static int limitFromText(const QString& text);
};

} // namespace dv
