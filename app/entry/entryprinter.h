#pragma once

#include <QStringList>

namespace dv {

class Entry;

// The entry as `name: value` lines: every control with its caption, items, chosen item, text and
// enabled and visible flags, then the limits, the RAB text, whether "&Specifikacija" is enabled
// and the messages collected so far. Used by the command line to check the rules from a shell.
QStringList entryStateLines(const Entry& entry);

} // namespace dv
