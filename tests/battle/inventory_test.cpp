// The inventory and the equip slots: the gold draw, the slot price ladder, equipping into the
// lowest free slot, the select popup, releasing and changing a slot's tower (a pending change
// returns its tower exactly once), the count labels, and the tower page's wiring and taps.
#include <gtest/gtest.h>

#include "battle/inventory_fixture.h"
#include "engine/ui/button.h"

using namespace rimguard;
using rimguard::testing::InventoryTest;

// The two halves sit on either side of the price: 9 gold is one short, so the gold and all counts
// stay and one FAIL_GOLD entry is logged, while exactly 10 is enough and leaves 0.
TEST_F(InventoryTest, the_draw_needs_ten_gold_and_adds_one_normal_tower) {
    game().SET_MONEY(9);
    game().CREATE_TOWER();
    EXPECT_EQ(o()._MONEY, 9);
    int normals = 0;
    for (int c : o().NORMAL_TOWER) normals += c;
    EXPECT_EQ(normals, 0);
    EXPECT_EQ(log_entries("FAIL_GOLD"), 1);

    game().SET_MONEY(10);
    game().CREATE_TOWER();
    EXPECT_EQ(o()._MONEY, 0);
    EXPECT_EQ(label("LABEL_MONEY"), "0");
    // _RANDOM keeps the index of the tower just drawn and indexes the arrays below, so these two
    // checks are fatal: a value outside 0 to 5 must end the test before it is used.
    ASSERT_GE(o()._RANDOM, 0);
    ASSERT_LT(o()._RANDOM, 6);
    EXPECT_EQ(o().NORMAL_TOWER[o()._RANDOM], 1);
    EXPECT_EQ(o().NORMAL_LABEL[o()._RANDOM]->text, "1");
    EXPECT_EQ(log_entries("CREATE_TOWER"), 1);
}

TEST_F(InventoryTest, the_draw_reaches_every_normal_tower) {
    // 3000 gold pays for exactly 300 draws, so none of them is refused for want of gold.
    game().SET_MONEY(10 * 300);
    for (int i = 0; i < 300; ++i) game().CREATE_TOWER();
    // An even draw gives about 50 of each tower. The bound of 20 lies far below that, so chance
    // alone will hardly fail the test, while a tower that is never or rarely drawn does.
    for (int i = 0; i < 6; ++i) EXPECT_GT(o().NORMAL_TOWER[i], 20) << i;
    for (int c : o().MAGIC_TOWER) EXPECT_EQ(c, 0);
}

TEST_F(InventoryTest, slots_cost_ten_more_each_and_open_in_index_order) {
    // BUY_EQUIP is called directly here, not through a tap on a locked slot, so the popup is
    // opened by hand. Each purchase closes it, which is why the loop opens it again for the next
    // round.
    popup().POPUP_EQUIP->set_active(true);
    game().SET_MONEY(1000);
    int paid = 0;
    // Indexed by slot. Slots 0 and 1 are open from the start and cost nothing; from slot 2 on the
    // price is 10 * (slot - 1), so slot 5 costs 40.
    const int price_of_slot[10] = {0, 0, 10, 20, 30, 40, 50, 60, 70, 80};
    for (int slot = 2; slot < 10; ++slot) {
        const int before = o()._MONEY;
        game().BUY_EQUIP();
        // 10, 20, ... 80; opening the eighth slot (index 7) completes mission 2, worth 50.
        const int mission = slot == 7 ? 50 : 0;
        // The mission reward arrives inside the same call and hides part of the price. For slot 7
        // the gold falls by only 10, and adding the 50 back gives the 60 that was paid.
        EXPECT_EQ(before - o()._MONEY + mission, price_of_slot[slot]) << slot;
        paid += before - o()._MONEY + mission;
        // The whole row is checked after each purchase, so one that skips a slot, opens two or
        // locks an earlier one fails here.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(o().EQUIP[i], i <= slot) << slot << " " << i;
        EXPECT_EQ(o().SPRITE_EQUIP[slot]->sprite_name, "SELL_EQUIP");
        EXPECT_EQ(o().SPRITE_EQUIP[slot]->node().get<engine::Button>()->normal_sprite(), "SELL_EQUIP");
        EXPECT_FALSE(shown("POPUP_EQUIP"));
        popup().POPUP_EQUIP->set_active(true);
    }
    EXPECT_EQ(paid, 360);
    // Every slot open: nothing is paid and the popup still closes.
    game().BUY_EQUIP();
    // 1000 less 360 for the eight slots plus the 50 of the mission is 690, the same as before the
    // extra call.
    EXPECT_EQ(o()._MONEY, 1000 - 360 + 50);
    // The price rose once more after the last slot was bought for 80, and the call with nothing
    // left to open does not raise it again.
    EXPECT_EQ(o()._PRICE_EQUIP, 90);
    EXPECT_FALSE(shown("POPUP_EQUIP"));
}

