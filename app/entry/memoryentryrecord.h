#pragma once

#include "entry/entryrecord.h"

namespace dv {

// An entry record held in memory; counts stores so tests can see them.
class MemoryEntryRecord : public EntryRecord {
public:
    explicit MemoryEntryRecord(int type = 1) : m_type(type) {}

    int type() const override { return m_type; }
    void setType(int code) override { m_type = code; }
    void setSpecified() override { m_specified = true; }
    void post() override { ++m_posts; }

    bool specified() const { return m_specified; }
    int posts() const { return m_posts; }

private:
    int m_type;
    bool m_specified = false;
    int m_posts = 0;
};

} // namespace dv
