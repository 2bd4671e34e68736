#pragma once

#include "entry/entrysettings.h"

namespace dv {

class BasicSettings;
class SettingsStore;

// The entry's settings over the settings store ("pant", "szin", "anyag", "nyitas", "eckband", "TS"),
// with the basic settings taken from the live state of the basic settings window.
class StoreEntrySettings : public EntrySettings
{
public:
    StoreEntrySettings(SettingsStore& store, const BasicSettings& basic) : m_store(store), m_basic(basic) {}

    EntryChoices loadChoices() const override;
    void saveChoices(const EntryChoices& choices) override;
    EntryBasicSettings basicSettings() const override;

private:
    SettingsStore& m_store;
    const BasicSettings& m_basic;
};

} // namespace dv
