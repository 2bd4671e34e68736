/*
 * Holds the stock arithmetic and the row tests of the stock and part lists: a withdrawal clamped
 * at zero, a receipt added, the cartons to break to cover a shortage, and whether a row passes the
 * list choice or the narrowing.
 */
#include "stock/stockrules.h"

#include <algorithm>

namespace dv {

int StockRules::afterWithdrawal(int stock, int quantity)
{
    return std::max(0, stock - quantity);
}

int StockRules::afterReceipt(int stock, int quantity)
{
    return stock + quantity;
}

CartonBreak StockRules::breakCartons(int ordered, int inStock, int piecesPerCarton, int cartonsInStock)
{
    if (inStock >= ordered || piecesPerCarton <= 0 || cartonsInStock <= 0)
        return {};
    const int shortage = ordered - inStock;
    // Rounds the shortage up to whole cartons. For example, ordered 25, in stock 10 and 10 pieces
    // a carton give a shortage of 15, then (15 + 9) / 10 = 2 cartons, which is 20 pieces.
    const int needed = (shortage + piecesPerCarton - 1) / piecesPerCarton;
    const int taken = std::min(needed, cartonsInStock);
    return {taken, taken * piecesPerCarton};
}

bool StockRules::listAccepts(ListChoice choice, int ordered, int inStock)
{
    switch (choice) {
    case ListChoice::All:
        return true;
    case ListChoice::Available:
        return inStock >= ordered;
    case ListChoice::Missing:
        return inStock < ordered;
    }
    return true;
}

bool StockRules::narrowingAccepts(StockNarrowing narrowing, int quantity, int above, int below)
{
    switch (narrowing) {
    case StockNarrowing::All:
        return true;
    case StockNarrowing::Above:
        return quantity > above;
    case StockNarrowing::Below:
        return quantity < below;
    }
    return true;
}

int StockRules::limitFromText(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // A failed parse gives 0, so an empty edit or letters narrow against 0.
    return ok ? n : 0;
}

} // namespace dv
