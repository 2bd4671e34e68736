#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

class Entry;

// Choices a user makes in the entry dialog, played in this order: the type, hinge-side kind,
// material, colour, direction, width, height, RAB, quantity, then the options Eckband, TS,
// rod lock 3 and the 15 mm rod lock.
struct EntryScript {
    int type = 1;
    std::optional<int> hinge;
    std::optional<int> material;
    std::optional<int> colour;
    std::optional<int> direction;
    QString width;
    QString height;
    std::optional<QString> rab;
    std::optional<QString> quantity;
    bool eckband = false;
    bool ts = false;
    bool rodLock3 = false;
    bool rodLock15 = false;
    bool serbian = false; // Serbian caption mode
};

// Reads a script from command-line arguments (without the program and command names):
//   --type T [--hinge H] [--material M] [--colour C] [--direction D] --width W --height H
//   [--rab R] [--qty Q] [--eckband] [--ts] [--rod3] [--rod15] [--serbian]
// Indexes are the item indexes of the dialog's groups. Empty with `error` set on bad arguments.
std::optional<EntryScript> parseEntryScript(const QStringList& arguments, QString* error);

// Sets the caption mode, activates the entry (the dialog opens) and plays the script as a user would: the type is
// clicked in the list and the list left, a group is clicked and left, a size is typed one
// character at a time. Returns a line for every step the dialog would not have allowed
// (a disabled or hidden control, an item that is not offered).
QStringList playEntryScript(Entry& entry, const EntryScript& script);

} // namespace dv
