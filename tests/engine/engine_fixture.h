// A fresh headless engine per test, stepped in fixed 1/60-second frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "support/quiet_engine.h"
#include "support/stepping.h"

struct EngineTest : ::testing::Test {
    engine::Engine e{rimguard::testing::quiet_engine_config()};
    void frames(int n) { rimguard::tests::step_frames(e, n); }
    void seconds(double s) { rimguard::tests::step_seconds(e, s); }
    engine::Node& root() { return e.scene_root(); }
};
