/*
 * Reads and writes the entry's six choices under fixed keys of the settings store; loadChoices and
 * saveChoices use the same keys, so saved choices load back unchanged. basicSettings reports
 * values from the referenced BasicSettings. Both references are held rather than copied, so the
 * store and the basic settings must outlive this object.
 */
#include "conditions/storeentrysettings.h"

#include "conditions/basicsettings.h"
#include "common/settingsstore.h"

namespace dv {

EntryChoices StoreEntrySettings::loadChoices() const
{
    EntryChoices c;
    c.hinge = m_store.readInteger(QStringLiteral("pant"));
    c.colour = m_store.readInteger(QStringLiteral("szin"));
    c.material = m_store.readInteger(QStringLiteral("anyag"));
    c.direction = m_store.readInteger(QStringLiteral("nyitas"));
    c.eckband = m_store.readFlag(QStringLiteral("eckband"));
    c.ts = m_store.readFlag(QStringLiteral("TS"));
    return c;
}

void StoreEntrySettings::saveChoices(const EntryChoices& c)
{
    m_store.writeInteger(QStringLiteral("pant"), c.hinge);
    m_store.writeInteger(QStringLiteral("szin"), c.colour);
    m_store.writeInteger(QStringLiteral("anyag"), c.material);
    m_store.writeInteger(QStringLiteral("nyitas"), c.direction);
    m_store.writeFlag(QStringLiteral("eckband"), c.eckband);
    m_store.writeFlag(QStringLiteral("TS"), c.ts);
}

EntryBasicSettings StoreEntrySettings::basicSettings() const
{
    EntryBasicSettings b;
    // Read again on each call, so the result follows the basic settings' current values.
    b.brelFilter = m_basic.brelFilter;
    b.language = m_basic.language;
    return b;
}

} // namespace dv
