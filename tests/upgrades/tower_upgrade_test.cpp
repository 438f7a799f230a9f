// The upgrades: the gold price ladders and their labels, refused purchases, the base upgrades,
// and the permanent upgrades paid with the profile's diamonds.
#include <gtest/gtest.h>

#include "engine/reflect.h"
#include "upgrades/upgrades_fixture.h"
#include "upgrades/upgrades_state.h"

using namespace rimguard;
using rimguard::testing::UpgradesTest;

namespace {

// One gold upgrade's button and label nodes, with the texts expected before each of its first four
// purchases. The names are spelled out because they can't be derived from each other: the button
// 3_LABEL_MAX_HP belongs to the labels NOTICE_HP_MAX and PRICE_HP_MAX.
struct Ladder {
    const char* button;
    const char* notice;
    const char* price;
    int prices[4];           // the price shown at levels 0..3
    const char* notices[4];  // the effect shown at levels 0..3
};

// Within a row the price grows by a fixed step: magic costs 10 + 3 x level, so 16 at level 2. Each
// notice reads current value, then next value, so its right side is the left side of the following
// one.
const Ladder kLadders[] = {
    {"3_LABEL_NORMAL",
     "NOTICE_NORMAL",
     "PRICE_NORMAL",
     {10, 11, 12, 13},
     {"0   →   3", "3   →   6", "6   →   9", "9   →   12"}},
    {"3_LABEL_MAGIC",
     "NOTICE_MAGIC",
     "PRICE_MAGIC",
     {10, 13, 16, 19},
     {"0   →   7", "7   →   14", "14   →   21", "21   →   28"}},
    {"3_LABEL_RARE",
     "NOTICE_RARE",
     "PRICE_RARE",
     {10, 15, 20, 25},
     {"0   →   10", "10   →   20", "20   →   30", "30   →   40"}},
    {"3_LABEL_UNIQUE",
     "NOTICE_UNIQUE",
     "PRICE_UNIQUE",
     {10, 18, 26, 34},
     {"0   →   14", "14   →   28", "28   →   42", "42   →   56"}},
    {"3_LABEL_EPIC",
     "NOTICE_EPIC",
     "PRICE_EPIC",
     {10, 20, 30, 40},
     {"0   →   22", "22   →   44", "44   →   66", "66   →   88"}},
    {"3_LABEL_MAX_HP",
     "NOTICE_HP_MAX",
     "PRICE_HP_MAX",
     {10, 15, 20, 25},
     {"100   →   105", "105   →   110", "110   →   115", "115   →   120"}},
    {"3_LABEL_REGEN_HP",
     "NOTICE_HP_REGEN",
     "PRICE_HP_REGEN",
     {20, 30, 40, 50},
     {"5   →   4.5", "4.5   →   4", "4   →   3.5", "3.5   →   3"}},
};

}  // namespace

TEST_F(UpgradesTest, each_gold_upgrade_climbs_its_price_ladder_and_pays_the_shown_price) {
    load_and_start();
    // All rows share one battle, so each later row also shows that the purchases before it left
    // its own level at 0.
    for (const Ladder& l : kLadders) {
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(upgrade_label(l.price), std::to_string(l.prices[level])) << l.button << " " << level;
            EXPECT_EQ(upgrade_label(l.notice), l.notices[level]) << l.button << " " << level;
            // Gold is reset before every purchase, so what remains reflects a single price: epic
            // at level 2 leaves 1000 - 30 = 970.
            gold(1000);
            buy(l.button);
            EXPECT_EQ(o()._MONEY, 1000 - l.prices[level]) << l.button << " " << level;
            // No frame is run after the purchase, so the money label has to be up to date when the
            // handler returns.
            EXPECT_EQ(label("LABEL_MONEY"), std::to_string(o()._MONEY));
        }
    }
    EXPECT_EQ(upgrade()._UPGRADE_NORMAL, 4);
    EXPECT_EQ(upgrade()._UPGRADE_HP_REGEN, 4);
}

