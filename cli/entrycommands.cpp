// entry: the state of the window entry dialog after a user made the given choices in it.
#include "conditions/basicsettings.h"
#include "cli/clicommand.h"
#include "data/datamodule.h"
#include "entry/entry.h"
#include "entry/entryprinter.h"
#include "entry/entryscript.h"
#include "common/settingsstore.h"
#include "conditions/storeentrysettings.h"
#include "shell/tableentry.h"

namespace dv::cli {
namespace {

int entry(Context& ctx, QStringList args)
{
    QString error;
    const auto script = parseEntryScript(args, &error);
    if (!script)
        throw UsageError{error};
    ScriptedMessages messages;
    DataModule dm(ctx.engine, messages);
    dm.openAtCreation();
    TableEntryCatalog catalog(dm);
    // the entry writes the chosen type into the current record; the command leaves the tables alone
    class ScratchRecord : public EntryRecord {
    public:
        explicit ScratchRecord(int type) : m_type(type) {}
        int type() const override { return m_type; }
        void setType(int code) override { m_type = code; }
        void setSpecified() override {}
        void post() override {}

    private:
        int m_type;
    } record(dm.view(QStringLiteral("Tbltarol")).field(QStringLiteral("Kod")).asInteger());
    Entry e(catalog, record);
    try {
        SettingsStore store(SettingsStore::defaultPath(), SettingsStore::OpenMode::Existing);
        BasicSettings basic;
        basic.load(store);
        e.setBasicSettings(StoreEntrySettings(store, basic).basicSettings());
    } catch (...) {
        // no settings yet: the entry's own defaults
    }
    const QStringList refused = playEntryScript(e, *script);
    for (const QString& l : entryStateLines(e))
        ctx.out << l << "\n";
    for (const QString& r : refused)
        ctx.out << "refused: " << r << "\n";
    return 0;
}

} // namespace

DV_CLI_COMMAND(Command{"entry",
                       "entry --type T [--hinge H] [--material M] [--colour C] [--direction D] --width W --height H "
                       "[--rab R] [--qty Q] [--eckband] [--ts] [--rod3] [--rod15] [--serbian]",
                       "the entry dialog's state after these choices", true, entry});

} // namespace dv::cli
