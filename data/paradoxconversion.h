#pragma once

#include "data/progress.h"

#include <QString>
#include <QStringList>

namespace dv {

class Engine;

// Tables of an old installation and the maker's deliveries come as Paradox files. They are converted
// into tables of ours on first use: the file is read through the Paradox reader (texts from the table's
// code page), a table file of ours takes its name, and the original is kept beside it with the suffix
// ".paradox". A table the system knows by name gets its declared layout (indexes, rules); its columns
// are matched by name. Throws DataError when the file cannot be read; the original is then untouched.
//
// The new table is built in a folder private to the process; the original is kept (linked) under its
// new name and only then replaced by the converted table in one rename, so a kill at any moment leaves
// the original in its place or the converted table. Two conversions in one folder, in this process or
// another, run one after the other (an advisory lock on the folder); a file that another process
// converted meanwhile is left alone.
void convertParadoxTable(const QString& path);

// Converts every Paradox table of a folder; returns the names of the converted files. A file that cannot
// be converted (a damaged Paradox file, a .db file that is no table) is left as it is and named, with the
// reason, in `notConverted`; without that list the first such file throws DataError after the others are
// converted.
QStringList convertParadoxFolder(const QString& folder, QStringList* notConverted = nullptr,
                                 const Progress& progress = {});

// Lets the engine convert a Paradox file the first time a view opens it.
void installParadoxConversion(Engine& engine);

} // namespace dv