TEST_F(UpgradesTest, three_normal_levels_add_nine_damage) {
    load_and_start();
    gold(100);
    // The three levels cost 10 + 11 + 12 = 33, well within the 100 gold; the next price is then
    // 13.
    buy_times("3_LABEL_NORMAL", 3);
    EXPECT_EQ(upgrade()._PRICE_NORMAL, 13);
    EXPECT_EQ(upgrade().GET_UPGRADE("NORMAL"), 9);
    EXPECT_EQ(upgrade_label("NOTICE_NORMAL"), "9   →   12");
    // The level is written directly, without a purchase, so GET_UPGRADE has to work from the
    // current level: 2 x 14 = 28.
    upgrade()._UPGRADE_UNIQUE = 2;
    EXPECT_EQ(upgrade().GET_UPGRADE("UNIQUE"), 28);
    // Only the exact upper-case upgrade name counts; a name that is not a gold upgrade yields 0
    // instead of failing.
    for (const char* other : {"", "normal", "NULL", "SHOP_NORMAL", "0_FIREBALL"})
        EXPECT_EQ(upgrade().GET_UPGRADE(other), 0) << other;
}

TEST_F(UpgradesTest, gold_equal_to_the_price_buys_and_one_less_changes_nothing) {
    load_and_start();
    gold(10);
    buy("3_LABEL_EPIC");
    EXPECT_EQ(upgrade()._UPGRADE_EPIC, 1);
    EXPECT_EQ(o()._MONEY, 0);

    // The log is counted after a frame both here and at the end, so the two counts are taken at
    // the same point of the cycle.
    frames(1);
    const size_t log_entries = o().PARENT_LOG->child_count();
    // One below 10, the lowest price on any ladder, so no row is affordable, including epic, which
    // is already at level 1.
    gold(9);
    for (const Ladder& l : kLadders) buy(l.button);
    buy("3_LABEL_EPIC");  // 20 now
    EXPECT_EQ(o()._MONEY, 9);
    // One sum covers the six upgrades other than epic, as levels do not go below 0.
    EXPECT_EQ(upgrade()._UPGRADE_NORMAL + upgrade()._UPGRADE_MAGIC + upgrade()._UPGRADE_RARE +
                  upgrade()._UPGRADE_UNIQUE + upgrade()._UPGRADE_HP_MAX + upgrade()._UPGRADE_HP_REGEN,
              0);
    EXPECT_EQ(upgrade()._UPGRADE_EPIC, 1);
    EXPECT_FLOAT_EQ(tower()._HP_MAX, 100);
    EXPECT_EQ(upgrade_label("PRICE_EPIC"), "20");
    EXPECT_EQ(upgrade_label("NOTICE_EPIC"), "22   →   44");
    frames(1);
    EXPECT_EQ(o().PARENT_LOG->child_count(), log_entries);  // refused without a message
}

TEST_F(UpgradesTest, a_button_of_another_name_only_redraws_the_labels) {
    load_and_start();
    gold(50);
    // The wrong text is planted so that a redraw can be seen; otherwise the label would already
    // hold the expected text and the check would prove nothing.
    node("MENU_UPGRADE/NOTICE_RARE")->get<engine::Label>()->text = "stale";
    upgrade().UPGRADE(*node("MENU_UPGRADE/HEADING"));
    EXPECT_EQ(o()._MONEY, 50);
    EXPECT_EQ(upgrade_label("NOTICE_RARE"), "0   →   10");
}