TEST_F(InventoryTest, short_gold_shows_the_warning_and_changes_nothing) {
    popup().POPUP_EQUIP->set_active(true);
    game().SET_MONEY(9);
    game().BUY_EQUIP();
    EXPECT_EQ(o()._MONEY, 9);
    EXPECT_EQ(o()._PRICE_EQUIP, 10);
    EXPECT_FALSE(o().EQUIP[2]);
    EXPECT_EQ(o().SPRITE_EQUIP[2]->sprite_name, "SELL_LOCK");
    EXPECT_TRUE(shown("POPUP_EQUIP"));
    EXPECT_TRUE(shown("POPUP_EQUIP/6_WARNING"));
    game().SET_MONEY(10);
    game().BUY_EQUIP();
    EXPECT_TRUE(o().EQUIP[2]);
    // The warning's own flag is read because its popup is closed by now; the flag shows that the
    // purchase itself put the warning out, so it will not be there at the next opening.
    EXPECT_FALSE(node("POPUP_EQUIP/6_WARNING")->active_self());
}

TEST_F(InventoryTest, the_equip_button_fills_the_lowest_free_open_slot) {
    // Slots 0 and 1 are already open. With 0 and 2 filled below, slot 1 is the lowest free one and
    // slot 3 the next.
    o().EQUIP[2] = o().EQUIP[3] = true;
    place(0, "0_BULLET");
    place(2, "0_DART");
    count("1_CROW") = 2;
    pick("1_CROW");
    ASSERT_TRUE(popup().IS_POPUP_TOWER());
    EXPECT_EQ(menu().STATE_RATE, RATE::MAGIC);
    EXPECT_EQ(menu().STATE_TOWER, 1);
    game().EQUIP_TOWER_BUTTON();
    EXPECT_EQ(tower().EQUIP_TOWER[1], "1_CROW");
    EXPECT_EQ(slot_shows(1), "1_CROW");
    // The equip button chooses the slot itself and leaves its index here.
    EXPECT_EQ(menu().STATE_EQUIP, 1);
    EXPECT_EQ(count("1_CROW"), 1);
    EXPECT_EQ(o().MAGIC_LABEL[1]->text, "1");
    EXPECT_FALSE(popup().IS_POPUP_TOWER());
    // The next one goes past the full slot 2 into slot 3.
    pick("1_CROW");
    game().EQUIP_TOWER_BUTTON();
    EXPECT_EQ(tower().EQUIP_TOWER[3], "1_CROW");
    EXPECT_EQ(count("1_CROW"), 0);
}

TEST_F(InventoryTest, with_every_open_slot_full_the_equip_button_only_closes_the_popup) {
    place(0, "0_BULLET");
    place(1, "0_DART");
    count("0_KNIFE") = 1;
    pick("0_KNIFE");
    game().EQUIP_TOWER_BUTTON();
    EXPECT_EQ(count("0_KNIFE"), 1);
    EXPECT_EQ(tower().EQUIP_TOWER[2], "NULL");  // locked slots are never filled
    EXPECT_EQ(slot_shows(2), "NULL");
    EXPECT_FALSE(popup().IS_POPUP_TOWER());
}

TEST_F(InventoryTest, a_cell_with_none_left_equips_nothing) {
    // From the tower popup...
    pick("0_SPEAR");
    game().EQUIP_TOWER_BUTTON();
    EXPECT_EQ(tower().EQUIP_TOWER[0], "NULL");
    EXPECT_EQ(count("0_SPEAR"), 0);
    // ...and from the select popup of an empty slot.
    menu().STATE_EQUIP = 1;
    // While the select popup is open a pick equips straight into the slot in STATE_EQUIP, without
    // the equip button, so that index is set first.
    popup().OPEN_POPUP_SELECT();
    pick("0_SPEAR");
    EXPECT_EQ(tower().EQUIP_TOWER[1], "NULL");
    EXPECT_EQ(slot_shows(1), "NULL");
    EXPECT_EQ(count("0_SPEAR"), 0);
    EXPECT_FALSE(popup().IS_POPUP_SELECT());
}

