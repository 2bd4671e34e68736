#pragma once

#include "entry/entrycatalog.h"
#include "entry/entryrecord.h"

namespace dv {

class DataModule;
class SettingsStore;
class View;

// The entry's master data read from the tables: window types (`tipus`), colours and directions.
class TableEntryCatalog : public EntryCatalog {
public:
    explicit TableEntryCatalog(DataModule& dm) : m_dm(dm) {}
    QList<TypeRow> types() const override;
    QList<ColourRow> colours() const override;
    QList<DirectionRow> directions() const override;

private:
    template <typename Row>
    struct Cache {
        quint64 generation = 0;
        QList<Row> rows;
    };
    DataModule& m_dm;
    mutable Cache<TypeRow> m_types;
    mutable Cache<ColourRow> m_colours;
    mutable Cache<DirectionRow> m_directions;
};

// The current entry in the one record of `tarolo`.
class TableEntryRecord : public EntryRecord {
public:
    explicit TableEntryRecord(DataModule& dm) : m_dm(dm) {}
    int type() const override;
    void setType(int code) override;
    void setSpecified() override;
    void post() override;

private:
    View& tarolo() const;
    DataModule& m_dm;
};

} // namespace dv
