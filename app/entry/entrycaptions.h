#pragma once

#include "entry/entrystate.h"

#include <QString>
#include <QStringList>

namespace dv {

class EntryActions;

// The captions of the entry dialog by window type, in the Hungarian and the Serbian caption mode,
// and the relabelling that sets them.
namespace entrycaptions {

// The designed captions and items, shown before the first relabelling.
void setDesignedCaptions(EntryState& s);

// Relabelling for the current type: item lists, captions, the Eckband option's visibility and
// the choices that depend on them; ends by running the hinge-kind rule and the RAB rule.
void relabel(EntryState& s, EntryActions& act);

struct SizeLabels {
    QString width;  // `Lbszelesseg`
    QString height; // `Lbmagassag`
    QString rab;    // `LRb`
};
SizeLabels sizeLabels(int type, bool serbian);

struct RodLockCaptions {
    QString cb;
    QString cbr;
};
RodLockCaptions rodLockCaptions(int type, int material, bool serbian);

QString tsRunningRailCaption(); // types 3 and 23 with hinge item 0 or 1
QString tsCoverCapCaption();    // types 42, 44, 45, 47, 71–73

QString blackNotAvailableMessage();
QString aluminiumNotAllowedMessage();
// The conversion error for a quantity that is not an integer.
QString invalidIntegerMessage(const QString& text);

// The status bar hint of a control (by object name); empty when it has none.
QString hint(const QString& objectName);

} // namespace entrycaptions
} // namespace dv
