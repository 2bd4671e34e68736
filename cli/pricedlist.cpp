/*
 * Writes a summary list as semicolon-separated lines: positions that cannot be priced are removed
 * first, with their messages going to stderr, and each remaining position is printed with its
 * values.
 */
#include "cli/pricedlist.h"

#include "summary/summarypricing.h"

#include <QLocale>

namespace dv::cli {

void printPricedList(Context& ctx, SummaryList list)
{
    StreamMessages messages(ctx.err);
    SummaryPricing::removeMissing(ctx.engine, list, messages);
    // The C locale with the shortest exact form prints 12.5 as "12.5", whatever the system's
    // decimal separator is.
    auto number = [](double v) { return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest); };
    ctx.out << "BSNR;Darab;ar;ar2;ear;ear2;gew\n";
    for (const PricedPosition& p : SummaryPricing::positions(ctx.engine, list))
        ctx.out << p.part << ";" << p.quantity << ";" << number(p.values.ar) << ";" << number(p.values.ar2)
                << ";" << number(p.values.ear) << ";" << number(p.values.ear2) << ";" << number(p.values.gew)
                << "\n";
}

} // namespace dv::cli
