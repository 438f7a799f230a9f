// The perks, the gift box and the battle log: relic 2 and the level bonuses at the moments the
// round loop calls them (battle start, round start, round clear) from their levels on; the gift
// box paid once or gone after 10 seconds, and the game paused while its popup is open; the log
// keeping four entries in their places.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "battle/battle_fixture.h"
#include "battle/mng_bonus.h"
#include "core/tower_id.h"
#include "upgrades/tower_upgrade.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

struct Perks : BattleTest {
    Perks() { use_inert_monsters(); }
    // A battle for a player of level index `level`, whose first round is `round` (0-based).
    void battle(int level, int round = 0) {
        set_key("USER_LEVEL", level);
        load();
        set_every_round(2, 3, 0.5f, 10);
        o()._ROUND = round;
        start();
    }
    int count_of(int rarity) {
        const auto& c = o().tower_counts(rarity);
        return std::accumulate(c.begin(), c.end(), 0);
    }
    std::string notice_text(const std::string& notice) {
        engine::Node* n = node(notice);
        engine::Label* l = n && n->child(3) ? n->child(3)->get<engine::Label>() : nullptr;
        return l ? l->text : "<none>";
    }
};

}  // namespace

// [SECTION] relic 2 and the battle-start bonuses

TEST_F(Perks, the_battle_start_pays_the_bonuses_of_the_players_level) {
    struct Case {
        int level, relic_2;
        int open_slots, slot_price, gold, upgrade;
    };
    const Case cases[] = {
        {8, 0, 2, 10, 0, 0},     // below every threshold
        {9, 0, 4, 30, 0, 0},     // level 10: slots 2 and 3, the next costs 30
        {19, 0, 4, 30, 50, 0},   // level 20: 50 gold
        {39, 0, 4, 30, 50, 3},   // level 40: three rarity-upgrade levels
        {89, 0, 4, 30, 50, 10},  // level 90: seven more
        {0, 3, 2, 10, 0, 6},     // relic 2 at level 3: two upgrade levels a relic level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + ", relic 2 at " + std::to_string(c.relic_2));
        set_key("RELIC_LEVEL_2", c.relic_2);
        battle(c.level);
        int open = 0;
        for (bool slot : o().EQUIP) open += slot;
        EXPECT_EQ(open, c.open_slots);
        EXPECT_TRUE(o().EQUIP[c.open_slots - 1] && !o().EQUIP[c.open_slots]) << "slots open in index order";
        EXPECT_EQ(o()._PRICE_EQUIP, c.slot_price);
        EXPECT_EQ(o()._MONEY, 20 + c.gold);  // 20 at the start of every battle
        const TOWER_UPGRADE& up = *TOWER_UPGRADE::H();
        for (int level :
             {up._UPGRADE_NORMAL, up._UPGRADE_MAGIC, up._UPGRADE_RARE, up._UPGRADE_UNIQUE, up._UPGRADE_EPIC})
            EXPECT_EQ(level, c.upgrade);
    }
}

// [SECTION] round clear

