// The tower sheet: damage with the permanent level in the base part and the rarity upgrade and
// relic bonus in brackets, the range, the cool time after relic 1, the splash records, the
// satellite's fixed range, both copies at once, and ids outside the table.
#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

using namespace rimguard;
using rimguard::testing::UiTest;

namespace {

// Both helpers read label text by node path, which works on a hidden popup too, so the two copies
// can be compared without opening either.
struct Sheet : UiTest {
    std::string tower_sheet(const char* field) { return label(std::string("POPUP_TOWER/") + field); }
    std::string change_sheet(const char* field) { return label(std::string("POPUP_CHANGE/") + field); }
};

}  // namespace

TEST_F(Sheet,
       a_tower_with_a_permanent_level_an_upgrade_and_two_relics_shows_both_parts_and_the_shorter_cool_time) {
    // The keys go in before start_quiet, because the start reads them; the upgrade level and the
    // tower's own values are set after it, on the running battle.
    set_key("SHOP_NORMAL", 5);
    set_key("RELIC_LEVEL_0", 3);  // R0 = 0.3
    set_key("RELIC_LEVEL_1", 2);  // R1 = 0.1
    start_quiet();
    TOWER_UPGRADE::H()->_UPGRADE_NORMAL = 2;
    ASSERT_EQ(TOWER_UPGRADE::H()->GET_UPGRADE("NORMAL"), 6);
    tower().FIREBALL._DAMAGE = 20;
    tower().FIREBALL._DISTANCE = 3.25f;
    tower().FIREBALL._TIME = 2;

    popup().OPEN_POPUP_TOWER("0_FIREBALL");
    EXPECT_TRUE(shown("POPUP_TOWER"));
    EXPECT_EQ(node("POPUP_TOWER/SPRITE_TOWER")->get<engine::Sprite>()->sprite_name, "0_FIREBALL");
    EXPECT_EQ(tower_sheet("LABEL_NAME"), "파이어볼 타워");
    EXPECT_EQ(tower_sheet("LABEL_KIND"), "[단일 타겟]");
    // SHOP_NORMAL 5 adds 5% of 20, so the base part is 21. The relic takes its 0.3 of 20 + 6,
    // leaving out that permanent 1, and 13.8 rounds to 14.
    EXPECT_EQ(tower_sheet("LABEL_DAMAGE"), "21 (+14)");  // 20 + 1; 6 + 26 x 0.3 = 13.8
    EXPECT_EQ(tower_sheet("LABEL_DISTANCE"), "3.25");
    // Relic 1 takes a tenth off: 2 x (1 - 0.1) = 1.8, printed without trailing zeros.
    EXPECT_EQ(tower_sheet("LABEL_COOLTIME"), "1.8");
    // The change popup's copy says the same, though it stays hidden.
    EXPECT_EQ(change_sheet("LABEL_DAMAGE"), "21 (+14)");
    EXPECT_EQ(change_sheet("LABEL_COOLTIME"), "1.8");
    EXPECT_FALSE(shown("POPUP_CHANGE"));
}

TEST_F(Sheet, without_upgrades_or_relics_the_damage_is_rounded_with_halves_upwards_and_no_bonus) {
    start_quiet();
    // A half tells the rounding modes apart: 6.5 must become 7, where rounding halves to even
    // would print 6.
    tower().KNIFE._DAMAGE = 6.5f;
    tower().KNIFE._TIME = 0.75f;
    popup().TOWER_INFO("0_KNIFE");
    EXPECT_EQ(tower_sheet("LABEL_DAMAGE"), "7 (+0)");
    EXPECT_EQ(tower_sheet("LABEL_COOLTIME"), "0.75");
}

TEST_F(Sheet, splash_records_show_their_splash_damage_and_the_other_area_towers_their_direct_damage) {
    start_quiet();
    // The two damage fields differ, so the label reveals which one was read: the bomb must show
    // 30, not 1. The kind is the same for all three and does not tell which field is shown.
    tower().BOMB._DAMAGE = 1;
    tower().BOMB._SPLASH_DAMAGE = 30;
    tower().BEAM._DAMAGE = 12;
    tower().STORM._DAMAGE = 40;
    const struct {
        const char* id;
        const char* damage;
        const char* kind;
    } cases[] = {{"0_BOMB", "30 (+0)", "[스플래시]"},
                 {"2_BEAM", "12 (+0)", "[스플래시]"},
                 {"4_STORM", "40 (+0)", "[스플래시]"}};
    for (const auto& c : cases) {
        popup().TOWER_INFO(c.id);
        EXPECT_EQ(tower_sheet("LABEL_DAMAGE"), c.damage) << c.id;
        EXPECT_EQ(tower_sheet("LABEL_KIND"), c.kind) << c.id;
    }
}

TEST_F(Sheet, the_satellite_always_shows_a_range_of_zero_point_six) {
    start_quiet();
    popup().TOWER_INFO("4_SATELLITE");
    EXPECT_EQ(tower_sheet("LABEL_DISTANCE"), "0.6");
    EXPECT_EQ(tower_sheet("LABEL_NAME"), "위성 타워");
}

TEST_F(Sheet, the_change_popup_overwrites_the_tower_popups_copy_and_an_unknown_id_leaves_both) {
    start_quiet();
    popup().TOWER_INFO("1_CROW");
    popup().TOWER_INFO("3_GHOST");
    EXPECT_EQ(tower_sheet("LABEL_NAME"), "혼령 타워");
    EXPECT_EQ(change_sheet("LABEL_NAME"), "혼령 타워");
    // 3_MUSHROOM is only the start of 3_MUSHROOMBOMB, and 2_watergun differs from 2_WATERGUN in
    // case alone, so ids must match in full and by case. Name, kind and sprite are all checked,
    // since a refused id may not leave the sheet half written.
    for (const char* id : {"NULL", "", "3_MUSHROOM", "2_watergun"}) {
        popup().TOWER_INFO(id);
        EXPECT_EQ(tower_sheet("LABEL_NAME"), "혼령 타워") << id;
        EXPECT_EQ(change_sheet("LABEL_KIND"), "[관통]") << id;
        EXPECT_EQ(node("POPUP_CHANGE/SPRITE_TOWER")->get<engine::Sprite>()->sprite_name, "3_GHOST") << id;
    }
}
