#pragma once

#include "entry/explosion.h"

namespace dv {

class Engine;
class Messages;

// Runs the explosion on the tables: reads the set (`garnitura`) and its modules (`modul`), and in one
// transaction refills the partial summary `reszosszesit` and writes the set code, the last driving
// size, colour and opening code into `tarolo`. The walk's messages go to `messages` (may be null).
class ExplosionStore
{
public:
    explicit ExplosionStore(Engine& engine) : m_engine(engine) {}

    ExplosionResult explode(const ExplosionInput& in, Messages* messages);
    // The explosion's first step alone: the partial summary emptied (a quantity that is not a whole
    // number stops the explosion right after it).
    void emptyPartial();

private:
    Engine& m_engine;
};

} // namespace dv