TEST_F(Perks, a_cleared_round_pays_the_gold_bonuses_that_stack_with_the_level) {
    struct Case {
        int level, gold;
    };
    for (const Case& c : {Case{28, 0}, Case{29, 2}, Case{49, 5}, Case{69, 10}, Case{99, 10}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        battle(c.level);
        ASSERT_TRUE(run_until_round_started());
        const int before = o()._MONEY;
        kill_all();
        EXPECT_EQ(o()._MONEY - before, c.gold);
        EXPECT_EQ(label("LABEL_MONEY"), std::to_string(o()._MONEY));
    }
}

TEST_F(Perks, the_gold_notices_of_a_clear_come_one_after_another_in_level_order) {
    battle(69);
    ASSERT_TRUE(run_until_round_started());
    kill_all();
    frames(1);
    EXPECT_EQ(notice_text("POPUP_NOTICE_GOLD"), "[FFC60B]2 골드 [-]획득!");
    seconds(1.05);
    EXPECT_EQ(notice_text("POPUP_NOTICE_GOLD"), "[FFC60B]3 골드 [-]획득!");
    seconds(1.05);
    EXPECT_EQ(notice_text("POPUP_NOTICE_GOLD"), "[FFC60B]5 골드 [-]획득!");
    EXPECT_TRUE(shown("POPUP_NOTICE_GOLD"));
}

TEST_F(Perks, level_100_puts_ten_diamonds_into_the_profile_when_round_49_is_cleared) {
    for (int level : {98, 99}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        set_key("USER_DIAMOND", 5);
        battle(level, 47);  // the round numbered 48 first: its clear pays nothing
        ASSERT_TRUE(run_until_round_started());
        kill_all();
        EXPECT_EQ(store->get_int("USER_DIAMOND"), 5);
        ASSERT_TRUE(run_until_round_started());
        kill_all();  // round 49 cleared
        EXPECT_EQ(store->get_int("USER_DIAMOND"), level == 99 ? 15 : 5);
        EXPECT_EQ(o()._DIAMOND, 0) << "not a gain of the battle: the result does not show it";
        EXPECT_EQ(label("LABEL_DIAMOND"), std::to_string(store->get_int("USER_DIAMOND")));
    }
}

// [SECTION] round start

TEST_F(Perks, a_free_tower_comes_at_the_start_of_its_rounds_with_a_notice) {
    struct Case {
        int level, first_round, rarity, extra;
    };
    const Case cases[] = {
        {59, 19, RATE::RARE, 1},    // level 60: the round numbered 20
        {59, 39, RATE::RARE, 1},    // and 40
        {59, 20, RATE::RARE, 0},    // not 21
        {58, 19, RATE::RARE, 0},    // not below level 60
        {79, 29, RATE::UNIQUE, 1},  // level 80: the round numbered 30
        {79, 19, RATE::UNIQUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + ", round " +
                     std::to_string(c.first_round + 1));
        battle(c.level, c.first_round);
        ASSERT_TRUE(run_until_round_started());
        EXPECT_EQ(count_of(c.rarity), c.extra);
        if (c.extra == 0) continue;
        frames(1);
        ASSERT_TRUE(shown("POPUP_NOTICE_TOWER"));
        const std::string id(tower_id(c.rarity, o()._RANDOM));
        EXPECT_EQ(o().tower_counts(c.rarity)[o()._RANDOM], 1);
        EXPECT_EQ(node("POPUP_NOTICE_TOWER")->child(1)->get<engine::Sprite>()->sprite_name, id);
        kill_all();
        ASSERT_TRUE(run_until_round_started());
        EXPECT_EQ(count_of(c.rarity), 1) << "the next round brings none";
    }
}

// [SECTION] the gift box

struct GiftBox : Perks {
    GiftBox() {
        battle(0, 5);
        EXPECT_TRUE(run_until_round_started());
        kill_all();  // round 6 cleared: a gift box
    }
    engine::Node* box() { return o().PARENT_BONUS->find("GIFTBOX"); }
};

TEST_F(GiftBox, an_untouched_box_is_gone_after_ten_seconds_and_pays_nothing) {
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(o().MONSTER.get(), box());
    seconds(9.9);
    EXPECT_NE(box(), nullptr);
    seconds(0.2);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(o()._DIAMOND, 0);
}

TEST_F(GiftBox, tapping_pauses_the_game_and_the_close_button_pays_the_tripled_draw_once) {
    seconds(5);
    ASSERT_TRUE(tap("GIFTBOX"));
    EXPECT_EQ(e.time_scale(), 0.0f);
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PAUSE);
    ASSERT_TRUE(shown("POPUP_REWARD"));
    const int draw = o()._RANDOM;
    EXPECT_GE(draw, 5);  // the draw is one of 5 .. 12
    EXPECT_LT(draw, 13);
    EXPECT_EQ(MNG_BONUS::H()->_BONUS_DIAMOND, 3 * draw);
    EXPECT_EQ(label("POPUP_REWARD/LABEL_AMOUNT"), "x " + std::to_string(3 * draw));
    EXPECT_EQ(node("POPUP_REWARD")->child(3), node("POPUP_REWARD/LABEL_AMOUNT"))
        << "the amount is the fourth child";

    frames(60 * 20);  // paused: the box cannot expire
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(tap("GIFTBOX")) << "the open popup keeps the box from a second tap";

    const int diamonds = o()._DIAMOND;
    ASSERT_TRUE(tap("POPUP_REWARD/3_CLOSE"));
    EXPECT_EQ(o()._DIAMOND, diamonds + 3 * draw);
    EXPECT_EQ(e.time_scale(), 1.0f);
    EXPECT_EQ(o()._GAME_PLAY, PAUSE::PLAY);
    EXPECT_FALSE(shown("POPUP_REWARD"));
    EXPECT_EQ(label("LABEL_GOT_DIAMOND"), "+" + std::to_string(o()._DIAMOND));
    frames(1);
    EXPECT_EQ(box(), nullptr);

    game().GET_VIDEO_REWARD(*node("POPUP_REWARD/3_CLOSE"));  // once more, with the popup closed
    EXPECT_EQ(o()._DIAMOND, diamonds + 3 * draw);
}

