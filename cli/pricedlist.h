#pragma once

#include "cli/clicommand.h"
#include "summary/summarylist.h"

namespace dv::cli {

// A summary list as its grid shows it after the pricing: every position whose values cannot be
// computed is reported ("Artikl vee postoji!") and removed, then "BSNR;Darab;ar;ar2;ear;ear2;gew" and
// one line per position in key order.
void printPricedList(Context& ctx, SummaryList list);

} // namespace dv::cli
