// Fever: the button works only while a round's spawn phase runs with monsters left and a full
// charge, once a round; it speeds minions, adds gold per kill, empties the gauge, counts for the
// fever mission, and the round clear ends it and the overlay with it.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "upgrades/tower_mission.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

struct Fever : BattleTest {
    Fever() {
        use_inert_monsters();
        load();
        set_every_round(2, 3, 0.5f, 10);
        start();
    }
    bool running() { return o()._FEVER_STARTED; }
    bool overlay() { return shown("SPRITE_FEVER_EFFECT"); }
    int fevers() { return TOWER_MISSION::H()->_FEVER_COUNT; }
};

}  // namespace

TEST_F(Fever, does_nothing_before_the_first_spawn_phase_even_with_a_full_gauge) {
    ASSERT_EQ(o()._FEVER_COUNT, 200);  // a battle starts with a full charge
    seconds(1);                        // in the lead-in
    EXPECT_TRUE(tap("BUTTON_FEVER"));
    EXPECT_FALSE(running());
    EXPECT_EQ(o()._FEVER_COUNT, 200);
    EXPECT_EQ(fevers(), 0);
}

TEST_F(Fever, the_button_in_a_spawn_phase_starts_it_once_and_a_second_press_does_nothing) {
    ASSERT_TRUE(run_until_round_started());
    EXPECT_TRUE(tap("BUTTON_FEVER"));
    EXPECT_TRUE(running());
    EXPECT_TRUE(overlay());
    EXPECT_EQ(o()._FEVER_GOLD, 1);
    EXPECT_EQ(o()._FEVER_SPEED, 3.0f);
    EXPECT_EQ(o()._FEVER_COUNT, 0);
    EXPECT_EQ(fevers(), 1);
    seconds(1.1);
    EXPECT_LT(o().SPRITE_FEVER->fill_amount, 0.01f) << "the gauge empties over one second";

    o()._FEVER_COUNT = 250;  // recharged during the fever
    game().START_FEVER();
    EXPECT_EQ(o()._FEVER_COUNT, 250);
    EXPECT_EQ(fevers(), 1);
}

TEST_F(Fever, needs_a_full_charge) {
    ASSERT_TRUE(run_until_round_started());
    o()._FEVER_COUNT = 199;
    game().START_FEVER();
    EXPECT_FALSE(running());
    o()._FEVER_COUNT = 240;  // the charge is not capped, and any full one will do
    game().START_FEVER();
    EXPECT_TRUE(running());
}

TEST_F(Fever, ends_with_its_round_and_cannot_start_between_rounds) {
    ASSERT_TRUE(run_until_round_started());
    game().START_FEVER();
    ASSERT_TRUE(running());
    kill_all();  // the last monster died: the round is cleared
    EXPECT_FALSE(running());
    EXPECT_EQ(o()._FEVER_GOLD, 0);
    EXPECT_EQ(o()._FEVER_SPEED, 1.0f);
    o()._FEVER_COUNT = 200;
    game().START_FEVER();
    EXPECT_FALSE(running()) << "after the round's last monster";
    seconds(1.05);  // the next countdown tick hides the overlay
    EXPECT_FALSE(overlay());

    ASSERT_TRUE(run_until_round_started());  // the next round may have its own fever
    game().START_FEVER();
    EXPECT_TRUE(running());
    EXPECT_EQ(fevers(), 2);
}