TEST_F(GiftBox, the_close_button_of_a_popup_that_is_not_open_does_not_undo_a_pause) {
    game().SET_PAUSE();
    ASSERT_EQ(e.time_scale(), 0.0f);
    game().GET_VIDEO_REWARD(*node("POPUP_REWARD/3_CLOSE"));
    EXPECT_EQ(e.time_scale(), 0.0f);
    EXPECT_NE(box(), nullptr);
}

TEST_F(Perks, gift_box_draws_span_five_to_twelve_and_pay_fifteen_to_thirty_six) {
    battle(0);
    int lowest = 100, highest = 0;
    for (int i = 0; i < 400; ++i) {
        MNG_BONUS::H()->OPEN_REWARD_POPUP();
        const int offered = MNG_BONUS::H()->_BONUS_DIAMOND;
        lowest = std::min(lowest, offered), highest = std::max(highest, offered);
        game().GET_VIDEO_REWARD(*node("POPUP_REWARD/3_CLOSE"));
    }
    EXPECT_EQ(lowest, 15);
    EXPECT_EQ(highest, 36);
    EXPECT_EQ(e.time_scale(), 1.0f);
}

// [SECTION] the battle log

TEST_F(Perks, five_log_entries_leave_the_newest_four_stacked_upwards_from_their_place) {
    battle(0);
    for (const char* kind : {"FAIL_GOLD", "CREATE_TOWER", "HEAL_TOWER", "COMPLETE_MISSION", "HEAL_FAIL"})
        game().CREATE_LOG(kind);
    frames(1);
    engine::Node& log = *o().PARENT_LOG;
    ASSERT_EQ(log.child_count(), static_cast<size_t>(LOG::LOG_MAX));
    const char* kept[] = {"CREATE_TOWER", "HEAL_TOWER", "COMPLETE_MISSION", "HEAL_FAIL"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(kept[i]);
        const engine::Node& entry = *log.child(i);
        EXPECT_EQ(entry.name(), kept[i]);
        EXPECT_FLOAT_EQ(entry.local_position.y, -225.0f + 50.0f * static_cast<float>(3 - i));
        EXPECT_FLOAT_EQ(entry.local_position.x, i == 3 ? 195.0f : 275.0f) << "HEAL_FAIL sits 80 to the left";
    }
    EXPECT_EQ(o().LOG.get(), log.child(3));
    game().CREATE_LOG("NOT_A_LOG");  // moves the stack up, adds nothing
    frames(1);
    ASSERT_EQ(log.child_count(), 3u);
    EXPECT_FLOAT_EQ(log.child(2)->local_position.y, -175.0f);
    seconds(3);
    EXPECT_EQ(log.child_count(), 0u) << "each entry lives three seconds";
}
