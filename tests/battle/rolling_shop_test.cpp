// The rolling shop: four offers of their own rarity with their shop names, purchases paid from the
// profile's tickets at once, one purchase per box between rerolls, the reroll's price, and the
// lock covers that keep boxes 2 and 3 from being tapped until their rounds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/inventory_fixture.h"

using namespace rimguard;
using rimguard::testing::InventoryTest;

namespace {

class ShopTest : public InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        menu().OPEN_MENU();  // the shop's boxes are on the tower page
    }
    int tickets() { return store->get_int("USER_TICKET"); }
    void set_tickets(int n) {
        store->set_int("USER_TICKET", n);
        game().REFRESH_GOODS();
    }
    std::string offer(int k) { return o().SPRITE_ROLL[k]->sprite_name; }
    std::string box(int k) { return "3_BOX_" + std::to_string(k); }
    int owned(int rarity) {
        int n = 0;
        for (int c : o().tower_counts(rarity)) n += c;
        return n;
    }
};

// The shop names by tower id, as the offer boxes show them.
const std::map<std::string, std::string> shop_names = {
    {"0_FIREBALL", "파이어볼 타워"},
    {"0_BULLET", "총알 타워"},
    {"0_KNIFE", "식칼 타워"},
    {"0_DART", "표창 타워"},
    {"0_SPEAR", "창 타워"},
    {"0_BOMB", "폭탄 타워"},
    {"1_HELLFIRE", "지옥불 타워"},
    {"1_CROW", "까마귀 타워"},
    {"1_AXE", "도끼 타워"},
    {"1_ELECDART", "전기표창 타워"},
    {"1_CARD", "카드 타워"},
    {"1_PALM", "손바닥 타워"},
    {"2_HELLARROW", "역병화살 타워"},
    {"2_SILVERARROW", "은화살 타워"},
    {"2_POISONSPEAR", "독창 타워"},
    {"2_WATERGUN", "물총 타워"},
    {"2_BEAM", "빔 타워"},
    {"2_DECAYBOMB", "부식폭탄 타워"},
    {"3_GHOST", "유령 타워"},
    {"3_ICEARROW", "얼음화살 타워"},
    {"3_FIREBREATH", "화염방사 타워"},
    {"3_MAGNETIC", "마그네틱 타워"},
    {"3_GATLING", "게틀링 타워"},
    {"3_MUSHROOMBOMB", "버섯폭탄 타워"},
};

}  // namespace

TEST_F(ShopTest, every_offer_is_a_tower_of_its_box_with_its_shop_name) {
    set_tickets(5 * 40);
    for (int roll = 0; roll < 40; ++roll) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(tower_rarity(offer(k)), k) << offer(k);
            EXPECT_EQ(o().LABEL_ROLL[k]->text, shop_names.at(offer(k)));
        }
        game().SET_ROLLING();
    }
    EXPECT_EQ(tickets(), 0);
}

TEST_F(ShopTest, thirty_tickets_buy_box_zero_once_and_nothing_else) {
    set_tickets(30);
    const std::string bought = offer(0);
    ASSERT_TRUE(tap(box(0)));
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(label("LABEL_TICKET"), "0");  // the total falls at once
    EXPECT_EQ(count(bought), 1);
    EXPECT_EQ(o().NORMAL_LABEL[tower_index(bought)]->text, "1");
    EXPECT_FALSE(shown(box(0)));
    EXPECT_FALSE(tap(box(0)));  // a bought box takes no taps until the next reroll
    ASSERT_TRUE(tap(box(1)));
    EXPECT_EQ(owned(RATE::MAGIC), 0);
    EXPECT_TRUE(shown(box(1)));
}

TEST_F(ShopTest, the_reroll_costs_five_tickets_and_reopens_every_box) {
    set_tickets(30 + 4);
    const std::string first = offer(0);
    ASSERT_TRUE(tap(box(0)));
    ASSERT_EQ(tickets(), 4);
    const auto before = e.rng();
    ASSERT_TRUE(tap("BUTTON_REROLL"));
    EXPECT_EQ(tickets(), 4);
    EXPECT_FALSE(shown(box(0)));
    EXPECT_TRUE(e.rng() == before) << "a refused reroll draws nothing";

    set_tickets(5);
    ASSERT_TRUE(tap("BUTTON_REROLL"));
    EXPECT_EQ(tickets(), 0);
    EXPECT_EQ(label("LABEL_TICKET"), "0");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(node(box(k))->active_self()) << k;
    EXPECT_FALSE(e.rng() == before);
    // The covers of boxes 2 and 3 are the round loop's, not the reroll's.
    EXPECT_TRUE(node(box(2) + "/LOCK")->active_self());
    EXPECT_TRUE(node(box(3) + "/LOCK")->active_self());
    // The box bought before can be bought again.
    set_tickets(30);
    const std::string again = offer(0);
    ASSERT_TRUE(tap(box(0)));
    EXPECT_EQ(count(again), again == first ? 2 : 1);
    EXPECT_EQ(tickets(), 0);
}

TEST_F(ShopTest, a_covered_box_takes_no_taps_until_its_cover_goes) {
    set_tickets(2000);
    EXPECT_FALSE(tap(box(2)));
    EXPECT_FALSE(tap(box(3)));
    EXPECT_EQ(tickets(), 2000);
    node(box(2) + "/LOCK")->set_active(false);  // as the round loop does on round index 10
    const std::string rare = offer(2);
    ASSERT_TRUE(tap(box(2)));
    EXPECT_EQ(tickets(), 2000 - 270);
    EXPECT_EQ(count(rare), 1);
    node(box(3) + "/LOCK")->set_active(false);
    ASSERT_TRUE(tap(box(3)));
    EXPECT_EQ(tickets(), 2000 - 270 - 810);
    EXPECT_EQ(owned(RATE::UNIQUE), 1);
}

TEST_F(ShopTest, refused_purchases_change_nothing) {
    // Tickets earned in this battle are paid only at the end.
    o()._TICKET = 500;
    set_tickets(89);
    game().BUY_ROLLING(*node(box(1)));
    EXPECT_EQ(tickets(), 89);
    EXPECT_EQ(owned(RATE::MAGIC), 0);
    EXPECT_TRUE(shown(box(1)));
    // Names outside the four boxes, and an offer that shows no tower of its box.
    engine::Node stray("3_BOX_7");
    game().BUY_ROLLING(stray);
    o().SPRITE_ROLL[0]->sprite_name = "1_CROW";
    game().BUY_ROLLING(*node(box(0)));
    EXPECT_EQ(tickets(), 89);
    EXPECT_EQ(owned(RATE::NORMAL) + owned(RATE::MAGIC), 0);
    EXPECT_TRUE(shown(box(0)));
}
