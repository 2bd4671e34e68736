/*
 * Turns a specified entry into a WindowDescription, letting an optional EntryState override which
 * options are enabled, checked or visible. logLine then flattens the description into LogLine text
 * fields, writing "--" for any disabled or absent option. workingKey joins those fields with
 * semicolons.
 */
#include "summary/windowdescription.h"

#include "entry/entrystate.h"
#include "entry/specifiedentry.h"

#include <QStringList>

namespace dv {

WindowDescription WindowDescription::fromEntry(const SpecifiedEntry& e, const EntryState* s)
{
    WindowDescription d;
    d.type = e.type;
    d.typeName = e.typeName;
    d.material = e.material;
    d.direction = e.direction;
    d.width = e.width;
    d.height = e.height;
    d.quantity = e.quantity;
    d.rab = e.rab;
    d.rabEnabled = e.rabEnabled;
    d.hingeCaption = e.hingeCaption;
    d.hingeEnabled = e.hingeEnabled;
    d.materialCaption = e.materialCaption;
    d.colourCaption = e.colourCaption;
    d.directionCaption = e.directionCaption;
    d.directionEnabled = e.directionEnabled;
    d.eckbandChecked = e.eckband;
    d.tsChecked = e.ts;
    d.rodLock3 = e.rodLock3;
    d.rodLock15 = e.rodLock15;
    // Without a state, the 15 rod lock counts as visible exactly when it is checked.
    d.rodLock15Visible = e.rodLock15;
    // A state, when given, replaces the entry's TS check and both rod-lock visibilities.
    if (s) {
        d.eckbandEnabled = s->Checkeckband.enabled;
        d.tsChecked = s->Cbts.checked;
        d.rodLock3Visible = s->cb.visible;
        d.rodLock15Visible = s->cbr.visible;
    }
    return d;
}

QString LogLine::workingKey() const
{
    // Width comes before height here, the reverse of the order logLine fills them.
    return QStringList{tpus, QString::number(szel), QString::number(mag), QString::number(erab),
                       QString::number(darab), anyag, pant, eckband, szin, nyitas, profil, ts, rzar}
        .join(QLatin1Char(';'));
}

LogLine WindowDescription::logLine(bool converted, const QString& profileName) const
{
    const QString none = QStringLiteral("--");
    LogLine l;
    l.tpus = typeName;
    l.mag = height;
    l.szel = width;
    l.darab = quantity;
    l.pant = hingeEnabled ? hingeCaption : none;
    l.szin = colourCaption;
    l.anyag = materialCaption;
    l.erab = rabEnabled ? rab : 0;
    // Any nonzero material, or a type in 23–27 or 60–65, gets no profile name.
    const bool noProfile = material != 0 || (type >= 23 && type <= 27) || (type >= 60 && type <= 65);
    l.profil = noProfile ? none : converted ? profileName : QStringLiteral("Rehau");
    l.eckband = eckbandChecked && eckbandEnabled ? QStringLiteral("Eckband") : none;
    l.nyitas = directionEnabled ? directionCaption : none;
    l.ts = tsChecked ? QStringLiteral("TS") : none;
    // For example, visible and checked 3 and 15 locks give "3/7", and an unchecked 3 lock gives
    // "23".
    l.rzar = !rodLock3Visible ? none : rodLock3 ? QStringLiteral("3") : QStringLiteral("23");
    if (rodLock15Visible && rodLock15) l.rzar += QStringLiteral("/7");
    return l;
}

} // namespace dv