TEST_F(UpgradesTest, maximum_hit_points_raise_the_maximum_and_the_base_by_five) {
    // The relic level has to be in the profile before the battle loads, since the starting maximum
    // is worked out from it: 100 + 2 x 10.
    set_key("RELIC_LEVEL_3", 2);  // the battle starts with 120
    load_and_start();
    EXPECT_EQ(upgrade_label("NOTICE_HP_MAX"), "120   →   125");
    // Hit points and maximum before and after one purchase. Both rise by 5, but hit points end no
    // higher than the new maximum: 130 of 120 would become 135 and is cut to 125.
    struct Case {
        float hp, max, hp_after, max_after;
    } cases[] = {{60, 100, 65, 105}, {118, 120, 123, 125}, {130, 120, 125, 125}};
    for (const Case& c : cases) {
        // Both values are overwritten for each case, so the cases do not build on each other,
        // while the upgrade level keeps rising to 3.
        tower()._HP = c.hp;
        tower()._HP_MAX = c.max;
        gold(100);
        buy("3_LABEL_MAX_HP");
        EXPECT_FLOAT_EQ(tower()._HP, c.hp_after) << c.hp << "/" << c.max;
        EXPECT_FLOAT_EQ(tower()._HP_MAX, c.max_after) << c.hp << "/" << c.max;
    }
    EXPECT_EQ(label("LABEL_HP"), "125/125");
    // The notice is computed from the relic and the upgrade level, not from _HP_MAX, which the
    // last case left at 125.
    EXPECT_EQ(upgrade_label("NOTICE_HP_MAX"), "135   →   140");  // 20 + 3 x 5 + 100
}

TEST_F(UpgradesTest, regeneration_stops_at_level_eight_with_a_one_second_interval) {
    load_and_start();
    // Each level takes half a second off the 5 second interval, so level 8 gives 5 - 4 = 1.
    for (int level = 0; level <= 8; ++level)
        EXPECT_FLOAT_EQ(regen_interval_shown(level), 5.0f - 0.5f * static_cast<float>(level)) << level;
    const char* pairs[] = {"5   →   4.5", "4.5   →   4", "4   →   3.5", "3.5   →   3",
                           "3   →   2.5", "2.5   →   2", "2   →   1.5", "1.5   →   1"};
    for (const char* pair : pairs) {
        EXPECT_EQ(upgrade_label("NOTICE_HP_REGEN"), pair);
        gold(1000);
        buy("3_LABEL_REGEN_HP");
    }
    EXPECT_EQ(upgrade()._UPGRADE_HP_REGEN, 8);
    // At the last level there is no next value, so the notice drops the arrow and the price
    // becomes a dash.
    EXPECT_EQ(upgrade_label("NOTICE_HP_REGEN"), "1 (MAX)");
    EXPECT_EQ(upgrade_label("PRICE_HP_REGEN"), "-");
    // With plenty of gold in hand, the refusal can only come from the level cap.
    gold(1000);
    buy("3_LABEL_REGEN_HP");
    EXPECT_EQ(upgrade()._UPGRADE_HP_REGEN, 8);
    EXPECT_EQ(o()._MONEY, 1000);
}

TEST_F(UpgradesTest, the_relic_and_level_bonuses_show_on_the_labels_at_the_start) {
    set_key("RELIC_LEVEL_2", 1);  // two levels to each rarity
    load_and_start();
    // The two granted levels count like bought ones, for the effect (2 x 3 = 6) and for the price
    // (10 + 2 = 12; epic 10 + 2 x 10 = 30). Maximum hit points are not a rarity and stay at level
    // 0.
    EXPECT_EQ(upgrade_label("NOTICE_NORMAL"), "6   →   9");
    EXPECT_EQ(upgrade_label("PRICE_NORMAL"), "12");
    EXPECT_EQ(upgrade_label("PRICE_EPIC"), "30");
    EXPECT_EQ(upgrade_label("NOTICE_HP_MAX"), "100   →   105");
}

