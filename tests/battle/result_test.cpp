// The result: the sequence that fills the result popup step by step after the base falls or the
// final countdown ends, the clear counter and the damage record, relic 4's experience bonus and
// the doubling of the gains, the count-ups, and the home button that pays once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "combat/mng_monster.h"
#include "core/mng_exp.h"
#include "core/profile_keys.h"
#include "core/value_ranges.h"
#include "platform/context.h"
#include "support/one_batch.h"
#include "support/recording_store.h"
#include "ui/mng_popup.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

// Listing the counters together lets a test loop over them and prove that no mode's clear was
// recorded, whatever mode it ran.
const char* const clear_keys[] = {"CLEAR_UNRANKED", "CLEAR_IRON",   "CLEAR_BRONZE",
                                  "CLEAR_SILVER",   "CLEAR_GOLD",   "CLEAR_PLATINUM",
                                  "CLEAR_DIAMOND",  "CLEAR_MASTER", "CLEAR_CHALLENGER"};

// Each test follows one path: a battle is loaded and started, gains are set, the battle ends
// through the base or the countdown, and the popup's parts are read by their path. The gains must
// be in place before the sequence reaches its bonus and doubling steps.
struct Result : BattleTest {
    // A battle whose first round is `round` (0-based), with monsters that stand still.
    void battle(int round = 0, int mode = BALANCE::MODE_UNRANKED) {
        // The inert monsters stay in use for every later battle of the same test, so a test that
        // also needs the puppet has to run cleared_battle() first.
        use_inert_monsters();
        load(mode);
        // A lead-in of 2 s, three minions, half a second between spawns and lanes 10 degrees
        // apart.
        set_every_round(2, 3, 0.5f, 10);
        // Set after the load and before start(), which schedules the round found here.
        o()._ROUND = round;
        start();
    }
    // A battle after its 50th round: the puppet is out and the final countdown runs.
    void cleared_battle(int mode, float puppet_damage) {
        load(mode);
        o()._ROUND = round_count;  // nothing left to schedule
        start();
        // Called directly, this skips the clear of round 50 that brings out the puppet in a played
        // battle, so no round gift or mode prize enters the gains.
        game().INIT_PUPPET();
        frames(1);
        // The damage is the health the puppet has lost. A float holds whole numbers exactly up to
        // 16777216, so 10000000 - 1234567 = 8765433 loses nothing and the labels can be compared
        // to the last digit.
        puppet()._HP = 10000000.0f - puppet_damage;  // the puppet starts with ten million
    }
    // Child 0 is the puppet only because cleared_battle() schedules no round; after a battle with
    // spawns the first child would be a monster of that round.
    MNG_MONSTER& puppet() { return *monsters().child(0)->get_in_children<MNG_MONSTER>(true); }
    // Setting the health does not end the battle by itself. SET_TOWER_HP acts on the zero, and
    // _GAME_OVER is already true when it returns, with no frame in between.
    void base_falls() {
        tower()._HP = 0;
        tower().SET_TOWER_HP();
    }
    // These are the gains before the relic bonus and the doubling, so a test expects twice these
    // numbers at the end.
    void gains(int exp, int tickets, int diamonds) {
        o()._EXP = exp;
        o()._TICKET = tickets;
        o()._DIAMOND = diamonds;
    }
    std::string text(const std::string& part) { return label("POPUP_RESULT/" + part); }
    bool part_shown(const std::string& part) { return shown("POPUP_RESULT/" + part); }
    bool badge() { return shown("POPUP_MAX"); }
    // Until the home button shows (the whole sequence), at most `limit_sec`.
    bool run_until_home(double limit_sec = 10) {
        // Sixty frames make a second, so the default limit is 600 frames. The loop stops on the
        // very frame the button appears, which can leave a count-up still running.
        for (int i = 0; i < static_cast<int>(limit_sec * 60) && !part_shown("3_HOME"); ++i) frames(1);
        return part_shown("3_HOME");
    }
};

}  // namespace

// [SECTION] the sequence

