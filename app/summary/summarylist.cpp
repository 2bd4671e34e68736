/*
 * Maps each SummaryList value to its table file and view name. Any value other than Partial gets
 * the order's names.
 */
#include "summary/summarylist.h"

namespace dv {

QString SummaryListInfo::tableFile(SummaryList list)
{
    return list == SummaryList::Partial ? QStringLiteral("reszosszesit.db") : QStringLiteral("osszesit.db");
}

QString SummaryListInfo::viewName(SummaryList list)
{
    return list == SummaryList::Partial ? QStringLiteral("Tblreszossz") : QStringLiteral("tblkigyujt");
}

} // namespace dv
