#pragma once

#include <QString>

namespace dv {

class Engine;
struct Paths;

// The file repairs of every activation of the main window, so that a damaged or incomplete
// installation still starts: foreign parts, discount groups (with their primary index), the saved
// customer discounts and the fixed prices are restored from the delivery folders when missing.
// Every copy is silent: a missing source leaves the destination missing.
void repairStartupFiles(const Paths& paths, Engine& engine);

// Copies one file byte for byte, creating or overwriting the destination; failures are ignored.
// The copy is written beside the destination and renamed into place, so it is whole or absent.
bool copyFileSilently(const QString& from, const QString& to);

} // namespace dv