TEST_F(Result, the_base_falling_in_round_12_shows_the_steps_three_quarters_of_a_second_apart_at_any_speed) {
    // The index is 0-based, so 11 is the round the popup calls 12.
    battle(11);
    // If the steps followed the game speed, the first would come after 0.19 s instead of 0.75 s.
    o()._GAME_SPEED = 4;
    gains(57, 3, 2);
    base_falls();
    EXPECT_TRUE(o()._GAME_OVER);
    EXPECT_TRUE(shown("POPUP_RESULT"));
    EXPECT_FALSE(part_shown("2_TITLE")) << "the parts start hidden";

    struct Step {
        double at;
        const char* part;
    };
    // Nothing new appears at 3.75 s, hence the double gap before the damage row: that step adds
    // the relic bonus to the experience row already on screen.
    const Step steps[] = {{0.75, "2_TITLE"}, {1.5, "2_ROUND"},   {2.25, "3_LABEL_EQUIP"}, {3.0, "4_LEVEL"},
                          {4.5, "4_DAMAGE"}, {5.25, "4_TICKET"}, {6.0, "4_DIAMOND"},      {6.75, "3_HOME"}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.part);
        // Each part is checked 0.05 s before and after its time, and `now` keeps the time already
        // run. The first step waits 0.7 s and then 0.1 s; the second waits 1.5 - 0.05 - 0.8 = 0.65
        // s.
        seconds(s.at - 0.05 - now);
        EXPECT_FALSE(part_shown(s.part));
        seconds(0.1);
        now = s.at + 0.05;
        EXPECT_TRUE(part_shown(s.part));
        EXPECT_FALSE(badge()) << "no record without the puppet";
    }
    EXPECT_EQ(text("2_ROUND/LABEL_ROUND"), "12");
    EXPECT_EQ(text("4_DAMAGE/LABEL_DAMAGE"), "-");
    for (const char* key : clear_keys) EXPECT_EQ(store->get_int(key), 0) << key;
    // Gives the last count-ups time to reach their destination before the labels are read.
    seconds(1);
    EXPECT_EQ(o()._EXP, 114);
    EXPECT_EQ(o()._TICKET, 6);
    EXPECT_EQ(o()._DIAMOND, 4);
    EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_GAIN"), "+114");
    EXPECT_EQ(text("4_TICKET/LABEL_GAIN"), "+6");
    EXPECT_EQ(text("4_DIAMOND/LABEL_GAIN"), "+4");
    EXPECT_EQ(store->get_int("USER_TICKET"), 0) << "nothing is paid before the home button";
}

// The heading says won or lost and the round it ended in; the x2 sticker, with what doubled the
// gains, shows only when there was something to double.
TEST_F(Result, the_heading_says_won_or_lost_and_the_x2_sticker_shows_only_on_doubled_gains) {
    struct Case {
        bool cleared;
        int exp, tickets, diamonds;
        const char* heading;
        const char* detail;
        bool sticker;
    };
    const Case cases[] = {
        // (the won battle first: the lost ones make the monsters inert)
        {true, 0, 0, 1, "승리!", "50 라운드를 모두 막아냈습니다", true},
        {false, 57, 3, 2, "패배", "12 라운드에서 기지가 무너졌습니다", true},
        {false, 0, 0, 0, "패배", "12 라운드에서 기지가 무너졌습니다", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading + std::to_string(c.exp + c.tickets + c.diamonds));
        if (c.cleared) {
            cleared_battle(BALANCE::MODE_UNRANKED, 1000);
            seconds(30.1);
        } else {
            battle(11);
            base_falls();
        }
        gains(c.exp, c.tickets, c.diamonds);
        seconds(0.8);
        EXPECT_EQ(text("2_TITLE"), c.heading);
        EXPECT_EQ(text("2_TITLE/LABEL_OUTCOME"), c.detail);
        seconds(5.3);
        EXPECT_EQ(part_shown("3_DOUBLE"), c.sticker);
        if (c.sticker) {
            EXPECT_EQ(text("3_DOUBLE/LABEL_WHY"), "결과 보상 2배");
        }
    }
}

