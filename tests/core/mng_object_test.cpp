// The battle state across scene loads and its named fields for the headless runner.
#include "core/mng_object.h"

#include <gtest/gtest.h>

#include "core/mng_data.h"
#include "core/state_fields.h"
#include "engine/engine_fixture.h"
#include "engine/reflect.h"

using namespace rimguard;

namespace {
// Runs MNG_OBJECT inside a headless engine with two scenes, one whose builder adds the component
// and one without it. The first test leaves the battle scene, comes back and compares what
// MNG_OBJECT::H() returns at each step. The second reads and writes the same state as text through
// a StateRegistry. Both load 3_GAME before they touch the state, since the component is created
// only by that scene's builder.
struct MngObjectState : EngineTest {
    void SetUp() override {
        e.register_scene("3_GAME",
                         [](engine::Node& root) { root.create_child("MNG_OBJECT")->add<MNG_OBJECT>(); });
        e.register_scene("2_MAIN", [](engine::Node& root) { root.create_child("MNG_MAIN"); });
    }
};
}  // namespace

TEST_F(MngObjectState, re_entering_the_battle_scene_gives_the_new_scenes_fresh_state) {
    e.load_scene_now("3_GAME");
    MNG_OBJECT* first = MNG_OBJECT::H();
    ASSERT_NE(first, nullptr);
    first->_MONEY = 999;
    first->EQUIP[5] = true;

    e.load_scene_now("2_MAIN");
    // Emptied so that the exact one-line comparison below sees what the failed lookup writes and
    // nothing from the scene loads.
    e.clear_log();
    EXPECT_EQ(MNG_OBJECT::H(), nullptr);
    EXPECT_EQ(e.log_lines(), std::vector<std::string>{"Null : "});

    e.load_scene_now("3_GAME");
    MNG_OBJECT* second = MNG_OBJECT::H();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->_MONEY, 0);
    EXPECT_FALSE(second->EQUIP[5]);
    EXPECT_TRUE(second->EQUIP[1]);
}

TEST_F(MngObjectState, value_fields_are_reachable_by_name_and_widgets_are_not) {
    engine::StateRegistry reg;
    register_core_state(reg);
    e.load_scene_now("3_GAME");
    // The 3_GAME builder adds no MNG_DATA, so one is hung in the scene for the _GAME_MODE path to
    // write to.
    root().create_child("MNG_DATA")->add<MNG_DATA>();
    std::string out, err;

    ASSERT_TRUE(reg.set("MNG_OBJECT._MONEY", "35", err)) << err;
    EXPECT_EQ(MNG_OBJECT::H()->_MONEY, 35);
    ASSERT_TRUE(reg.set("MNG_OBJECT.RARE_TOWER[3]", "2", err)) << err;
    EXPECT_EQ(MNG_OBJECT::H()->RARE_TOWER[3], 2);
    ASSERT_TRUE(reg.set("MNG_OBJECT._FEVER_SPEED", "3", err)) << err;
    EXPECT_EQ(MNG_OBJECT::H()->_FEVER_SPEED, 3.0f);
    ASSERT_TRUE(reg.set("MNG_DATA._GAME_MODE", "150", err)) << err;
    EXPECT_EQ(MNG_DATA::H()->_GAME_MODE, 150);

    for (const char* expr :
         {"MNG_OBJECT.EQUIP[9]", "MNG_OBJECT.EPIC_TOWER[5]", "MNG_OBJECT._GAME_OVER",
          "MNG_OBJECT._CURRENT_TIMER", "MNG_OBJECT._EQUIP_TOWER_QUANTITY", "MNG_OBJECT._FEVER_TIME"})
        EXPECT_TRUE(reg.get(expr, out, err)) << expr << ": " << err;
    EXPECT_TRUE(reg.get("MNG_OBJECT.EQUIP[0]", out, err));
    EXPECT_EQ(out, "true");

    // Index 9 is readable above and 10 is one past the end, so the bounds check is pinned from
    // both sides.
    for (const char* expr : {"MNG_OBJECT.LABEL_MONEY", "MNG_OBJECT.PARENT_MONSTER", "MNG_OBJECT.EQUIP[10]"})
        EXPECT_FALSE(reg.get(expr, out, err)) << expr;
}
