// The battle state across scene loads, its named fields for the headless runner, the rules its
// values keep, and its named rows over the arrays by rarity.
#include "core/mng_object.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/mng_data.h"
#include "core/state_fields.h"
#include "engine/engine_fixture.h"
#include "engine/reflect.h"

using namespace rimguard;

namespace {
// Two scenes are enough to show the lifetime of the battle state: 3_GAME creates the component and
// 2_MAIN has none, so moving between them destroys it and builds it again.
struct MngObjectState : EngineTest {
    void SetUp() override {
        // The function given here runs at each load and not at registration, so every visit to the
        // battle scene gets a newly constructed component.
        e.register_scene("3_GAME",
                         [](engine::Node& root) { root.create_child("MNG_OBJECT")->add<MNG_OBJECT>(); });
        e.register_scene("2_MAIN", [](engine::Node& root) { root.create_child("MNG_MAIN"); });
    }
};
}  // namespace

// Values set in one battle must not reach the next one. The money and the fifth slot are changed
// first, so state that survived the scene change would differ from the defaults checked at the
// end.
TEST_F(MngObjectState, re_entering_the_battle_scene_gives_the_new_scenes_fresh_state) {
    e.load_scene_now("3_GAME");
    MNG_OBJECT* first = MNG_OBJECT::H();
    ASSERT_NE(first, nullptr);
    first->_MONEY = 999;
    first->EQUIP[5] = true;

    e.load_scene_now("2_MAIN");
    // The log is cleared after the load, so the one expected line comes from the H() call below,
    // which logs when it finds no instance and returns null.
    e.clear_log();
    EXPECT_EQ(MNG_OBJECT::H(), nullptr);
    EXPECT_EQ(e.log_lines(), std::vector<std::string>{"Null : "});

    e.load_scene_now("3_GAME");
    MNG_OBJECT* second = MNG_OBJECT::H();
    ASSERT_NE(second, nullptr);
    // The defaults of a new battle: no money, slot 1 already open and slot 5 locked again,
    // although the first battle had opened it.
    EXPECT_EQ(second->_MONEY, 0);
    EXPECT_FALSE(second->EQUIP[5]);
    EXPECT_TRUE(second->EQUIP[1]);
}

// Values come in as text and are converted to each field's type, so "3" becomes 3.0f for the
// speed. Plain state is exposed to the registry by name, while labels and parent nodes are not.
TEST_F(MngObjectState, value_fields_are_reachable_by_name_and_widgets_are_not) {
    engine::StateRegistry reg;
    register_core_state(reg);
    e.load_scene_now("3_GAME");
    // The registered battle scene has no MNG_DATA, so one is added to the loaded scene; the
    // registry needs a live instance to set _GAME_MODE on.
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

    // Includes the last valid indices, slot 9 and tower 5, so that an array exposed one entry
    // short would fail.
    for (const char* expr :
         {"MNG_OBJECT.EQUIP[9]", "MNG_OBJECT.EPIC_TOWER[5]", "MNG_OBJECT._GAME_OVER",
          "MNG_OBJECT._CURRENT_TIMER", "MNG_OBJECT._EQUIP_TOWER_QUANTITY", "MNG_OBJECT._FEVER_TIME"})
        EXPECT_TRUE(reg.get(expr, out, err)) << expr << ": " << err;
    EXPECT_TRUE(reg.get("MNG_OBJECT.EQUIP[0]", out, err));
    EXPECT_EQ(out, "true");

    // Two widget members and the index just past the ten slots must be refused.
    for (const char* expr : {"MNG_OBJECT.LABEL_MONEY", "MNG_OBJECT.PARENT_MONSTER", "MNG_OBJECT.EQUIP[10]"})
        EXPECT_FALSE(reg.get(expr, out, err)) << expr;
}

