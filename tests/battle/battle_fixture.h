// BattleTest: the whole battle scene "3_GAME" as the program builds it, headless, on a memory
// profile, stepped in fixed 1/60-second frames. MNG_DATA (kept across scenes in the program) is
// added to the kept nodes with the chosen game mode. The profile has seen the tutorial, so that
// a battle starts without it.
// - load() builds the scene; the managers start in the first frame (start()). Between the two the
//   round tables can be replaced (rounds()) and the battle state preset.
// - Every test ends with the battle state's rules checked (ObjectState::validate), unless it
//   turns the check off.
// - use_inert_monsters() replaces the monster templates by plain pivots with a body child that
//   neither walk nor die, so that the round loop can be tested on its own; kill() then stands in
//   for a monster's death handling (one kill off the count, then the round-clear check).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/mng_game.h"
#include "combat/mng_tower.h"
#include "core/mng_data.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "engine/engine.h"
#include "platform/context.h"
#include "platform/profile_store.h"
#include "play/runner.h"
#include "scenes/scene_flow.h"
#include "scenes/scenes.h"
#include "support/quiet_engine.h"
#include "support/stepping.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard::testing {

class BattleTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    engine::Engine e{rimguard::testing::quiet_engine_config()};
    MNG_DATA* data = nullptr;

    BattleTest() {
        platform::context().profile = store.get();
        scenes::register_scenes(e, {});
        data = e.kept_root().create_child("MNG_DATA")->add<MNG_DATA>();
        // A player who has seen the tutorial; the tutorial's own tests set the key back to 0.
        store->set_int("USER_TUTORIAL", TUTORIAL::SAW);
    }
    ~BattleTest() override { platform::context().profile = nullptr; }
    // Whatever a test did, the battle it leaves keeps the battle state's rules; a test that sets
    // values no battle reaches, to try a rule at its edge, turns the check off.
    bool check_state_rules = true;
    void TearDown() override {
        if (!check_state_rules || e.scene_name() != scenes::kBattleScene) return;
        if (const MNG_OBJECT* state = MNG_OBJECT::H()) {
            EXPECT_EQ(state->validate(), "");
        }
    }

    // [SECTION] the scene
    // Builds "3_GAME" for a game mode; nothing has started yet.
    void load(int mode = BALANCE::MODE_UNRANKED) {
        data->_GAME_MODE = mode;
        e.load_scene_now(scenes::kBattleScene);
    }
    // The first frame: every manager starts, the battle start runs.
    void start() { frames(1); }
    void load_and_start(int mode = BALANCE::MODE_UNRANKED) {
        load(mode);
        start();
    }

    // [SECTION] time
    void frames(int n) { tests::step_frames(e, n); }
    void seconds(double s) { tests::step_seconds(e, s); }

    // [SECTION] managers
    MNG_OBJECT& o() { return *MNG_OBJECT::H(); }
    MNG_GAME& game() { return *MNG_GAME::H(); }
    MNG_TOWER& tower() { return *MNG_TOWER::H(); }
    MNG_ROUND& rounds() { return *MNG_ROUND::H(); }

    // Every round the same: lead-in, minions, spawn interval, lane step (bosses where they belong).
    void set_every_round(float pre_time, int quantity, float spawn_time, float angle) {
        for (int i = 0; i < round_count; ++i)
            rounds().ROUND[i] = ROUND_INFO{pre_time, is_boss_round(i), quantity, spawn_time, angle};
    }

    // [SECTION] the profile
    void set_key(const std::string& key, int value) { store->set_int(key, value); }

    // [SECTION] monsters that stand still and never die
    void use_inert_monsters() {
        for (const char* name : {"MINION_1", "MINION_2", "MINION_3", "MINION_4", "MINION_5", "BOSS_1",
                                 "BOSS_2", "BOSS_3", "BOSS_4", "BOSS_5", "PUPPET"}) {
            e.register_template(std::string("Prefab/Monster/") + name, [name] {
                auto pivot = std::make_unique<engine::Node>(name);
                pivot->create_child(name);
                return pivot;
            });
        }
    }
    // One monster of the round dies: the count drops and the round-clear check runs.
    void kill() {
        o()._CURRENT_KILL -= 1;
        game().round_clear();
    }
    // The rest of the round dies at once.
    void kill_all() {
        while (o()._CURRENT_KILL > 0) kill();
    }
    engine::Node& monsters() { return *o().PARENT_MONSTER; }
    size_t monster_count() { return monsters().child_count(); }
    // Runs frames until the spawn phase of the current round has begun (at most `limit_sec`).
    bool run_until_round_started(double limit_sec = 120) {
        for (int i = 0; i < static_cast<int>(limit_sec * 60) && !o()._ROUND_STARTED; ++i) frames(1);
        return o()._ROUND_STARTED;
    }

    // [SECTION] widgets
    engine::Node* node(const std::string& path, bool active_only = false) {
        return tests::node_at(e, path, active_only);
    }
    std::string label(const std::string& path) { return tests::label_at(e, path); }
    bool shown(const std::string& path) { return tests::shown_at(e, path); }
    // A finger tap on the centre of the node's widget; false when no button there took it.
    bool tap(const std::string& path) { return tests::tap_at(e, path); }
};

}  // namespace rimguard::testing
