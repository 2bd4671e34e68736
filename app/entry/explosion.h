#pragma once

#include "entry/explosioninput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dv {

// One row of a fitting set (`garnitura`).
struct SetRow
{
    QString module; // Modulkod
    int sizeKind = 0;
    int count = 0; // Darab
    int gear = 1;  // Getriebe
};

// One row of a module (`modul`); empty values read as 0 (fits any size, colour, opening).
struct ModuleRow
{
    QString part;   // BSNR
    QString tsPart; // TSBSNR
    int min = 0;
    int max = 0;
    int colour = 0;
    int opening = 0;
    int quantity = 0;
};

struct PartQuantity
{
    QString part;
    qint64 quantity = 0;
    bool operator==(const PartQuantity&) const = default;
};

// The result of one explosion: the parts in the order they first appeared, the values the walk
// leaves in `tarolo`, and the messages to show, in order.
struct ExplosionResult
{
    QList<PartQuantity> parts;
    int setCode = 0;
    int size = 0;
    int colourCode = 1;
    int openingCode = 1;
    QStringList messages;
};

// The fitting set explosion as plain functions over the master data of one set.
class Explosion
{
public:
    static constexpr const char* ratioMessage = "Odnos visine i sirine nije dozvoljen!";

    // Set filter: gear bits and the modules that need a minimum height.
    static bool admitsGear(int gear, int flags);
    static bool admitsSetRow(const ExplosionInput& in, const SetRow& row);
    // Handle exclusion and the type-70 rules: true when an admitted row contributes nothing.
    static bool skipsModule(const ExplosionInput& in, const QString& module);
    // The driving size of a size kind; empty means the previous size stays. `message` receives the
    // text to show, if any.
    static std::optional<int> drivingSize(const ExplosionInput& in, int sizeKind, QString* message = nullptr);
    static int openingCode(const ExplosionInput& in, const QString& module);
    // Module filter against the values just written.
    static bool matches(const ModuleRow& row, int size, int colourCode, int openingCode);
    // Round to the nearest integer, halves to even.
    static int roundHalfEven(double value);

    // Walks the set rows in order; `rowsOf` gives the rows of a module. `previousSize` is the size
    // left in `tarolo` before the walk.
    static ExplosionResult run(const ExplosionInput& in, const QList<SetRow>& set,
                               const std::function<QList<ModuleRow>(const QString&)>& rowsOf,
                               int previousSize);
};

} // namespace dv
