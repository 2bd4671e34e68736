/*
 * Renders an Entry as a flat list of "name: value" lines, one per property, so the effect of the
 * rules can be read and compared as text. Small helpers each append the lines for one kind of
 * control (label, check, group, edit) under that control's name, with the shared enabled and
 * visible flags last. entryStateLines walks the state's controls in a fixed order, then adds the
 * limits, the derived flags and the messages collected so far.
 */
#include "entry/entryprinter.h"

#include "entry/entry.h"

namespace dv {

namespace {

// Booleans print as the words true and false, so a line reads for example "cb.visible: false".
QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

void addFlags(QStringList& out, const QString& name, const ControlState& c)
{
    out << name + QStringLiteral(".enabled: ") + flag(c.enabled);
    out << name + QStringLiteral(".visible: ") + flag(c.visible);
}

void addLabel(QStringList& out, const QString& name, const LabelState& l)
{
    out << name + QStringLiteral(".caption: ") + l.caption;
    out << name + QStringLiteral(".visible: ") + flag(l.visible);
}

// A group prints all its items on one line joined with " | ", then its index and the caption that
// chosenCaption reports, and finally the shared flags.
void addGroup(QStringList& out, const QString& name, const GroupState& g)
{
    out << name + QStringLiteral(".caption: ") + g.caption;
    out << name + QStringLiteral(".items: ") + g.items.join(QStringLiteral(" | "));
    out << name + QStringLiteral(".index: ") + QString::number(g.index);
    out << name + QStringLiteral(".chosen: ") + g.chosenCaption();
    addFlags(out, name, g);
}

void addCheck(QStringList& out, const QString& name, const CheckState& c)
{
    out << name + QStringLiteral(".caption: ") + c.caption;
    out << name + QStringLiteral(".checked: ") + flag(c.checked);
    addFlags(out, name, c);
}

void addEdit(QStringList& out, const QString& name, const EditState& e)
{
    out << name + QStringLiteral(".text: ") + e.text;
    addFlags(out, name, e);
}

} // namespace

QStringList entryStateLines(const Entry& entry)
{
    const EntryState& s = entry.state();
    QStringList out;
    // The window caption is a fixed line and is not read from the state.
    out << QStringLiteral("Tfrmkival.caption: Adatbevitel");
    out << QStringLiteral("captions: ") + (s.serbian ? QStringLiteral("Serbian") : QStringLiteral("Hungarian"));
    addLabel(out, QStringLiteral("LbTipus"), s.LbTipus);
    out << QStringLiteral("DBLCtipus.value: ") + QString::number(s.type);
    out << QStringLiteral("DBLCtipus.text: ") + entry.typeText();
    // The offered type list prints only its codes, separated by spaces, for example
    // "DBLCtipus.items: 1 2 3".
    QStringList offered;
    const QList<TypeChoice> types = entry.offeredTypes();
    for (const TypeChoice& c : types)
        offered << QString::number(c.code);
    out << QStringLiteral("DBLCtipus.items: ") + offered.join(QLatin1Char(' '));
    out << QStringLiteral("Image1.picture: ") + s.picture;
    out << QStringLiteral("Image1.visible: ") + flag(s.Image1.visible);
    addCheck(out, QStringLiteral("cb"), s.cb);
    addCheck(out, QStringLiteral("cbr"), s.cbr);
    addCheck(out, QStringLiteral("Cbts"), s.Cbts);
    addGroup(out, QStringLiteral("rgpnyitas"), s.rgpnyitas);
    addGroup(out, QStringLiteral("rgpszin"), s.rgpszin);
    addGroup(out, QStringLiteral("rgptip"), s.rgptip);
    addCheck(out, QStringLiteral("Checkeckband"), s.Checkeckband);
    addLabel(out, QStringLiteral("Lbszelesseg"), s.Lbszelesseg);
    addEdit(out, QStringLiteral("Eszelesseg"), s.Eszelesseg);
    addLabel(out, QStringLiteral("Lbmagassag"), s.Lbmagassag);
    addEdit(out, QStringLiteral("Emagassag"), s.Emagassag);
    addLabel(out, QStringLiteral("LRb"), s.LRb);
    addEdit(out, QStringLiteral("Erab"), s.Erab);
    addLabel(out, QStringLiteral("Lmerethat"), s.Lmerethat);
    addLabel(out, QStringLiteral("LbSzmin"), s.LbSzmin);
    addLabel(out, QStringLiteral("lbSzmax"), s.lbSzmax);
    addLabel(out, QStringLiteral("LbMmin"), s.LbMmin);
    addLabel(out, QStringLiteral("LbMmax"), s.LbMmax);
    addLabel(out, QStringLiteral("Rabmhat"), s.Rabmhat);
    addLabel(out, QStringLiteral("lfok"), s.lfok);
    addEdit(out, QStringLiteral("Efok"), s.Efok);
    addLabel(out, QStringLiteral("Lfok2"), s.Lfok2);
    addLabel(out, QStringLiteral("Ldarab"), s.Ldarab);
    addEdit(out, QStringLiteral("Emennyiseg"), s.Emennyiseg);
    addGroup(out, QStringLiteral("rgpanyag"), s.rgpanyag);
    out << QStringLiteral("Btnkivalaszt.caption: &Specifikacija");
    out << QStringLiteral("Btnkivalaszt.enabled: ") + flag(s.Btnkivalaszt.enabled);
    // Limits print as "min - max". For example, width limits 350 and 1400 give "limits.width: 350
    // - 1400".
    out << QStringLiteral("limits.width: %1 - %2").arg(s.minWidth).arg(s.maxWidth);
    out << QStringLiteral("limits.height: %1 - %2").arg(s.minHeight).arg(s.maxHeight);
    out << QStringLiteral("limits.lowestHeight: %1").arg(s.lowestHeight);
    out << QStringLiteral("limits.rab: %1 - %2").arg(s.rabLower).arg(s.rabUpper);
    // The RAB text repeats the Rabmhat caption under a name that does not depend on the control.
    out << QStringLiteral("rab.text: ") + s.Rabmhat.caption;
    out << QStringLiteral("angle: %1").arg(s.angle);
    out << QStringLiteral("rodLock3Offered: ") + flag(s.rodLock3Offered);
    out << QStringLiteral("rodLock15Offered: ") + flag(s.rodLock15Offered);
    out << QStringLiteral("eckbandMemory: ") + flag(s.eckbandMemory);
    out << QStringLiteral("rememberedHinge: %1").arg(s.rememberedHinge);
    const QStringList messages = entry.messages();
    for (const QString& m : messages)
        out << QStringLiteral("message: ") + QString(m).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return out;
}

} // namespace dv
