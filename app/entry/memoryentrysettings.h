/*
 * Keeps the entry choices and basic settings in memory. saveChoices overwrites the choices and
 * counts each call, so loadChoices returns the last saved values and saves() tells how often they
 * were written.
 */
#pragma once

#include "entry/entrysettings.h"

namespace dv {

// Entry settings held in memory (tests, the command line).
class MemoryEntrySettings : public EntrySettings {
public:
    MemoryEntrySettings() = default;
    MemoryEntrySettings(EntryChoices choices, EntryBasicSettings basic) : m_choices(choices), m_basic(basic) {}

    EntryChoices loadChoices() const override { return m_choices; }
    void saveChoices(const EntryChoices& choices) override
    {
        m_choices = choices;
        ++m_saves;
    }
    EntryBasicSettings basicSettings() const override { return m_basic; }

    void setBasicSettings(const EntryBasicSettings& basic) { m_basic = basic; }
    int saves() const { return m_saves; }

private:
    EntryChoices m_choices;
    EntryBasicSettings m_basic;
    int m_saves = 0;
};

} // namespace dv
