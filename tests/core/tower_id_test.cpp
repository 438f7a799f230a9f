// Tower ids: the rarity digit, the table position and the inventory cell agree for all thirty.
#include "core/tower_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/mng_object.h"
#include "core/tower_table.h"

using namespace rimguard;

// Walks five rarities times six positions and checks that id text, numbers and count cell all lead
// to the same tower. tower_id makes the text from the two numbers, tower_rarity and tower_index
// take it apart again, and MNG_OBJECT turns it into the address of a counter. The later tests pin
// one id by hand, feed in texts and numbers that name no tower, and read the name and colour
// columns of the tables behind the lookups.
TEST(TowerIds, digit_table_position_and_count_cell_agree_for_all_thirty) {
    MNG_OBJECT state;
    std::set<std::string_view> seen;
    for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r) {
        for (int32_t i = 0; i < LENGTH::QUANTITY_TOWER; ++i) {
            std::string_view id = tower_id(r, i);
            SCOPED_TRACE(std::string(id));
            EXPECT_TRUE(seen.insert(id).second);
            // Two characters suffice only while a rarity is a single digit, as in 2_WATERGUN.
            EXPECT_EQ(id.substr(0, 2), std::to_string(r) + "_");
            EXPECT_EQ(tower_rarity(id), r);
            EXPECT_EQ(tower_index(id), i);
            // Addresses are compared because equal counts in a fresh state would hide a wrong
            // cell.
            EXPECT_EQ(state.tower_count(id), &state.tower_counts(r)[i]);
        }
    }
    EXPECT_EQ(seen.size(), 30u);
}

TEST(TowerIds, watergun_is_the_rare_count_cell_three) {
    MNG_OBJECT state;
    EXPECT_EQ(tower_rarity("2_WATERGUN"), RATE::RARE);
    // Positions count from zero, so this is the fourth rare tower.
    EXPECT_EQ(tower_index("2_WATERGUN"), 3);
    EXPECT_EQ(state.tower_count("2_WATERGUN"), &state.RARE_TOWER[3]);
    EXPECT_EQ(rarity_name(tower_rarity("2_WATERGUN")), "RARE");
}

TEST(TowerIds, empty_slot_and_unknown_texts_are_no_tower) {
    MNG_OBJECT state;
    // Matching is exact: a trailing space, lower case, a missing digit or a rarity past 4 finds
    // nothing. tower_count then returns a null pointer, so a caller must check it before use.
    for (std::string_view id : {"NULL", "", "2_watergun", "5_STORM", "2_WATERGUN ", "WATERGUN"}) {
        EXPECT_FALSE(find_tower(id).has_value()) << id;
        EXPECT_EQ(state.tower_count(id), nullptr) << id;
    }
    // Rarity 5 and position 6 are each one past the end; they give the text NULL, as does a
    // negative rarity.
    EXPECT_EQ(tower_id(5, 0), "NULL");
    EXPECT_EQ(tower_id(0, 6), "NULL");
    EXPECT_EQ(tower_id(-1, 0), "NULL");
}

TEST(TowerIds, rarity_names_map_both_ways) {
    for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r) EXPECT_EQ(rarity_of_name(rarity_name(r)), r);
    EXPECT_EQ(rarity_name(RATE::NORMAL), "NORMAL");
    EXPECT_EQ(rarity_name(RATE::EPIC), "EPIC");
    // The -1 for an unknown name can be passed on to tower_id, which answers NULL.
    EXPECT_EQ(rarity_of_name("LEGEND"), -1);
    EXPECT_EQ(rarity_name(5), "");
}

// The one tower table: record fields are unique, and the two columns of names stay apart where
// the shop and the sheet call a tower differently.
TEST(TowerTable, fields_are_unique_and_the_shop_names_two_towers_apart_from_the_sheet) {
    std::set<std::string_view> fields;
    for (const TowerRow& row : tower_table) EXPECT_TRUE(fields.insert(row.field).second) << row.field;
    struct Case {
        std::string_view id, sheet, shop;
    } cases[] = {{"1_PALM", "공허 타워", "손바닥 타워"},
                 {"3_GHOST", "혼령 타워", "유령 타워"},
                 {"2_WATERGUN", "물총 타워", "물총 타워"},
                 {"4_STORM", "폭풍 타워", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id));
        // The row is dereferenced next, so a missing one must end the test here.
        ASSERT_NE(tower_row(c.id), nullptr);
        EXPECT_EQ(tower_row(c.id)->name, c.sheet);
        EXPECT_EQ(tower_row(c.id)->shop_name, c.shop);
    }
    EXPECT_EQ(tower_row("NULL"), nullptr);
    // The table is indexed by the rarity number itself, so its rows must stay in RATE order.
    EXPECT_EQ(rarity_table[RATE::RARE].colour, 0xD527B7u);
    EXPECT_EQ(rarity_table[RATE::UNIQUE].colour, 0xFFC60Bu);
}
