// The tower popup as a player reads it: the sell button names its price, a UNIQUE or EPIC sale
// asks first, and range and cool time carry their units.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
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
