// Tap fuzzing: random taps, back keys and waits from the launch on, over every scene the taps
// reach, with the invariants checked after each action; and the invariants themselves catch a
// broken battle or profile.
#include "play/fuzz.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/program.h"
#include "battle/battle_fixture.h"
#include "combat/mng_tower.h"
#include "core/mng_object.h"

namespace {

// The program as a fuzz run starts it: a launch on a memory profile.
struct FuzzRun {
    app::Options options;
    std::unique_ptr<app::Program> program;
    explicit FuzzRun(uint32_t seed) {
        options.fuzz = 1;
        options.memory_profile = true;
        options.seed = seed;
        program = std::make_unique<app::Program>(options);
        std::string error;
        EXPECT_TRUE(program->init(error)) << error;
        program->start();
    }
};

class TapFuzz : public ::testing::TestWithParam<uint32_t> {};

// A battle whose state the cases below spoil.
struct SpoiltBattle : rimguard::testing::BattleTest {
    using BattleTest::e;
    using BattleTest::load_and_start;
    using BattleTest::o;
    using BattleTest::set_key;
    using BattleTest::tower;
    void TestBody() override {}
};

}  // namespace

// A few thousand actions in all, split over seeds so that the suite runs them side by side.
TEST_P(TapFuzz, random_actions_from_the_launch_on_keep_every_invariant) {
    FuzzRun run(GetParam());
    app::TapFuzzer fuzzer(run.program->engine(), GetParam());
    EXPECT_TRUE(fuzzer.run(1500)) << fuzzer.failure();
    // The taps got past the logo: the fuzz plays the game, not only the first screen.
    EXPECT_GE(fuzzer.counts().actions_by_scene.size(), 2u);
    EXPECT_GT(fuzzer.counts().taps, 700);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TapFuzz, ::testing::Values(1u, 2u, 3u, 4u));

TEST(TapFuzzInvariants, catch_broken_gold_counts_slots_and_profile_values) {
    using namespace rimguard;
    struct Case {
        const char* what;
        std::function<void(SpoiltBattle&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"negative gold", [](auto& b) { b.o()._MONEY = -1; }, "_MONEY: not in 0..100000000"},
        {"a wrapped tower count", [](auto& b) { b.o().RARE_TOWER[2] = -2147483647 - 1; },
         "_RARE_TOWER_2: not in 0..100000"},
        {"a slot open after a locked one", [](auto& b) { b.o().EQUIP[5] = true; },
         "_EQUIP_5: open while the slot before it is locked"},
        {"a tower in a locked slot", [](auto& b) { b.tower().EQUIP_TOWER[7] = "4_STORM"; },
         "locked slot 7 holds 4_STORM"},
        {"a slot of no tower", [](auto& b) { b.tower().EQUIP_TOWER[0] = "9_NONE"; }, "slot 0 holds '9_NONE'"},
        {"negative diamonds", [](auto& b) { b.set_key("USER_DIAMOND", -5); }, "profile USER_DIAMOND = -5"},
        {"a relic beyond its top level", [](auto& b) { b.set_key("RELIC_LEVEL_3", 6); },
         "profile RELIC_LEVEL_3 = 6"},
        {"a negative permanent level", [](auto& b) { b.set_key("SHOP_EPIC", -1); }, "profile SHOP_EPIC = -1"},
        {"a snapshot flag of 2", [](auto& b) { b.set_key("SAVED_GAME", 2); }, "profile SAVED_GAME = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpoiltBattle b;
        b.load_and_start();
        EXPECT_EQ(app::TapFuzzer::check_invariants(b.e), "");
        c.spoil(b);
        EXPECT_NE(app::TapFuzzer::check_invariants(b.e).find(c.expected), std::string::npos)
            << app::TapFuzzer::check_invariants(b.e);
    }
}