TEST_F(InventoryTest, the_select_popup_fills_its_slot_and_clears_the_highlight) {
    count("2_WATERGUN") = 1;
    // Lit by hand, so that the check after the pick can tell a highlight that was put out from one
    // that was never on.
    o().RARE_NEON[3]->set_active(true);
    menu().STATE_EQUIP = 1;
    popup().OPEN_POPUP_SELECT();
    pick("2_WATERGUN");
    EXPECT_EQ(tower().EQUIP_TOWER[1], "2_WATERGUN");
    EXPECT_EQ(slot_shows(1), "2_WATERGUN");
    EXPECT_EQ(count("2_WATERGUN"), 0);
    EXPECT_FALSE(lit("2_WATERGUN"));
    EXPECT_FALSE(popup().IS_POPUP_SELECT());
    EXPECT_FALSE(popup().IS_POPUP_TOWER());  // the pick opens no tower popup
}

TEST_F(InventoryTest, a_change_puts_the_old_tower_back_and_the_pick_in_its_place) {
    place(1, "0_BOMB");
    count("1_CROW") = 1;
    menu().STATE_EQUIP = 1;
    game().CHANGE_TOWER();
    // The flag marks the change as pending until the next pick settles it, which is why it must be
    // false again at the end.
    EXPECT_TRUE(menu().STATE_RELEASE);
    EXPECT_TRUE(popup().IS_POPUP_SELECT());
    pick("1_CROW");
    EXPECT_EQ(count("0_BOMB"), 1);
    EXPECT_EQ(count("1_CROW"), 0);
    EXPECT_EQ(tower().EQUIP_TOWER[1], "1_CROW");
    EXPECT_EQ(slot_shows(1), "1_CROW");
    EXPECT_FALSE(menu().STATE_RELEASE);
}

TEST_F(InventoryTest, a_pending_change_returns_its_tower_exactly_once) {
    place(0, "3_GATLING");
    menu().STATE_EQUIP = 0;
    game().CHANGE_TOWER();
    popup().CLOSE_POPUP(*popup().POPUP_SELECT);  // closed without a pick
    // None of this tower is owned; the tap only has to settle the pending change, which returns
    // the gatling and empties slot 0.
    pick("0_FIREBALL");                          // any cell: opens its tower popup
    EXPECT_EQ(count("3_GATLING"), 1);
    EXPECT_EQ(tower().EQUIP_TOWER[0], "NULL");
    EXPECT_EQ(slot_shows(0), "NULL");
    // The fireball goes into the emptied slot; later taps leave it there.
    count("0_FIREBALL") = 1;
    game().EQUIP_TOWER_BUTTON();
    ASSERT_EQ(tower().EQUIP_TOWER[0], "0_FIREBALL");
    // STATE_EQUIP still points at slot 0, so a change left pending would take the fireball out
    // here and raise its count to 1.
    pick("3_GATLING");
    popup().CLOSE_POPUP(*popup().POPUP_TOWER);
    EXPECT_EQ(tower().EQUIP_TOWER[0], "0_FIREBALL");
    EXPECT_EQ(slot_shows(0), "0_FIREBALL");
    EXPECT_EQ(count("0_FIREBALL"), 0);
    EXPECT_EQ(count("3_GATLING"), 1);
}

TEST_F(InventoryTest, the_refresh_shows_every_count_and_checks_the_tower_missions) {
    // The counts are written straight into the arrays, so the labels show them only after
    // SET_TOWER. The fixture starts at 0 gold, so the 30 below is the mission reward alone.
    for (int i = 0; i < 6; ++i) o().NORMAL_TOWER[i] = 1;
    o().EPIC_TOWER[5] = 12;
    game().SET_TOWER();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(o().NORMAL_LABEL[i]->text, "1");
    EXPECT_EQ(o().EPIC_LABEL[5]->text, "12");
    EXPECT_EQ(o()._MONEY, 30) << "one of every NORMAL tower completes mission 1";
    game().SET_TOWER();
    EXPECT_EQ(o()._MONEY, 30) << "once";
}

TEST_F(InventoryTest, releasing_a_slot_returns_its_tower_and_stops_it_firing) {
    place(1, "3_GATLING");
    popup().POPUP_CHANGE->set_active(true);
    menu().STATE_EQUIP = 1;
    game().RELEASE_TOWER();
    EXPECT_EQ(count("3_GATLING"), 1);
    EXPECT_EQ(o().UNIQUE_LABEL[4]->text, "1");
    EXPECT_EQ(tower().EQUIP_TOWER[1], "NULL");
    EXPECT_EQ(slot_shows(1), "NULL");
    EXPECT_FALSE(shown("POPUP_CHANGE"));
    // Releasing the empty slot again returns nothing.
    game().RELEASE_TOWER();
    EXPECT_EQ(count("3_GATLING"), 1);
}

