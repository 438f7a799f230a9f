// An engine for tests and benchmarks that keeps its log to itself (the lines are still recorded
// for the tests that read them).
#pragma once

#include "engine/engine.h"

namespace rimguard::testing {

inline engine::EngineConfig quiet_engine_config() {
    engine::EngineConfig c;
    c.echo_log = false;
    return c;
}

}  // namespace rimguard::testing
