// The round loop of the battle scene: the lead-in countdown and its timing at each game speed,
// the banner, the spawn phase (bosses, kill counts, lanes, offer boxes), the round clear with its
// gifts, the base falling during a lead-in, regeneration and pause.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "engine/ui/tween.h"
#include "platform/context.h"
#include "platform/music.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

// Inert monsters are chosen in the constructor, so they are in place before a test's first load().
// A test then calls load(), sets the rounds with lead-in seconds, minions to kill, spawn interval
// and lane angle in that order, changes what it needs, calls start() and moves the clock by
// seconds or frames. Values written after load() but before start(), such as _ROUND, decide which
// round the loop opens with.
struct RoundLoop : BattleTest {
    RoundLoop() { use_inert_monsters(); }
};

}  // namespace

// Sixty frames make one second here. The three lead-in ticks end with the banner at 3 s, and the
// first spawn follows 60 frames later, so the pair of 59 frames and 1 frame pins the spawn to its
// exact frame.
TEST_F(RoundLoop, a_three_second_lead_in_ticks_each_second_then_the_banner_and_a_spawn_a_second_later) {
    load();
    set_every_round(3, 5, 2, 30);
    start();
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:02");
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:01");
    EXPECT_FALSE(shown("POPUP_ROUND"));
    seconds(1);  // 00:00 is replaced in the same frame
    EXPECT_EQ(label("LABEL_TIMER"), "1/50");
    EXPECT_TRUE(shown("POPUP_ROUND"));
    EXPECT_EQ(label("POPUP_ROUND/LABEL_ROUND"), "1 라운드");
    frames(59);
    EXPECT_EQ(monster_count(), 0u);
    // The banner alone does not start the round: _ROUND_STARTED turns true together with the first
    // spawn.
    EXPECT_FALSE(o()._ROUND_STARTED);
    frames(1);
    EXPECT_EQ(monster_count(), 1u);
    EXPECT_TRUE(o()._ROUND_STARTED);
    EXPECT_FALSE(shown("POPUP_ROUND"));  // the banner stays one second
    // The label shows the kills still needed, 5 from the round's settings, although a single
    // minion is on the field so far.
    EXPECT_EQ(label("LABEL_MONSTER"), "5");
}

// A blitz round's banner warns three countdown seconds early, with its line and its own sound, and
// stays until the round's own banner closes; other rounds' banners have no blitz line.
TEST_F(RoundLoop, a_blitz_banner_warns_three_seconds_before_the_round_comes_in) {
    platform::SilentMusicPlayer sound;
    // The context keeps a plain pointer to this local player, so it must be reset before the test
    // returns. Stay with EXPECT in between: a failing ASSERT would return early and leave the
    // pointer dangling.
    platform::context().music_player = &sound;
    load();
    // With a lead-in of 5 s the timer reads 00:04 after one second, without a banner, and 00:03
    // after two, where the warning is due. One minion per round lets a single kill_all() finish
    // round 1.
    set_every_round(5, 1, 2, 30);
    rounds().ROUND[0]._BLITZ = true;
    start();
    seconds(1);
    EXPECT_FALSE(shown("POPUP_ROUND"));
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:03");
    EXPECT_TRUE(shown("POPUP_ROUND/BLITZ/LABEL_BLITZ"));
    EXPECT_EQ(label("POPUP_ROUND/LABEL_ROUND"), "1 라운드");
    EXPECT_EQ(sound.last_effect, "BLITZ");
    seconds(3);  // the round's own banner, still with the line
    EXPECT_EQ(label("LABEL_TIMER"), "1/50");
    EXPECT_TRUE(shown("POPUP_ROUND/BLITZ"));
    seconds(1);
    EXPECT_FALSE(shown("POPUP_ROUND"));

    kill_all();  // round 2 is no blitz
    // Five seconds are the whole lead-in of round 2, so this is the moment of its ordinary banner.
    seconds(5);
    EXPECT_TRUE(shown("POPUP_ROUND"));
    EXPECT_FALSE(shown("POPUP_ROUND/BLITZ"));
    platform::context().music_player = nullptr;
}