TEST_F(InventoryTest, taps_outside_the_known_rows_change_nothing_but_the_refresh) {
    // The name fits a tower cell, but the node has no parent row to give a rarity, so no tower can
    // be told from it.
    engine::Node stray("2_SELL_4");
    count("0_BOMB") = 1;
    menu().STATE_EQUIP = 0;
    popup().OPEN_POPUP_SELECT();
    game().EQUIP_TOWER(stray);
    EXPECT_EQ(tower().EQUIP_TOWER[0], "NULL");
    EXPECT_EQ(count("0_BOMB"), 1);
    EXPECT_FALSE(popup().IS_POPUP_SELECT());
    const int rate = menu().STATE_RATE;
    game().EQUIP_TOWER(stray);  // the tower popup opens, the rarity stays
    EXPECT_EQ(menu().STATE_RATE, rate);
}

TEST_F(InventoryTest, the_page_wires_every_widget_the_rules_use) {
    for (int i = 0; i < 10; ++i) {
        engine::Node* slot = node(slot_path(i));
        ASSERT_TRUE(slot) << i;
        // Pointers are compared, not names, so a widget of the same name elsewhere in the scene
        // does not pass.
        EXPECT_EQ(o().SPRITE_EQUIP[i].get(), slot->get<engine::Sprite>());
        EXPECT_EQ(slot->child(0)->name(), "3_SPRITE");
        EXPECT_EQ(o().SPRITE_EQUIP[i]->sprite_name, i < 2 ? "SELL_EQUIP" : "SELL_LOCK");
    }
    // Five rarities of six towers make 30 cells, each checked for its label, picture and
    // highlight. The children are read by position, so their order in the cell matters too.
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 6; ++i) {
            const std::string_view id = tower_id(r, i);
            engine::Node& c = cell(id);
            EXPECT_EQ(o().tower_labels(r)[i]->node().parent()->parent(), &c)
                << id << ": on its chip in the cell";
            EXPECT_EQ(c.child(0)->name(), "3_TOWER_" + std::to_string(i));
            EXPECT_EQ(c.child(0)->get<engine::Sprite>()->sprite_name, id);
            EXPECT_EQ(o().tower_neons(r)[i]->parent(), &c);
            EXPECT_FALSE(lit(id));
            EXPECT_EQ(o().tower_labels(r)[i]->text, "0");
        }
    for (int k = 0; k < 4; ++k) {
        engine::Node* box = node("3_BOX_" + std::to_string(k));
        ASSERT_TRUE(box);
        EXPECT_EQ(o().SPRITE_ROLL[k]->node().parent(), box);
        EXPECT_EQ(box->child(0), &o().SPRITE_ROLL[k]->node());
        EXPECT_EQ(o().LABEL_ROLL[k]->node().parent(), box);
        EXPECT_EQ(box->child(3)->active_self(), k >= 2) << "covers on boxes 2 and 3";
    }
    EXPECT_TRUE(node("MENU_TOWER/BUTTON_CREATE_TOWER"));
    EXPECT_TRUE(node("MENU_TOWER/BUTTON_REROLL"));
}

TEST_F(InventoryTest, the_page_plays_by_taps_draw_equip_and_the_slot_popups) {
    // 30 gold covers the whole walk: 10 for the draw leaves 20, and 10 for slot 2 leaves the 10
    // checked at the end.
    game().SET_MONEY(30);
    menu().OPEN_MENU();
    ASSERT_TRUE(tap("MENU_TOWER/BUTTON_CREATE_TOWER"));
    ASSERT_EQ(o()._MONEY, 20);
    // The draw is random, so the rest of the test follows whichever tower came out.
    const std::string_view drawn = tower_id(RATE::NORMAL, o()._RANDOM);
    ASSERT_TRUE(tap(cell_path(drawn)));
    EXPECT_TRUE(popup().IS_POPUP_TOWER());
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_EQUIP"));
    EXPECT_EQ(tower().EQUIP_TOWER[0], drawn);
    EXPECT_EQ(slot_shows(0), drawn);
    // A tap on the filled slot opens the change popup; release takes the tower back.
    ASSERT_TRUE(tap(slot_path(0)));
    EXPECT_TRUE(shown("POPUP_CHANGE"));
    ASSERT_TRUE(tap("POPUP_CHANGE/BUTTON_RELEASE"));
    EXPECT_EQ(count(drawn), 1);
    // A locked slot offers itself for its price.
    ASSERT_TRUE(tap(slot_path(2)));
    EXPECT_TRUE(shown("POPUP_EQUIP"));
    EXPECT_EQ(o().LABEL_EQUIP_PRICE->text, "10");
    ASSERT_TRUE(tap("POPUP_EQUIP/BUTTON_BUY"));
    EXPECT_TRUE(o().EQUIP[2]);
    EXPECT_EQ(o()._MONEY, 10);
}