// Each case starts from a fresh state and breaks, or just avoids breaking, one rule. The whole
// message is compared, so the field's name and its range both count.
TEST(ObjectStateRules, a_fresh_state_keeps_every_rule_and_the_first_broken_one_is_named) {
    struct Case {
        const char* what;
        std::function<void(ObjectState&)> spoil;
        const char* expected;  // empty: every rule still holds
    };
    // Limits are inclusive, so 50 rounds and 100,000,000 gold still pass while one more round
    // fails. The cap on experience gives way once the game is over: 150,000,000 is accepted there.
    // Slots must open in order, so opening slot 5 behind a locked slot 4 breaks the rule. Money is
    // checked before the tower counts, which decides the message when both are wrong.
    const Case cases[] = {
        {"all fifty rounds cleared", [](auto& s) { s._ROUND = 50; }, ""},
        {"a round past the last", [](auto& s) { s._ROUND = 51; }, "_ROUND: not in 0..50"},
        {"negative gold", [](auto& s) { s._MONEY = -1; }, "_MONEY: not in 0..100000000"},
        {"gold at its cap", [](auto& s) { s._MONEY = 100'000'000; }, ""},
        {"experience past its cap", [](auto& s) { s._EXP = 100'000'001; }, "_EXP: not in 0..100000000"},
        {"the result's relic bonus on the experience",
         [](auto& s) {
             s._GAME_OVER = true;
             s._EXP = 150'000'000;
         },
         ""},
        {"negative tickets", [](auto& s) { s._TICKET = -3; }, "_TICKET: not in 0..100000000"},
        {"negative diamonds", [](auto& s) { s._DIAMOND = -1; }, "_DIAMOND: not in 0..100000000"},
        {"a negative fever charge", [](auto& s) { s._FEVER_COUNT = -1; },
         "_FEVER_COUNT: not in 0..100000000"},
        {"more equipped copies than slots", [](auto& s) { s._EQUIP_TOWER_QUANTITY = 11; },
         "_EQUIP_TOWER_QUANTITY: not in 0..10"},
        {"every slot open", [](auto& s) { s.EQUIP.fill(true); }, ""},
        {"a slot open after a locked one", [](auto& s) { s.EQUIP[5] = true; },
         "_EQUIP_5: open while the slot before it is locked"},
        {"a wrapped count", [](auto& s) { s.inventory[RATE::EPIC][5] = -2147483647 - 1; },
         "_EPIC_TOWER_5: not in 0..100000"},
        {"a count at its cap", [](auto& s) { s.inventory[RATE::NORMAL][0] = 100'000; }, ""},
        {"gold and a count both broken: gold is named",
         [](auto& s) {
             s._MONEY = -1;
             s.inventory[RATE::RARE][2] = -1;
         },
         "_MONEY: not in 0..100000000"},
    };
    // The untouched state has to pass first. Otherwise the spoiled cases could fail for a reason
    // they did not cause.
    EXPECT_EQ(ObjectState{}.validate(), "");
    for (const Case& c : cases) {
        ObjectState s;
        c.spoil(s);
        EXPECT_EQ(s.validate(), c.expected) << c.what;
    }
}

// Compares addresses, not contents: a named row and the accessor for its rarity must be the same
// storage, or a write through one would be missed by a read through the other.
TEST(ObjectStateRules, each_named_row_is_the_row_of_its_rarity) {
    MNG_OBJECT o;
    const ObjectState::Counts* counts[] = {&o.NORMAL_TOWER, &o.MAGIC_TOWER, &o.RARE_TOWER, &o.UNIQUE_TOWER,
                                           &o.EPIC_TOWER};
    const ObjectView::Labels* labels[] = {&o.NORMAL_LABEL, &o.MAGIC_LABEL, &o.RARE_LABEL, &o.UNIQUE_LABEL,
                                          &o.EPIC_LABEL};
    const ObjectView::Neons* neons[] = {&o.NORMAL_NEON, &o.MAGIC_NEON, &o.RARE_NEON, &o.UNIQUE_NEON,
                                        &o.EPIC_NEON};
    // The index r is the rarity, so the three lists above must stay in rarity order, from normal
    // at 0 to epic at 4, with one entry for each of the rarity_count values.
    for (int32_t r = 0; r < rarity_count; ++r) {
        EXPECT_EQ(counts[r], &o.tower_counts(r)) << r;
        EXPECT_EQ(labels[r], &o.tower_labels(r)) << r;
        EXPECT_EQ(neons[r], &o.tower_neons(r)) << r;
    }
}
