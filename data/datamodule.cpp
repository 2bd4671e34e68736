/*
 * Builds the program's shared views from their definitions, choosing each view's seat variant when
 * the engine has a seat, and attaches the common rules to them by name. Every view is made a
 * lookup source of every other, and views added later through addView join these lookups in both
 * directions. Tblarlista's "ar" field is computed from its PREIS and Tbltarol's current rate, and
 * it is recalculated whenever Tbltarol moves to another record. closeAll closes the views in
 * reverse order of creation, and the destructor calls it.
 */
#include "data/datamodule.h"

#include "data/tables.h"
#include "data/views.h"

namespace dv {

namespace {
// These lists match view names case-sensitively, whereas findView ignores case.
const QStringList kConfirmDelete{"Tblmodul", "Tblarlista", "Tblgarnitur", "Tbltarol",
                                 "Tblmodulnev", "Tblmodulkarb", "Tblvevo"};
const QStringList kPostErrors{"Tblmodul",    "Tblarlista", "tblkigyujt",   "Tblgarnitur", "tbltipus",  "Tblszin",
                              "Tblnyitas",   "Tbltarol",   "Tblreszossz",  "Tblmodulnev", "Tblmodulkarb",
                              "Tblvevo",     "Tblrendel",  "tblrkapcs",    "Tblprofil",   "Tblmanual", "Tblimport"};
const QStringList kDeleteErrors{"Tblarlista", "Tblszin",   "Tblnyitas", "Tblmodulnev", "Tblmodulkarb",
                                "Tblvevo",    "Tblrendel", "tblrkapcs", "Tblmkapcs"};
} // namespace

DataModule::DataModule(Engine& engine, Messages& messages, QObject* parent)
    : QObject(parent), m_engine(engine), m_messages(messages)
{
    // Dependents are registered on the engine before any view is created.
    for (const TableDef& t : tables::dataFolder())
        if (!t.dependents.isEmpty())
            engine.setDependents(t.fileName, t.dependents);
    for (const ViewDef& d : views::dataModule())
        m_views.push_back(std::make_unique<View>(engine, engine.seat() > 0 ? views::onSeat(d) : d, this));
    for (auto& v : m_views)
        wire(*v);
    // Lookup sources are set only after every view exists, so each view, itself included, can
    // reach any other whatever the order of the definitions.
    for (auto& v : m_views)
        for (auto& other : m_views)
            v->setLookupSource(other->name(), other.get());

    // the local-currency price of a part: price x exchange rate of the current entry
    View& arlista = view("Tblarlista");
    View& tarolo = view("Tbltarol");
    // The captured references point at the views themselves, which the unique_ptrs keep in place
    // when addView grows the vector.
    arlista.calcFields = [&tarolo](View& v) {
        const Field price = v.field("PREIS");
        if (price.isNull()) {
            v.field("ar").clear();
            return;
        }
        // The rate stays 0 when Tbltarol is closed or empty, so ar becomes 0 rather than null; for
        // example PREIS 12.5 with Arfolyam 117 gives ar 1462.5.
        double rate = 0;
        if (tarolo.isOpen() && tarolo.recordCount() > 0)
            rate = tarolo.field("Arfolyam").asFloat();
        v.field("ar").setAsFloat(price.asFloat() * rate);
    };
    // a new rate changes every local-currency price
    connect(&tarolo, &View::currentChanged, &arlista, [&arlista] { arlista.invalidateCalculated(); });
}

DataModule::~DataModule()
{
    closeAll();
}

void DataModule::wire(View& v)
{
    if (kConfirmDelete.contains(v.name()))
        useDeleteConfirmation(v);
    if (kPostErrors.contains(v.name()))
        usePostErrorMessages(v);
    if (kDeleteErrors.contains(v.name()))
        useDeleteErrorMessages(v);
    // These copies must come after the use* calls above: Tblimport reuses the post handler as its
    // edit handler, and Tblmkapcs, which is not in kPostErrors, gets the delete handler as its
    // post handler.
    if (v.name() == QLatin1String("Tblimport"))
        v.editError = v.postError;
    if (v.name() == QLatin1String("Tblmkapcs"))
        v.postError = v.deleteError;
}

void DataModule::useDeleteConfirmation(View& v)
{
    v.beforeDelete = [this](View&) {
        // A "no" answer throws Abort, which stops the deletion.
        if (!m_messages.askYesNo(QStringLiteral("Sigurno brisati?")))
            throw Abort{};
    };
}

void DataModule::usePostErrorMessages(View& v)
{
    v.postError = [this](View& view, const DataError& e) {
        const auto* ee = dynamic_cast<const EngineError*>(&e);
        // Errors that do not come from the engine, and any other engine code, are returned as
        // Fail.
        if (!ee)
            return ErrorAction::Fail;
        switch (ee->code()) {
        case EngineError::KeyViolation:
            m_messages.error(view.name() + QStringLiteral(" Artikl vee postoji"));
            // A key violation cancels the edit, whereas a missing required field only shows its
            // message and leaves the record in edit.
            view.cancel();
            return ErrorAction::Abort;
        case EngineError::RequiredMissing:
            m_messages.error(QStringLiteral(" A mezők kitöltése kötelező"));
            return ErrorAction::Abort;
        default:
            return ErrorAction::Fail;
        }
    };
}

void DataModule::useDeleteErrorMessages(View& v)
{
    v.deleteError = [this](View&, const DataError& e) {
        const auto* ee = dynamic_cast<const EngineError*>(&e);
        // Only a deletion blocked by a reference gets a message; every other error fails as
        // before.
        if (!ee || ee->code() != EngineError::DeleteBlocked)
            return ErrorAction::Fail;
        m_messages.error(QStringLiteral("Nem törölhető, hivatozási kapcsolat miatt!"));
        return ErrorAction::Abort;
    };
}

View& DataModule::view(const QString& name) const
{
    if (View* v = findView(name))
        return *v;
    // view throws for an unknown name, while findView returns null; both ignore case.
    throw DataError(QStringLiteral("Unknown view: %1").arg(name));
}

View* DataModule::findView(const QString& name) const
{
    for (const auto& v : m_views)
        if (v->name().compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

QStringList DataModule::viewNames() const
{
    QStringList n;
    for (const auto& v : m_views)
        n.append(v->name());
    return n;
}

View& DataModule::addView(const ViewDef& def)
{
    // The new view is linked to every view in both directions, itself included.
    m_views.push_back(std::make_unique<View>(m_engine, def, this));
    View& nv = *m_views.back();
    for (auto& other : m_views) {
        nv.setLookupSource(other->name(), other.get());
        other->setLookupSource(nv.name(), &nv);
    }
    return nv;
}

void DataModule::openAtCreation()
{
    // The views are opened in the order in which views::openAtCreation lists them.
    for (const QString& n : views::openAtCreation())
        view(n).open();
}

void DataModule::closeAll()
{
    // The views are closed in reverse order of creation.
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it)
        (*it)->close();
}

} // namespace dv
