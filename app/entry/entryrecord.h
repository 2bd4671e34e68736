#pragma once

namespace dv {

// The single `tarolo` record as far as the entry uses it: the chosen type (`Kod`) and the
// "specified" mark (`KR`). Implemented over the table by the data layer.
class EntryRecord {
public:
    virtual ~EntryRecord() = default;

    virtual int type() const = 0;
    virtual void setType(int code) = 0;
    // Sets `KR` to true.
    virtual void setSpecified() = 0;
    // Stores pending changes of the record.
    virtual void post() = 0;
};

} // namespace dv
