/*
 * Zeroes the current entry's five series discount fields at start unless the `enged` flag allows
 * them to stay; a flag read that throws counts as false.
 */
#include "conditions/seriesdiscounts.h"

#include "common/settingsstore.h"
#include "data/engine/view.h"

namespace dv {

bool SeriesDiscounts::clearAtStart(View& tarolo, const SettingsStore& store)
{
    bool allowed = false;
    try {
        allowed = store.readFlag(QStringLiteral("enged"));
    } catch (const std::exception&) {
        allowed = false;
    }
    if (allowed) return false;
    if (!tarolo.isOpen()) tarolo.open();
    tarolo.first();
    // With no entry record nothing is written, and false is returned as when clearing was allowed.
    if (tarolo.isEmpty()) return false;
    tarolo.edit();
    for (const char* f : {"ORV", "MOVA", "LM", "Grupp2", "HS"})
        tarolo.field(QLatin1String(f)).setAsFloat(0);
    tarolo.post();
    return true;
}

} // namespace dv
