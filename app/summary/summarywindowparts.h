#pragma once

// What the files of the summary window share (summarywindow.cpp, summarygrids.cpp, summarymenu.cpp,
// summarycommands.cpp); only they include this.

#include "summary/gridlayout.h"

#include <QList>
#include <QString>

namespace dv::summaryui {

// The stored grid layouts of the upper (partial) and lower (order) grid, and their defaults.
inline const QString kUpperLayout = QStringLiteral("Sracsr.txt");
inline const QString kLowerLayout = QStringLiteral("Sracso.txt");
inline const QString kUpperDefault = QStringLiteral("Sdracsr.txt");
inline const QString kLowerDefault = QStringLiteral("Sdracso.txt");

// The columns a stored layout may name: the designed ones and the name field of every language.
QList<GridColumn> knownColumns();

} // namespace dv::summaryui
