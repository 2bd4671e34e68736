/*
 * Reads the summary's flags and profile number from the settings store. Any value that cannot be
 * read keeps the struct's default. clearAutoConversion writes back the one flag the summary window
 * turns off itself.
 */
#include "summary/summarysettings.h"

#include "common/settingsstore.h"

namespace dv {

namespace {

// Catches every exception readFlag throws and returns `fallback`, so one unreadable flag does not
// stop the remaining reads in read().
bool flag(const SettingsStore& s, const char* name, bool fallback)
{
    try {
        return s.readFlag(QString::fromLatin1(name));
    } catch (...) {
        return fallback;
    }
}

} // namespace

SummarySettings SummarySettings::read(const SettingsStore& store)
{
    SummarySettings s;
    s.autoConversion = flag(store, "pauto", s.autoConversion);
    s.customerPrice = flag(store, "kalk", s.customerPrice);
    s.pricesVisible = flag(store, "arlat", s.pricesVisible);
    s.handles = flag(store, "hebel", s.handles);
    s.hoppeHandles = flag(store, "rb2", s.hoppeHandles);
    try {
        s.profile = store.readInteger(QStringLiteral("profil"));
    } catch (...) {
    }
    return s;
}

void SummarySettings::clearAutoConversion(SettingsStore& store)
{
    store.writeFlag(QStringLiteral("pauto"), false);
}

} // namespace dv
