/*
 * Prices one position: the list price, or Epreis when Kpe exceeds PE, is scaled by surcharge and
 * extra discount and then by the group discount, unless a fixed price replaces both the price and
 * the discount.
 */
#include "summary/positionpricing.h"

namespace dv {

PositionValues PositionPricing::compute(const PriceInputs& in, const PriceConditions& c)
{
    double g = 100.0 - in.discount;
    double price = in.kpe > in.pe ? in.secondPrice : in.price;
    if (in.fixedPrice != 0) {
        price = in.fixedPrice;
        g = 100.0; // no group discount on a fixed price
    }
    const double s = 1.0 + c.surcharge / 100.0;
    const double x = (100.0 - c.extraDiscount) / 100.0;
    const double d = in.quantity;
    const double p = in.pe;
    const double base = d * price * s * x;
    PositionValues v;
    v.gew = p * d * in.weight;
    v.ar = p * (base * g / 100.0);
    v.ar2 = v.ar * c.rate;
    v.ear = (g / 100.0) * price;
    v.ear2 = v.ear * c.rate;
    return v;
}

} // namespace dv
