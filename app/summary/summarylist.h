#pragma once

#include <QString>

namespace dv {

// The two summaries: the partial one of the window just exploded, and the order.
enum class SummaryList { Partial, Order };

struct SummaryListInfo
{
    static QString tableFile(SummaryList list); // "reszosszesit.db" / "osszesit.db"
    static QString viewName(SummaryList list);  // "Tblreszossz" / "tblkigyujt"
};

} // namespace dv
