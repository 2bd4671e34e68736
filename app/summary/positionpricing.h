#pragma once

namespace dv {

// What one position is priced from: the position, its price-list row and its group discount.
struct PriceInputs
{
    double quantity = 0;    // Darab
    int pe = 1;             // PE, packing unit
    int kpe = 1;            // Kpe
    double price = 0;       // PREIS
    double secondPrice = 0; // Epreis
    double fixedPrice = 0;  // Fpreis, 0 = none
    double weight = 0;      // Kpreis, kg per piece
    double discount = 0;    // Rab of the part's group, percent
};

// The customer conditions of `tarolo`.
struct PriceConditions
{
    double surcharge = 0;     // Grupp5, percent
    double extraDiscount = 0; // Grupp1, percent
    double rate = 260;        // Arfolyam, local currency per euro
};

struct PositionValues
{
    double ar = 0;   // position price, euro
    double ar2 = 0;  // position price, local currency
    double ear = 0;  // unit price after the group discount, euro
    double ear2 = 0; // the same in local currency
    double gew = 0;  // position weight, kg
};

// The five computed values of a position, unrounded.
class PositionPricing
{
public:
    static PositionValues compute(const PriceInputs& in, const PriceConditions& conditions);
};

} // namespace dv