TEST_F(Result, the_steps_stop_once_the_result_popup_is_closed) {
    battle();
    gains(10, 1, 1);
    base_falls();
    // Just past the second step at 1.5 s, so the next one, at 2.25 s, is still waiting when the
    // popup closes.
    seconds(1.6);
    ASSERT_TRUE(part_shown("2_ROUND"));
    node("POPUP_RESULT")->set_active(false);
    // This carries the clock to 7.6 s, past the home button's step at 6.75 s.
    seconds(6);
    // The popup is opened again so that the parts below count as hidden through their own state
    // and not through a closed parent.
    node("POPUP_RESULT")->set_active(true);
    EXPECT_FALSE(part_shown("3_LABEL_EQUIP"));
    EXPECT_FALSE(part_shown("3_HOME"));
    EXPECT_EQ(o()._TICKET, 1) << "no doubling once the popup is gone";
}

TEST_F(Result, the_level_row_shows_the_level_before_this_battle_and_max_at_the_top) {
    // The stored level is a 0-based index: 3 is shown as level 4, and 99 as level 100.
    set_key("USER_LEVEL", 3);
    set_key("USER_EXP", 17);
    battle();
    base_falls();
    seconds(3.1);
    const MNG_EXP& exp = *MNG_EXP::H();
    EXPECT_EQ(text("4_LEVEL/LABEL_LEVEL"), "4");
    EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_EXP"), "17 / " + std::to_string(exp._USER_MAX_EXP));
    EXPECT_FLOAT_EQ(node("POPUP_RESULT/4_LEVEL/EXP_BAR/EXP_FILL")->get<engine::Sprite>()->fill_amount,
                    17.0f / static_cast<float>(exp._USER_MAX_EXP));

    set_key("USER_LEVEL", 99);  // the top level index
    battle();
    base_falls();
    seconds(3.1);
    EXPECT_EQ(text("4_LEVEL/LABEL_LEVEL"), "100");
    EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_EXP"), "MAX");
}

TEST_F(Result, the_slot_row_shows_open_and_locked_slots_and_their_towers) {
    battle();
    // Slots 0 and 1 are open from the start, so this makes three open slots and leaves slot 3 as
    // the locked one.
    o().EQUIP[2] = true;
    tower().EQUIP_TOWER[1] = "2_WATERGUN";
    base_falls();
    seconds(2.3);
    auto slot = [&](int i) { return node("POPUP_RESULT/3_LABEL_EQUIP/2_SELL_" + std::to_string(i)); };
    EXPECT_EQ(slot(0)->get<engine::Sprite>()->sprite_name, "SELL_EQUIP");
    EXPECT_EQ(slot(2)->get<engine::Sprite>()->sprite_name, "SELL_EQUIP");
    EXPECT_EQ(slot(3)->get<engine::Sprite>()->sprite_name, "SELL_LOCK");
    EXPECT_EQ(slot(1)->child(0)->get<engine::Sprite>()->sprite_name, "2_WATERGUN");
    EXPECT_TRUE(slot(1)->child(0)->active_self());
    // An open slot without a tower keeps the sprite name NULL.
    EXPECT_EQ(slot(0)->child(0)->get<engine::Sprite>()->sprite_name, "NULL");
}

TEST_F(Result, relic_4_adds_its_share_of_the_experience_rounded_down_before_the_doubling) {
    struct Case {
        int relic_4, earned, shown, doubled;
    };
    // Each relic level adds a fifth of the earned experience. At level 2, 57 earns 22.8 more, cut
    // to 22, so 79 is shown and then 158. Doubling before the cut would give 159, so the order of
    // the two steps matters.
    const Case cases[] = {
        {2, 57, 79, 158},                // 57 + trunc(22.8)
        {0, 57, 57, 114}, {1, 4, 4, 8},  // trunc(0.8) is 0
        {3, 5, 8, 16},                   // 5 x 0.6 is 3, not 2.999..
        {5, 3, 6, 12},                   // level 5 doubles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("relic 4 at " + std::to_string(c.relic_4) + ", " + std::to_string(c.earned) + " earned");
        set_key(relic_level_key(4), c.relic_4);
        battle();
        gains(c.earned, 0, 0);
        base_falls();
        seconds(4.2);  // the bonus comes with the sixth step, at 3.75 s
        EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_GAIN"), "+" + std::to_string(c.shown));
        seconds(2.5);  // doubled with the ninth, at 6 s
        EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_GAIN"), "+" + std::to_string(c.doubled));
        // The field itself must hold the doubled value as well as the label, because the home
        // button pays from the field.
        EXPECT_EQ(o()._EXP, c.doubled);
    }
}

