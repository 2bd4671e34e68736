#pragma once

#include <QString>
#include <QStringList>

namespace dv {

class Engine;

// Tables of an old installation and the maker's deliveries come as Paradox files. They are converted
// into tables of ours on first use: the file is read through the Paradox reader (texts from the table's
// code page), a table file of ours takes its name, and the original is kept beside it with the suffix
// ".paradox". A table the system knows by name gets its declared layout (indexes, rules); its columns
// are matched by name. Throws DataError when the file cannot be read; the original is then untouched.
void convertParadoxTable(const QString& path);

// Converts every Paradox table of a folder; returns the names of the converted files.
QStringList convertParadoxFolder(const QString& folder);

// Lets the engine convert a Paradox file the first time a view opens it.
void installParadoxConversion(Engine& engine);

} // namespace dv
