#pragma once

#include <QString>

namespace dv {

class Engine;
class Messages;

// Copies of master data that start a new fitting set or module from an existing one. Each copy is one
// transaction: it happens whole or not at all.
class MasterCopy {
public:
    MasterCopy(Engine& engine, Messages& messages);

    enum class Outcome {
        Copied,
        SameSource,  // source and target are one set / module
        TargetInUse, // the target already has rows
        Cancelled,   // the user did not confirm
        NoTarget,    // no target module code was given
    };
    struct Result {
        Outcome outcome = Outcome::Cancelled;
        int rows = 0;
    };

    // Copies the `garnitura` rows of set `sourceCode` under `targetCode` after "Garnitura létrehozható?".
    Result copySet(int sourceCode, int targetCode);
    // Copies the `modul` rows of `sourceModule` under `targetModule`, in table order.
    Result copyModule(const QString& sourceModule, const QString& targetModule);

private:
    Engine& m_engine;
    Messages& m_messages;
};

} // namespace dv