TEST_F(Result, all_rounds_cleared_count_a_clear_and_the_damage_on_the_puppet_against_the_record) {
    struct Case {
        int stored_record;
        bool beaten;
    };
    for (const Case& c : {Case{1000000, true}, Case{1234567, false}, Case{2000000, false}}) {
        SCOPED_TRACE("record " + std::to_string(c.stored_record));
        set_key("USER_DAMAGE", c.stored_record);
        set_key("CLEAR_SILVER", 2);
        cleared_battle(BALANCE::MODE_SILVER, 1234567);
        seconds(29.9);
        EXPECT_FALSE(o()._GAME_OVER) << "the towers still fire during the final countdown";
        seconds(0.2);
        EXPECT_TRUE(o()._GAME_OVER);
        EXPECT_EQ(store->get_int("CLEAR_SILVER"), 3);
        EXPECT_EQ(store->get_int("CLEAR_UNRANKED"), 0);
        seconds(4.6);  // the damage step
        EXPECT_EQ(text("2_ROUND/LABEL_ROUND"), "50");
        EXPECT_EQ(store->get_int("USER_DAMAGE"), c.beaten ? 1234567 : c.stored_record);
        EXPECT_EQ(badge(), c.beaten);
        seconds(0.75);
        EXPECT_EQ(badge(), c.beaten) << "the badge stays until the player leaves";
        seconds(1);  // a hundred steps of 12345, one a frame
        EXPECT_EQ(text("4_DAMAGE/LABEL_DAMAGE"), "+1,234,567");
    }
}

// The mode's best round: the round the base fell in, or 50 for a clear, kept only when it beats
// the best before; other modes' bests are left alone.
TEST_F(Result, the_best_round_of_the_mode_rises_only_when_a_battle_goes_further) {
    struct Case {
        int best_before, round_index;
        int best_after;
    };
    set_key("BEST_ROUND_GOLD", 44);
    cleared_battle(BALANCE::MODE_GOLD, 100);
    seconds(30.1);
    EXPECT_EQ(store->get_int("BEST_ROUND_GOLD"), 50);

    use_inert_monsters();
    for (const Case& c : {Case{0, 11, 12}, Case{20, 11, 20}, Case{12, 34, 35}}) {
        SCOPED_TRACE(std::to_string(c.best_before) + " then round index " + std::to_string(c.round_index));
        set_key("BEST_ROUND_IRON", c.best_before);
        set_key("BEST_ROUND_UNRANKED", 7);
        load(BALANCE::MODE_IRON);
        o()._ROUND = c.round_index;
        start();
        base_falls();
        EXPECT_EQ(store->get_int("BEST_ROUND_IRON"), c.best_after);
        EXPECT_EQ(store->get_int("BEST_ROUND_UNRANKED"), 7);
    }
}

TEST_F(Result, runs_once_when_the_base_falls_during_the_final_countdown) {
    cleared_battle(BALANCE::MODE_GOLD, 10);
    seconds(5);
    base_falls();
    // The clear is counted at once when the base falls, because all rounds were already behind it.
    EXPECT_EQ(store->get_int("CLEAR_GOLD"), 1);
    ASSERT_TRUE(run_until_home());
    // The countdown had about 25 s left when the base fell, so this wait takes it past its end,
    // where a second result could have started.
    seconds(30);  // the countdown reaches 0 as well
    EXPECT_EQ(store->get_int("CLEAR_GOLD"), 1);
    EXPECT_EQ(text("4_DAMAGE/LABEL_DAMAGE"), "+10");
}