// At speed 2 a countdown tick takes 30 frames instead of 60, so three ticks end at frame 90. The
// gap between banner and first spawn still lasts the full 60 frames, because the speed does not
// divide it.
TEST_F(RoundLoop, at_speed_two_the_ticks_halve_but_the_second_before_the_first_spawn_does_not) {
    load();
    set_every_round(3, 5, 2, 30);
    o()._GAME_SPEED = 2;
    start();
    frames(30);
    EXPECT_EQ(label("LABEL_TIMER"), "00:02");
    frames(30);
    EXPECT_EQ(label("LABEL_TIMER"), "00:01");
    frames(30);
    EXPECT_EQ(label("LABEL_TIMER"), "1/50");
    frames(59);
    EXPECT_EQ(monster_count(), 0u);
    frames(1);
    EXPECT_EQ(monster_count(), 1u);
    frames(59);  // the spawn interval of 2 s shrinks to 1 s
    EXPECT_EQ(monster_count(), 1u);
    frames(1);
    EXPECT_EQ(monster_count(), 2u);
}

// No frame passes between start() and the first two checks: with nothing to count down, the banner
// opens inside start() itself. The second before the first spawn still applies.
TEST_F(RoundLoop, a_lead_in_of_zero_opens_the_banner_at_once) {
    load();
    set_every_round(0, 3, 1, 30);
    start();
    EXPECT_TRUE(shown("POPUP_ROUND"));
    EXPECT_EQ(label("LABEL_TIMER"), "1/50");
    seconds(1);
    EXPECT_EQ(monster_count(), 1u);
}

TEST_F(RoundLoop, a_lead_in_that_is_not_whole_ends_below_zero_and_never_starts_the_round) {
    load();
    // Whole one-second ticks take 1.5 to 0.5 and then to -0.5, so the countdown steps over zero
    // without meeting it and the round is not opened. Ten seconds leave ample time for a late
    // start to show.
    rounds().ROUND[0]._PRE_TIME = 1.5f;  // the data loader refuses this; the loop must survive it
    start();
    seconds(10);
    EXPECT_FALSE(o()._ROUND_STARTED);
    EXPECT_EQ(monster_count(), 0u);
    EXPECT_FALSE(shown("POPUP_ROUND"));
}

TEST_F(RoundLoop, lanes_step_by_the_round_angle_starting_at_twice_the_step) {
    load();
    set_every_round(0, 3, 1, 30);
    start();
    // The angle has moved one step by the time the banner is up. Each spawn steps it again before
    // using it: 30 at the banner, 60 for the first minion, 90 for the second. _ANGLE therefore
    // holds the lane of the latest spawn.
    EXPECT_EQ(o()._ANGLE, 30);
    seconds(2);
    ASSERT_EQ(monster_count(), 2u);
    EXPECT_EQ(monsters().child(0)->local_rotation.z, 60);
    EXPECT_EQ(monsters().child(1)->local_rotation.z, 90);
    EXPECT_EQ(monsters().child(0)->name(), "MINION_MELEE");
    EXPECT_EQ(o()._ANGLE, 90);
}

TEST_F(RoundLoop, a_boss_round_spawns_the_boss_before_its_minions_and_counts_it) {
    load();
    set_every_round(0, 4, 1, 10);
    // Index 9 is the tenth round. Its boss and first minion come at the same moment, one lane step
    // apart: 10 at the banner, 20 for the boss, 30 for the minion. The boss adds one to the 4
    // minions, so 5 kills are needed.
    o()._ROUND = 9;
    start();
    seconds(1);
    ASSERT_EQ(monster_count(), 2u);
    EXPECT_EQ(monsters().child(0)->name(), "BOSS_1");
    EXPECT_EQ(monsters().child(0)->local_rotation.z, 20);
    EXPECT_EQ(monsters().child(1)->name(), "MINION_MELEE");
    EXPECT_EQ(monsters().child(1)->local_rotation.z, 30);
    EXPECT_EQ(o()._CURRENT_KILL, 5);
    EXPECT_EQ(label("LABEL_MONSTER"), "5");
}

TEST_F(RoundLoop, minion_bands_follow_the_round_index) {
    struct Case {
        int round;
        const char* pivot;
    } cases[] = {{0, "MINION_MELEE"},
                 {10, "MINION_METAL"},
                 {29, "MINION_WOOD"},
                 {30, "MINION_DRILL"},
                 {48, "MINION_SAW"}};
    for (const Case& c : cases) {
        load();
        set_every_round(0, 1, 1, 0);
        o()._ROUND = c.round;
        start();
        seconds(1);
        // A round may put a boss in front of its minions, as index 9 does, so the count has just a
        // lower bound and the last child is the one compared.
        ASSERT_GE(monster_count(), 1u) << c.round;
        EXPECT_EQ(monsters().child(monster_count() - 1)->name(), c.pivot) << c.round;
    }
}

