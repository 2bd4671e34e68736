#include "entryscript.h"

#include "entry.h"

namespace dv {

namespace {

void type(Entry& entry, Entry::Sender field, const QString& text, const QString& name, QStringList& refused)
{
    // The user selects the field's text and types over it.
    for (qsizetype n = 1; n <= text.size(); ++n) {
        if (!entry.editText(field, text.left(n))) {
            refused << name + QStringLiteral(": not available");
            return;
        }
    }
}

} // namespace

QStringList playEntryScript(Entry& entry, const EntryScript& script)
{
    QStringList refused;
    entry.activate();

    if (entry.clickType(script.type))
        entry.leaveTypeList();
    else
        refused << QStringLiteral("DBLCtipus: type %1 not offered").arg(script.type);

    if (script.hinge) {
        if (entry.clickHinge(*script.hinge))
            entry.leaveHinge();
        else
            refused << QStringLiteral("rgptip: item %1 not available").arg(*script.hinge);
    }
    if (script.material) {
        if (entry.clickMaterial(*script.material))
            entry.leaveMaterial();
        else
            refused << QStringLiteral("rgpanyag: item %1 not available").arg(*script.material);
    }
    if (script.colour && !entry.clickColour(*script.colour))
        refused << QStringLiteral("rgpszin: item %1 not available").arg(*script.colour);
    if (script.direction && !entry.clickDirection(*script.direction))
        refused << QStringLiteral("rgpnyitas: item %1 not available").arg(*script.direction);

    type(entry, Entry::Sender::Width, script.width, QStringLiteral("Eszelesseg"), refused);
    type(entry, Entry::Sender::Height, script.height, QStringLiteral("Emagassag"), refused);
    if (script.rab)
        type(entry, Entry::Sender::Rab, *script.rab, QStringLiteral("Erab"), refused);
    if (script.quantity)
        entry.editQuantity(*script.quantity);

    if (script.eckband) {
        if (entry.clickEckband(true))
            entry.leaveEckband();
        else
            refused << QStringLiteral("Checkeckband: not available");
    }
    if (script.ts && !entry.clickTs(true))
        refused << QStringLiteral("Cbts: not available");
    if (script.rodLock3 && !entry.clickRodLock3(true))
        refused << QStringLiteral("cb: not available");
    if (script.rodLock15 && !entry.clickRodLock15(true))
        refused << QStringLiteral("cbr: not available");
    return refused;
}

} // namespace dv