TEST_F(Result, a_mode_outside_the_table_records_no_clear) {
    cleared_battle(123, 10);
    seconds(30.1);
    ASSERT_TRUE(o()._GAME_OVER);
    for (const char* key : clear_keys) EXPECT_EQ(store->get_int(key), 0) << key;
}

// [SECTION] count-ups

TEST_F(Result, a_count_up_steps_each_frame_and_always_ends_on_its_destination) {
    struct Case {
        int from, to, step;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {0, 25, 11, {"+0 G", "+11 G", "+22 G", "+25 G"}},
        {30, 25, 1, {"+25 G"}},  // already past: the destination at once
        {25, 25, 12345, {"+25 G"}},
        {0, 3, 0, {"+3 G"}},                                        // a step that would never arrive
        {0, 2147483647, 2147483647, {"+0 G", "+2,147,483,647 G"}},  // no wrap past the top
    };
    battle();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        engine::Label* l = e.scene_root().create_child("COUNT")->add<engine::Label>();
        game().start_routine(game().COUNT_NUMBER(l, 0.01f, "+", " G", c.from, c.to, c.step));
        std::vector<std::string> seen{l->text};
        for (int i = 0; i < 6; ++i) {
            frames(1);
            if (l->text != seen.back()) seen.push_back(l->text);
        }
        EXPECT_EQ(seen, c.frames);
        e.destroy_now(&l->node());
    }
}

// [SECTION] the home button

TEST_F(Result, home_pays_the_doubled_gains_once_and_goes_to_the_lobby) {
    set_key("USER_TICKET", 7);
    set_key("USER_DIAMOND", 9);
    battle();
    // Requirement rows of the test's own, so the figures below do not follow the shipped table.
    MNG_EXP::H()->_LEVEL[0]._MAX_EXP = 100;
    MNG_EXP::H()->_LEVEL[1]._MAX_EXP = 250;
    set_key("USER_EXP", 50);
    MNG_EXP::H()->REFRESH_EXP();
    gains(30, 60, 5);  // doubled: 60 experience (a level-up with 10 over), 120 tickets, 10 diamonds
    base_falls();
    ASSERT_TRUE(run_until_home());

    ASSERT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
    EXPECT_EQ(store->get_int("USER_TICKET"), 127);
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 19);
    EXPECT_EQ(store->get_int("USER_LEVEL"), 1);
    EXPECT_EQ(store->get_int("USER_EXP"), 10);
    EXPECT_EQ(o()._EXP + o()._TICKET + o()._DIAMOND, 0);
    EXPECT_EQ(text("4_LEVEL/LABEL_LEVEL"), "2");
    EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_EXP"), "10 / 250");
    EXPECT_EQ(text("4_TICKET/LABEL_TOTAL"), "127");
    EXPECT_EQ(text("4_DIAMOND/LABEL_TOTAL"), "19");

    EXPECT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));  // again, while the screen fades
    frames(6);
    EXPECT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
    EXPECT_EQ(store->get_int("USER_TICKET"), 127);
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 19);
    EXPECT_EQ(store->get_int("USER_EXP"), 10);
    // The ticket doubling (60 steps of a frame) was still counting: it stops at what was paid.
    EXPECT_EQ(text("4_TICKET/LABEL_GAIN"), "+0");
    EXPECT_EQ(text("4_LEVEL/EXP_BAR/LABEL_GAIN"), "+0");
    EXPECT_EQ(text("4_DIAMOND/LABEL_GAIN"), "+0");

    frames(60);
    EXPECT_EQ(e.scene_name(), scenes::kLobbyScene);
    EXPECT_EQ(store->get_int("USER_TICKET"), 127);
}

TEST_F(Result, gains_and_payments_at_the_top_of_their_ranges_stop_there_instead_of_wrapping) {
    set_key("USER_TICKET", 2147483647 - 3);
    set_key("USER_DIAMOND", 2147483000);
    battle();
    // The diamonds double to 2000, and 2147483000 + 2000 would pass 2147483647, so the stored
    // total stops at that limit.
    gains(0, ranges::kGainMax, 1000);  // the doubling alone fits; the sums with the profile do not
    base_falls();
    ASSERT_TRUE(run_until_home());
    EXPECT_EQ(o()._TICKET, 2 * ranges::kGainMax);
    ASSERT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
    EXPECT_EQ(store->get_int("USER_TICKET"), 2147483647);
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 2147483647);
}