TEST_F(RoundLoop, offer_boxes_two_and_three_lose_their_covers_when_rounds_ten_and_twenty_start) {
    for (int round : {10, 20}) {
        load();
        set_every_round(0, 1, 1, 0);
        o()._ROUND = round;
        // The cover of box 2 goes with round index 10 and that of box 3 with index 20.
        const int k = round == 10 ? 2 : 3;
        // The children are OFFER, PART_1, PART_2 and LOCK at indices 0 to 3. Child 3 is thus the
        // cover, and child 2 is a neighbour that has to stay visible when the cover goes.
        engine::Node* box = e.scene_root().create_child("OFFER_BOX");
        auto* offer = box->create_child("OFFER")->add<engine::Sprite>();
        for (int i = 1; i <= 2; ++i) box->create_child("PART_" + std::to_string(i));
        box->create_child("LOCK");  // the cover, found by its name
        o().SPRITE_ROLL[k] = offer;
        start();
        // The cover outlasts the banner: it is still there right after start() and goes a second
        // later, when the spawn phase begins.
        EXPECT_TRUE(box->child(3)->active_self());
        seconds(1);
        EXPECT_FALSE(box->child(3)->active_self()) << round;
        EXPECT_TRUE(box->child(2)->active_self());
    }
}

// [SECTION] the round clear

struct Gift {
    int round_cleared;  // the new _ROUND
    int mode;
    // Totals of the battle after one clear; since each case loads a new battle, they equal that
    // clear's gift.
    int tickets, diamonds;
    bool gift_box;
};

TEST_F(RoundLoop, each_cleared_round_pays_its_gift_and_schedules_the_next) {
    e.register_template("Prefab/Bonus/GIFTBOX", [] { return std::make_unique<engine::Node>("BOX"); });
    const Gift gifts[] = {
        {6, 100, 0, 0, true},  {22, 100, 0, 0, true}, {10, 100, 1, 1, false}, {40, 100, 1, 1, false},
        {7, 100, 1, 0, false}, {1, 100, 1, 0, false}, {49, 150, 1, 0, false},
    };
    for (const Gift& g : gifts) {
        load(g.mode);
        set_every_round(0, 2, 1, 0);
        // A clear raises _ROUND by one, so the battle starts one below the value the case names: 5
        // is played to be cleared as 6.
        o()._ROUND = g.round_cleared - 1;
        start();
        ASSERT_TRUE(run_until_round_started());
        // The last kill clears the round within this call. No frame runs before the checks below,
        // so the gift, the labels and the new _ROUND are all set by the kill itself.
        kill_all();
        EXPECT_EQ(o()._ROUND, g.round_cleared);
        EXPECT_EQ(o()._TICKET, g.tickets) << g.round_cleared;
        EXPECT_EQ(o()._DIAMOND, g.diamonds) << g.round_cleared;
        EXPECT_EQ(o().PARENT_BONUS->child_count(), g.gift_box ? 1u : 0u) << g.round_cleared;
        EXPECT_EQ(label("LABEL_GOT_TICKET"), "+" + std::to_string(g.tickets));
        EXPECT_EQ(label("LABEL_GOT_DIAMOND"), "+" + std::to_string(g.diamonds));
        EXPECT_FALSE(o()._ROUND_STARTED);
        EXPECT_TRUE(run_until_round_started(5)) << "the next round follows " << g.round_cleared;
    }
}

TEST_F(RoundLoop, the_gift_box_disappears_after_ten_seconds) {
    e.register_template("Prefab/Bonus/GIFTBOX", [] { return std::make_unique<engine::Node>("BOX"); });
    load();
    // Every lead-in is 30 s except that of index 5, which is played. The gift box's ten seconds
    // then fall inside the next lead-in, with no spawn or second clear to disturb the count.
    set_every_round(30, 1, 1, 0);
    o()._ROUND = 5;
    rounds().ROUND[5]._PRE_TIME = 0;
    start();
    ASSERT_TRUE(run_until_round_started());
    kill_all();
    ASSERT_EQ(o().PARENT_BONUS->child_count(), 1u);
    EXPECT_EQ(o().PARENT_BONUS->child(0)->name(), "GIFTBOX");
    // MONSTER refers to the gift box at this point, so code reading that field cannot take it for
    // a monster.
    EXPECT_EQ(o().MONSTER.get(), o().PARENT_BONUS->child(0));
    seconds(9.9);
    EXPECT_EQ(o().PARENT_BONUS->child_count(), 1u);
    seconds(0.2);
    EXPECT_EQ(o().PARENT_BONUS->child_count(), 0u);
}

