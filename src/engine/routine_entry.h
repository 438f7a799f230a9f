// What the engine keeps for each started routine, shared by the frame loop and the routine
// scheduler.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/coroutine.h"
#include "engine/engine.h"
#include "engine/routine.h"

namespace engine::detail {

struct RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> owner_life;
    Routine::handle root{};
    std::coroutine_handle<> leaf{};
    Suspension wait{WaitKind::None, 0, {}};
    double remaining = 0;
    uint64_t since_frame = 0;
    bool done = false;
    bool cancelled = false;
    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

// The frame the routines run in, for the frame a suspended routine waits from.
extern thread_local uint64_t g_frame;

// Waits and delays count as over within this much of their end.
inline constexpr double kWaitEpsilon = 1e-6;

}  // namespace engine::detail