TEST_F(Result, a_payment_the_profile_cannot_store_pays_nothing_says_so_and_still_reaches_the_lobby) {
    set_key("USER_TICKET", 7);
    battle();
    gains(0, 60, 5);
    base_falls();
    ASSERT_TRUE(run_until_home());
    tests::RefusingStore refusing(*store);  // a full disk
    platform::context().profile = &refusing;
    ASSERT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
    frames(60);
    platform::context().profile = store.get();
    EXPECT_EQ(e.scene_name(), scenes::kLobbyScene);
    EXPECT_EQ(store->get_int("USER_TICKET"), 7);
    EXPECT_EQ(label("LABEL_TICKET"), "7") << "the lobby shows what is kept";
    EXPECT_TRUE(shown("NOTICE_SAVE")) << "the notice stays over the next scene";
}

TEST_F(Result, the_payment_is_one_write_that_also_clears_what_is_owed) {
    battle();
    gains(40, 60, 5);
    base_falls();
    ASSERT_TRUE(run_until_home());
    tests::RecordingStore recording(*store);
    platform::context().profile = &recording;
    ASSERT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
    platform::context().profile = store.get();
    EXPECT_EQ(tests::not_one_batch(recording.log), "");
    EXPECT_EQ(store->get_int("_RESULT_UNPAID"), 0);
    EXPECT_EQ(store->get_int("USER_TICKET"), 120);
}

TEST_F(Result, gains_of_a_result_the_program_stopped_on_are_paid_once_at_the_next_start) {
    for (bool home_pressed : {false, true}) {
        SCOPED_TRACE(home_pressed ? "paid by the home button" : "stopped on the result");
        set_key("USER_TICKET", 7);
        set_key("USER_DIAMOND", 1);
        set_key("SAVED_GAME", SAVED::SAVED);  // a resumed battle
        battle();
        gains(0, 60, 5);
        tests::RecordingStore recording(*store);
        platform::context().profile = &recording;
        base_falls();  // the result opens: the snapshot is used up
        platform::context().profile = store.get();
        EXPECT_EQ(tests::not_one_batch(recording.log), "") << "the snapshot and what is owed in one write";
        EXPECT_EQ(store->get_int("SAVED_GAME"), SAVED::NULL_);
        frames(60);  // the program dies here, or the player goes home
        if (home_pressed) {
            ASSERT_TRUE(run_until_home());
            ASSERT_TRUE(tap("POPUP_RESULT/3_HOME/BUTTON_HOME"));
        }
        EXPECT_EQ(store->get_int("USER_TICKET"), home_pressed ? 127 : 7);
        // The next launch.
        data->start();  // MNG_DATA's start duties
        EXPECT_EQ(store->get_int("USER_TICKET"), 127) << "the doubled gains, once";
        EXPECT_EQ(store->get_int("USER_DIAMOND"), 11);
        data->start();
        EXPECT_EQ(store->get_int("USER_TICKET"), 127);
    }
}

TEST_F(Result, a_finished_battle_uses_up_its_snapshot_so_its_gains_are_paid_once) {
    for (bool cleared : {true, false}) {  // the cleared one first: battle() makes the monsters inert
        if (cleared)
            cleared_battle(BALANCE::MODE_UNRANKED, 1000);
        else
            battle(20);
        set_key("SAVED_GAME", SAVED::SAVED);  // the battle was resumed from a snapshot
        // The countdown lasts 30 s, so 31 s ends the battle without the base falling.
        if (cleared)
            seconds(31);
        else
            base_falls();
        ASSERT_TRUE(o()._GAME_OVER) << cleared;
        // The snapshot is gone at game over, before the home button is tapped. If it lasted
        // longer, the battle could be resumed and its gains paid again.
        EXPECT_EQ(store->get_int("SAVED_GAME"), SAVED::NULL_) << cleared;
    }
}