TEST_F(RoundLoop, clearing_round_fifty_in_gold_pays_the_mode_prize_and_starts_the_final_countdown) {
    load(BALANCE::MODE_GOLD);
    set_every_round(0, 1, 1, 0);
    o()._ROUND = 49;
    start();
    ASSERT_TRUE(run_until_round_started());
    kill_all();
    EXPECT_EQ(o()._ROUND, 50);
    // The ordinary gift of a tenth round, one ticket and one diamond, is paid as well as the
    // mode's prize of 80 and 8.
    EXPECT_EQ(o()._TICKET, 1 + 80);
    EXPECT_EQ(o()._DIAMOND, 1 + 8);
    EXPECT_TRUE(o()._ROUND_CLEARED);
    EXPECT_EQ(monsters().child(monster_count() - 1)->name(), "PUPPET");
    EXPECT_EQ(monsters().child(monster_count() - 1)->local_rotation.z, 0);
    EXPECT_EQ(label("LABEL_TIMER"), "00:30");
    // The puppet is already counted here. The comparison after the countdown, and again after a
    // direct INIT_MONSTER(), shows that a finished battle spawns nothing more.
    const size_t spawned = monster_count();
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:29");
    seconds(28);
    EXPECT_EQ(label("LABEL_TIMER"), "00:01");
    EXPECT_FALSE(o()._GAME_OVER);
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:00");
    EXPECT_TRUE(o()._GAME_OVER);
    EXPECT_FALSE(o()._ROUND_STARTED);  // no lead-in followed, nothing spawned
    EXPECT_EQ(monster_count(), spawned);
    game().INIT_MONSTER();
    EXPECT_EQ(monster_count(), spawned);
}

TEST_F(RoundLoop, the_final_countdown_runs_at_the_game_speed) {
    load();
    set_every_round(0, 1, 1, 0);  // no lead-in of round 1 counting the same timer down
    o()._GAME_SPEED = 4;
    start();
    game().INIT_PUPPET();
    // At speed 4 a tick takes 15 frames, so 30 ticks take 450. The battle must still run at frame
    // 449 and be over at the next.
    frames(449);  // thirty ticks a quarter of a second apart
    EXPECT_FALSE(o()._GAME_OVER);
    frames(1);
    EXPECT_TRUE(o()._GAME_OVER);
}

TEST_F(RoundLoop, a_death_that_leaves_kills_only_refreshes_the_gain_labels) {
    load();
    set_every_round(0, 3, 1, 0);
    start();
    ASSERT_TRUE(run_until_round_started());
    // Writing the totals does not touch their labels; the kill below refreshes them. Two of the
    // three kills then remain, so no gift is added.
    o()._TICKET = 4;
    o()._DIAMOND = 2;
    kill();
    EXPECT_EQ(o()._CURRENT_KILL, 2);
    EXPECT_EQ(o()._ROUND, 0);
    EXPECT_TRUE(o()._ROUND_STARTED);
    EXPECT_EQ(label("LABEL_GOT_TICKET"), "+4");
    EXPECT_EQ(label("LABEL_GOT_DIAMOND"), "+2");
}

TEST_F(RoundLoop, a_clear_before_the_spawn_phase_or_a_second_clear_does_nothing) {
    load();
    set_every_round(5, 1, 1, 0);
    start();
    // With the kill count forced to zero, the missing spawn phase is the one thing left to refuse
    // the clear.
    o()._CURRENT_KILL = 0;
    game().round_clear();  // the lead-in is still running
    EXPECT_EQ(o()._ROUND, 0);
    ASSERT_TRUE(run_until_round_started());
    kill();
    EXPECT_EQ(o()._ROUND, 1);
    // The first clear ended the spawn phase, so a repeated call neither moves _ROUND on nor pays a
    // second ticket.
    game().round_clear();
    EXPECT_EQ(o()._ROUND, 1);
    EXPECT_EQ(o()._TICKET, 1);
}

