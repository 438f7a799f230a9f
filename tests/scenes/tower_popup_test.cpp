// The tower popup as a player reads it: the sell button names its price, a UNIQUE or EPIC sale
// asks first, and range and cool time carry their units.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "engine/ui/sprite.h"
#include "ui/mng_popup.h"

using namespace rimguard;

namespace {

struct TowerPopup : rimguard::testing::BattleTest {
    TowerPopup() { use_inert_monsters(); }
    void open(const std::string& row, int index) {
        ASSERT_TRUE(tap("MENU_TOWER/3_LABEL_" + row + "/2_SELL_" + std::to_string(index)));
        frames(1);
    }
};

}  // namespace

TEST_F(TowerPopup, the_sell_button_names_its_price_and_a_dear_sale_asks_first) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    struct Case {
        const char* row;
        int32_t* count;
        const char* caption;
        bool asks;
    } cases[] = {
        {"NORMAL", &o().NORMAL_TOWER[0], "판매 +5", false},
        {"MAGIC", &o().MAGIC_TOWER[0], "판매 +15", false},
        {"RARE", &o().RARE_TOWER[0], "판매 +45", false},
        {"UNIQUE", &o().UNIQUE_TOWER[0], "판매 +135", true},
        {"EPIC", &o().EPIC_TOWER[0], "판매 +405", true},
    };
    for (const Case& c : cases) {
        *c.count = 2;
        game().SET_MONEY(0);
        open(c.row, 0);
        EXPECT_EQ(label("POPUP_TOWER/BUTTON_SELL/LABEL"), c.caption);
        ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_SELL"));
        EXPECT_EQ(shown("POPUP_TOWER/SELL_CONFIRM"), c.asks) << c.row;
        if (c.asks) {
            EXPECT_EQ(*c.count, 2) << c.row << ": nothing sold before the answer";
            ASSERT_TRUE(tap("POPUP_TOWER/SELL_CONFIRM/BUTTON_NO"));
            EXPECT_EQ(*c.count, 2) << c.row;
            ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_SELL"));
            ASSERT_TRUE(tap("POPUP_TOWER/SELL_CONFIRM/BUTTON_YES"));
            EXPECT_FALSE(shown("POPUP_TOWER/SELL_CONFIRM"));
        }
        EXPECT_EQ(*c.count, 1) << c.row;
        EXPECT_EQ(o()._MONEY, std::stoi(std::string(c.caption).substr(std::string("판매 +").size())))
            << c.row;
        ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_CLOSE"));
    }
    // A question left open goes with its popup.
    open("EPIC", 0);
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_SELL"));
    EXPECT_FALSE(tap("POPUP_TOWER/BUTTON_CLOSE")) << "the question covers the popup";
    MNG_POPUP::H()->CLOSE_POPUP(*MNG_POPUP::H()->POPUP_TOWER);
    open("EPIC", 0);
    EXPECT_FALSE(shown("POPUP_TOWER/SELL_CONFIRM"));
}

TEST_F(TowerPopup, range_and_cool_time_carry_their_units) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    open("NORMAL", 0);
    EXPECT_EQ(label("POPUP_TOWER/UNIT_DISTANCE"), "m");
    EXPECT_EQ(label("POPUP_TOWER/UNIT_COOLTIME"), "초");
    EXPECT_EQ(label("POPUP_CHANGE/UNIT_COOLTIME"), "초");
}

// While the popup of a tower that stands in a slot is open, the menu steps aside, the popup docks
// under the arena and the arena shows the tower's range round the base, with its slots lit; a
// tower in no slot keeps the popup over the menu, and closing brings the menu back.
TEST_F(TowerPopup, an_equipped_towers_popup_shows_its_range_on_the_arena) {
    load_and_start();
    ASSERT_TRUE(tap("BUTTON_MENU"));
    o().NORMAL_TOWER[0] = 2;  // the fireball, range 3.6 (it reaches past the rim, 3.4)
    o().NORMAL_TOWER[2] = 1;  // the knife, never equipped
    open("NORMAL", 0);
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_EQUIP"));  // into slot 1
    frames(1);
    engine::Node* menu = node("MENU_FRAME");
    ASSERT_TRUE(menu);
    EXPECT_FALSE(shown("ARENA/RANGE/RANGE_CIRCLE")) << "no popup open";

    open("NORMAL", 2);
    EXPECT_FALSE(shown("ARENA/RANGE/RANGE_CIRCLE")) << "the knife stands in no slot";
    EXPECT_EQ(node("POPUP_TOWER")->local_position.y, 0);
    EXPECT_EQ(menu->local_position.x, 0);
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_CLOSE"));

    open("NORMAL", 0);
    ASSERT_TRUE(shown("ARENA/RANGE/RANGE_CIRCLE"));
    // 3.6 world units at 100 logical pixels a unit, in the circle's pixels.
    EXPECT_FLOAT_EQ(node("ARENA/RANGE/RANGE_CIRCLE")->get<engine::Sprite>()->size.x, 720);
    EXPECT_EQ(label("ARENA/RANGE/LABEL_RANGE"), "사거리 3.6m · 경기장 끝까지 닿아요");
    EXPECT_TRUE(shown("ARENA/RANGE/SLOT_MARK_0"));
    EXPECT_FALSE(shown("ARENA/RANGE/SLOT_MARK_1"));
    EXPECT_LT(node("POPUP_TOWER")->local_position.y, -400) << "docked under the arena";
    EXPECT_GT(menu->local_position.x, 720) << "the menu off the screen";
    EXPECT_TRUE(shown("MENU_TOWER")) << "aside, not closed";
    ASSERT_TRUE(tap("POPUP_TOWER/BUTTON_CLOSE"));
    frames(1);
    EXPECT_FALSE(shown("ARENA/RANGE/RANGE_CIRCLE"));
    EXPECT_EQ(menu->local_position.x, 0);
    EXPECT_EQ(node("POPUP_TOWER")->local_position.y, 0);

    // The change popup of the full slot shows the same, for that slot.
    ASSERT_TRUE(tap("EQUIP_SLOTS/2_SELL_0"));
    frames(1);
    ASSERT_TRUE(shown("POPUP_CHANGE"));
    EXPECT_TRUE(shown("ARENA/RANGE/SLOT_MARK_0"));
    EXPECT_LT(node("POPUP_CHANGE")->local_position.y, -400);
    ASSERT_TRUE(tap("POPUP_CHANGE/BUTTON_CLOSE"));
    frames(1);
    EXPECT_FALSE(shown("ARENA/RANGE/RANGE_CIRCLE"));
}
