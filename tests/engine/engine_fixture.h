// A fresh headless engine per test, stepped in fixed 1/60-second frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"

struct EngineTest : ::testing::Test {
    engine::Engine e{[] {
        engine::EngineConfig c;
        c.echo_log = false;
        return c;
    }()};
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    engine::Node& root() { return e.scene_root(); }
};