TEST_F(RoundLoop, the_base_falling_during_a_lead_in_does_not_stop_the_countdown) {
    load();
    set_every_round(3, 2, 1, 0);
    start();
    seconds(1);
    tower()._HP = 0;
    // Setting _HP alone ends nothing; SET_TOWER_HP() sees the zero, marks the battle over and
    // hides the monsters' container. The round loop runs on regardless, as the checks below follow
    // it to a spawn.
    tower().SET_TOWER_HP();
    EXPECT_TRUE(o()._GAME_OVER);
    EXPECT_FALSE(o().PARENT_MONSTER->active_self());
    seconds(1);
    EXPECT_EQ(label("LABEL_TIMER"), "00:01");
    seconds(1);
    EXPECT_TRUE(shown("POPUP_ROUND"));
    EXPECT_EQ(label("LABEL_TIMER"), "1/50");
    seconds(1);
    EXPECT_TRUE(o()._ROUND_STARTED);
    EXPECT_EQ(monster_count(), 1u);  // spawned into the deactivated container
}

// [SECTION] regeneration

TEST_F(RoundLoop, regeneration_adds_one_per_interval_only_below_the_maximum) {
    load();
    start();
    ASSERT_EQ(tower()._HP_MAX, 100);
    seconds(20);
    EXPECT_EQ(tower()._HP, 100);  // never above the maximum
    tower()._HP = 97;
    // Ticks keep to a 5 s grid counted from start(), whatever the hit points do. This stops at
    // 24.9 s, the next step crosses 25 s, and the last one crosses 30 s.
    seconds(4.9);  // the next tick falls at 25 s of the scene
    EXPECT_EQ(tower()._HP, 97);
    seconds(0.2);
    EXPECT_EQ(tower()._HP, 98);
    EXPECT_EQ(label("LABEL_HP"), "98/100");
    seconds(5);
    EXPECT_EQ(tower()._HP, 99);
}

TEST_F(RoundLoop, regeneration_goes_on_after_the_fall_faster_with_upgrades_and_speed) {
    load();
    start();  // first tick at once, the next ones 5 s apart
    tower()._HP = 0;
    tower().SET_TOWER_HP();
    ASSERT_TRUE(o()._GAME_OVER);
    seconds(5);
    EXPECT_EQ(tower()._HP, 1);

    TOWER_UPGRADE::H()->_UPGRADE_HP_REGEN = 5;  // 2.5 s
    o()._GAME_SPEED = 2;                        // 1.25 s
    // An interval is read when its wait begins, so the changes above first count after the tick at
    // 10 s. Four waits of 1.25 s then raise the hit points from 2 to 6.
    seconds(5);                                 // the wait begun at 5 s still runs to 10 s
    EXPECT_EQ(tower()._HP, 2);
    seconds(1.25 * 4);
    EXPECT_EQ(tower()._HP, 6);
}

// [SECTION] pause

TEST_F(RoundLoop, pause_freezes_the_countdown_spawns_regeneration_and_panels) {
    load();
    set_every_round(2, 5, 1, 0);
    start();
    tower()._HP = 50;
    // The 2 s lead-in and the second after the banner bring the first minion at 3 s; the next is
    // due at 4 s. Pausing at 3.5 s cuts that interval in half.
    seconds(3.5);  // spawn phase: one minion, an info panel on screen
    ASSERT_EQ(monster_count(), 1u);
    ASSERT_EQ(o().PARENT_INFO->child_count(), 2u);

    game().SET_PAUSE();
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PAUSE);
    EXPECT_EQ(e.time_scale(), 0);
    EXPECT_TRUE(shown("POPUP_PAUSE"));
    EXPECT_TRUE(shown("BUTTON_PAUSE/SPRITE_PLAY"));
    EXPECT_FALSE(shown("BUTTON_PAUSE/SPRITE_PUASE"));
    const float hp = tower()._HP;
    seconds(60);
    EXPECT_EQ(monster_count(), 1u);
    EXPECT_EQ(tower()._HP, hp);
    EXPECT_EQ(o().PARENT_INFO->child_count(), 2u);

    game().SET_PAUSE();
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    EXPECT_EQ(e.time_scale(), 1);
    EXPECT_FALSE(shown("POPUP_PAUSE"));
    EXPECT_TRUE(shown("BUTTON_PAUSE/SPRITE_PUASE"));
    EXPECT_FALSE(shown("BUTTON_PAUSE/SPRITE_PLAY"));
    // The half second left of the interrupted interval is enough for the second minion, so the
    // wait resumed where it stopped instead of starting over.
    seconds(0.5);
    EXPECT_EQ(monster_count(), 2u);
}