TEST_F(UpgradesTest, a_permanent_level_costs_twenty_five_diamonds_and_is_stored_at_once) {
    // Exactly the price of one level, so the purchase must succeed and leave 0.
    set_key("USER_DIAMOND", 25);
    set_key("SHOP_RARE", 3);
    load_and_start();
    EXPECT_EQ(shop_label("NOTICE_INFINITY_RARE"), "3%");
    EXPECT_EQ(shop_label("NOTICE_INFINITY_NORMAL"), "0%");
    buy_permanent("3_LABEL_RARE");
    // The profile is read straight after the press, with no frame or save between, so the handler
    // itself must have written both the balance and the level.
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 0);
    EXPECT_EQ(store->get_int("SHOP_RARE"), 4);
    EXPECT_EQ(shop_label("NOTICE_INFINITY_RARE"), "4%");
    EXPECT_EQ(label("LABEL_DIAMOND"), "0");

    // The label still shows 0 from the purchase before, so reading 24 later proves that a refused
    // press redraws it.
    set_key("USER_DIAMOND", 24);
    buy_permanent("3_LABEL_EPIC");
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 24);
    EXPECT_EQ(store->get_int("SHOP_EPIC"), 0);
    EXPECT_EQ(label("LABEL_DIAMOND"), "24");  // redrawn all the same

    set_key("USER_DIAMOND", 100);
    // The balance covers four levels, so it is the button's name that stops this press, not a lack
    // of diamonds.
    upgrade().UPGRADE_INFINITY(*node("MENU_UPGRADE/3_LABEL_MAX_HP"));  // not a permanent button
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 100);

    set_key("SHOP_MAGIC", 100000);  // the cap the profile keeps: not sold again
    buy_permanent("3_LABEL_MAGIC");
    EXPECT_EQ(store->get_int("USER_DIAMOND"), 100);
    EXPECT_EQ(store->get_int("SHOP_MAGIC"), 100000);

    // Loading again builds the battle from the stored profile. The permanent level returns as a
    // percentage and is kept apart from the gold level, which starts at 0.
    load_and_start();  // the next battle keeps it
    EXPECT_EQ(shop_label("NOTICE_INFINITY_RARE"), "4%");
    EXPECT_EQ(upgrade()._UPGRADE_RARE, 0);
}

TEST_F(UpgradesTest, the_rows_of_both_pages_take_taps_while_the_menu_is_open) {
    set_key("USER_DIAMOND", 30);
    load_and_start();
    // Enough for magic at 10 but not for regeneration at 20 afterwards, as 15 is left.
    gold(25);
    ASSERT_TRUE(tap("BUTTON_MENU"));
    ASSERT_TRUE(tap("2_ICON_UPGADE"));
    EXPECT_EQ(label("MENU_UPGRADE/HEADING/LABEL_COUNTER"), "25");
    ASSERT_TRUE(tap("MENU_UPGRADE/3_LABEL_MAGIC"));
    // The tap must still reach the row: a refused purchase is not a missed tap, so tap returns
    // true while the level stays 0.
    ASSERT_TRUE(tap("MENU_UPGRADE/3_LABEL_REGEN_HP"));  // 20: short after the first
    EXPECT_EQ(upgrade()._UPGRADE_MAGIC, 1);
    EXPECT_EQ(upgrade()._UPGRADE_HP_REGEN, 0);
    // The page's counter is read after a frame has run, here and again for the diamonds on the
    // shop page (30 - 25 = 5).
    frames(1);
    EXPECT_EQ(label("MENU_UPGRADE/HEADING/LABEL_COUNTER"), "15");

    ASSERT_TRUE(tap("2_ICON_SHOP"));
    EXPECT_EQ(label("MENU_SHOP/HEADING/LABEL_COUNTER"), "30");
    ASSERT_TRUE(tap("MENU_SHOP/3_LABEL_UNIQUE"));
    EXPECT_EQ(store->get_int("SHOP_UNIQUE"), 1);
    frames(1);
    EXPECT_EQ(label("MENU_SHOP/HEADING/LABEL_COUNTER"), "5");
}

