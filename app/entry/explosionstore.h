#pragma once

#include "explosion.h"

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

private:
    Engine& m_engine;
};

} // namespace dv