// Each upgrade's named fields and labels are its entry of the upgrades in order, and the runner
// reaches its level and price by those names.
TEST_F(UpgradesTest, the_named_fields_are_the_upgrades_in_their_order) {
    load_and_start();
    TOWER_UPGRADE& u = upgrade();
    // Pointers to the named members, so the test can compare addresses and not just values that
    // happen to be equal.
    struct Names {
        int32_t* level;
        int32_t* price;
        engine::Ref<engine::Label>* notice;
        engine::Ref<engine::Label>* price_label;
    };
    // Rows must follow the index order of u.gold, and there must be one for each of the
    // kGoldUpgradeCount entries, because the loop below indexes both with i.
    const Names names[] = {
        {&u._UPGRADE_NORMAL, &u._PRICE_NORMAL, &u.NOTICE_NORMAL, &u.PRICE_NORMAL},
        {&u._UPGRADE_MAGIC, &u._PRICE_MAGIC, &u.NOTICE_MAGIC, &u.PRICE_MAGIC},
        {&u._UPGRADE_RARE, &u._PRICE_RARE, &u.NOTICE_RARE, &u.PRICE_RARE},
        {&u._UPGRADE_UNIQUE, &u._PRICE_UNIQUE, &u.NOTICE_UNIQUE, &u.PRICE_UNIQUE},
        {&u._UPGRADE_EPIC, &u._PRICE_EPIC, &u.NOTICE_EPIC, &u.PRICE_EPIC},
        {&u._UPGRADE_HP_MAX, &u._PRICE_HP_MAX, &u.NOTICE_HP_MAX, &u.PRICE_HP_MAX},
        {&u._UPGRADE_HP_REGEN, &u._PRICE_HP_REGEN, &u.NOTICE_HP_REGEN, &u.PRICE_HP_REGEN},
    };
    const engine::Ref<engine::Label>* infinity[] = {&u.NOTICE_INFINITY_NORMAL, &u.NOTICE_INFINITY_MAGIC,
                                                    &u.NOTICE_INFINITY_RARE, &u.NOTICE_INFINITY_UNIQUE,
                                                    &u.NOTICE_INFINITY_EPIC};
    engine::StateRegistry reg;
    register_upgrades_state(reg);
    std::string out, err;
    for (int32_t i = 0; i < kGoldUpgradeCount; ++i) {
        const std::string name(gold_upgrade_name(i));
        SCOPED_TRACE(name);
        // Equal addresses mean that the name and the array entry are the same storage, so a write
        // through one is seen through the other.
        EXPECT_EQ(names[i].level, &u.gold[i].level);
        EXPECT_EQ(names[i].price, &u.gold[i].price);
        EXPECT_EQ(names[i].notice, &u.gold[i].notice);
        EXPECT_EQ(names[i].price_label, &u.gold[i].price_label);
        ASSERT_TRUE(u.gold[i].notice);
        EXPECT_EQ(upgrade_label("NOTICE_" + name), u.gold[i].notice->text);
        // Every upgrade gets a different level, 1 for the first up to 7 for the last, so a name
        // bound to the wrong entry would show up.
        ASSERT_TRUE(reg.set("TOWER_UPGRADE._UPGRADE_" + name, std::to_string(i + 1), err)) << err;
        EXPECT_EQ(*names[i].level, i + 1);
        ASSERT_TRUE(reg.get("TOWER_UPGRADE._PRICE_" + name, out, err)) << err;
        EXPECT_EQ(out, std::to_string(*names[i].price));
    }
    // The permanent notices follow the rarity order, normal to epic, and are indexed by the
    // rarity's own number.
    for (int32_t r = 0; r < rarity_count; ++r) EXPECT_EQ(infinity[r], &u.infinity_notices[r]) << r;
    EXPECT_EQ(shop_label("NOTICE_INFINITY_EPIC"), u.infinity_notices[RATE::EPIC]->text);
}
