// Merging three copies into a random tower of the next rarity (equipped copies from the lowest
// slots first, EPIC never) and selling inventory copies for the gold of their rarity.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "battle/inventory_fixture.h"
#include "core/value_ranges.h"

using namespace rimguard;
using rimguard::testing::InventoryTest;

namespace {

class MergeTest : public InventoryTest {
  protected:
    // The tower popup open on `id`, as a tap on its cell leaves it, then the merge button.
    void merge(std::string_view id) {
        pick(id);
        game().MERGE_TOWER();
    }
    int total(int rarity) {
        int n = 0;
        for (int c : o().tower_counts(rarity)) n += c;
        return n;
    }
};

}  // namespace

TEST_F(MergeTest, three_copies_become_one_tower_of_the_next_rarity_with_its_highlight_lit) {
    count("0_KNIFE") = 3;
    merge("0_KNIFE");
    EXPECT_EQ(count("0_KNIFE"), 0);
    EXPECT_EQ(o().NORMAL_LABEL[2]->text, "0");
    EXPECT_EQ(total(RATE::MAGIC), 1);
    const std::string_view made = tower_id(RATE::MAGIC, o()._RANDOM);
    EXPECT_EQ(count(made), 1);
    EXPECT_EQ(o().MAGIC_LABEL[o()._RANDOM]->text, "1");
    EXPECT_TRUE(lit(made));
    EXPECT_FALSE(popup().IS_POPUP_TOWER());
    // Tapping the new tower's cell puts its highlight out.
    pick(made);
    EXPECT_FALSE(lit(made));
}

TEST_F(MergeTest, equipped_copies_are_taken_from_the_lowest_slots_first) {
    o().EQUIP[2] = o().EQUIP[3] = o().EQUIP[4] = true;
    count("0_KNIFE") = 1;
    place(0, "0_DART");
    place(1, "0_KNIFE");
    place(3, "0_KNIFE");
    place(4, "0_KNIFE");
    merge("0_KNIFE");
    EXPECT_EQ(count("0_KNIFE"), 0);
    EXPECT_EQ(tower().EQUIP_TOWER[1], "NULL");
    EXPECT_EQ(slot_shows(1), "NULL");
    EXPECT_EQ(tower().EQUIP_TOWER[3], "NULL");
    EXPECT_EQ(tower().EQUIP_TOWER[4], "0_KNIFE");
    EXPECT_EQ(slot_shows(4), "0_KNIFE");
    EXPECT_EQ(tower().EQUIP_TOWER[0], "0_DART");
    EXPECT_EQ(total(RATE::MAGIC), 1);
}

TEST_F(MergeTest, refused_merges_only_close_the_popup) {
    struct Case {
        const char* id;
        int in_inventory;
        bool equipped;  // one more copy in slot 0
    } cases[] = {
        {"0_KNIFE", 2, false},  // two in all
        {"0_KNIFE", 1, true},   // two in all, one equipped
        {"4_STORM", 3, false},  // EPIC never merges
        {"4_PULSE", 5, true},
    };
    for (const Case& c : cases) {
        count(c.id) = c.in_inventory;
        if (c.equipped) place(0, c.id);
        const auto before_counts = std::make_tuple(o().NORMAL_TOWER, o().MAGIC_TOWER, o().RARE_TOWER,
                                                   o().UNIQUE_TOWER, o().EPIC_TOWER);
        merge(c.id);
        EXPECT_EQ(before_counts, std::make_tuple(o().NORMAL_TOWER, o().MAGIC_TOWER, o().RARE_TOWER,
                                                 o().UNIQUE_TOWER, o().EPIC_TOWER))
            << c.id;
        EXPECT_EQ(tower().EQUIP_TOWER[0], c.equipped ? c.id : "NULL") << c.id;
        EXPECT_FALSE(popup().IS_POPUP_TOWER()) << c.id;
        count(c.id) = 0;
        place(0, "NULL");
        tower().EQUIP_TOWER[0] = "NULL";
    }
}

TEST_F(MergeTest, a_merge_takes_three_and_keeps_the_rest) {
    count("1_AXE") = 4;
    merge("1_AXE");
    EXPECT_EQ(count("1_AXE"), 1);
    EXPECT_EQ(total(RATE::RARE), 1);
    count("3_GATLING") = 3;
    merge("3_GATLING");
    EXPECT_EQ(total(RATE::EPIC), 1);
}

TEST_F(MergeTest, every_tower_of_the_next_rarity_can_come_out_of_any_merge) {
    std::set<int> made;
    int merges = 0;
    for (; merges < 200 && made.size() < 6; ++merges) {
        count("2_BEAM") = 3;
        merge("2_BEAM");
        made.insert(o()._RANDOM);
    }
    EXPECT_EQ(made.size(), 6u);
    EXPECT_EQ(total(RATE::UNIQUE), merges);
    EXPECT_EQ(total(RATE::RARE) + total(RATE::NORMAL) + total(RATE::MAGIC) + total(RATE::EPIC), 0);
}

TEST_F(MergeTest, a_sale_pays_the_gold_of_the_rarity_for_inventory_copies_only) {
    struct Case {
        const char* id;
        int gold;
    } cases[] = {{"0_DART", 5},
                 {"1_ELECDART", 15},
                 {"2_HELLARROW", 45},
                 {"3_MUSHROOMBOMB", 135},
                 {"4_SATELLITE", 405}};
    for (const Case& c : cases) {
        game().SET_MONEY(0);
        count(c.id) = 1;
        place(0, c.id);
        pick(c.id);
        game().SALE_TOWER();
        EXPECT_EQ(o()._MONEY, c.gold) << c.id;
        EXPECT_EQ(count(c.id), 0) << c.id;
        EXPECT_TRUE(popup().IS_POPUP_TOWER()) << "the popup stays open for the next sale";
        game().SALE_TOWER();  // only the equipped copy is left: it is never sold
        EXPECT_EQ(o()._MONEY, c.gold) << c.id;
        EXPECT_EQ(tower().EQUIP_TOWER[0], c.id);
        popup().CLOSE_POPUP(*popup().POPUP_TOWER);
    }
    EXPECT_EQ(label("LABEL_MONEY"), "405");
}

TEST_F(MergeTest, gold_at_its_cap_stays_there_and_a_full_count_takes_no_more) {
    game().SET_MONEY(2147483647);  // the setter itself keeps the cap
    EXPECT_EQ(o()._MONEY, ranges::kGoldMax);
    count("0_DART") = 1;
    pick("0_DART");
    game().SALE_TOWER();  // the sale's gold on top of the cap
    EXPECT_EQ(o()._MONEY, ranges::kGoldMax);
    EXPECT_EQ(count("0_DART"), 0);
    // A merge into a tower whose count is full leaves it full.
    for (int& c : o().tower_counts(RATE::MAGIC)) c = ranges::kTowerCountMax;
    count("0_BULLET") = 3;
    merge("0_BULLET");
    for (int c : o().tower_counts(RATE::MAGIC)) EXPECT_EQ(c, ranges::kTowerCountMax);
    EXPECT_EQ(count("0_BULLET"), 0);
}

// The mark that a player who merges only what the screen shows relies on: shown exactly while a
// merge would go ahead, counting equipped copies; the popup names the slots a merge empties.
TEST_F(MergeTest, the_merge_mark_shows_exactly_while_inventory_and_slots_hold_three) {
    o().EQUIP[2] = true;
    struct Case {
        const char* id;
        int in_inventory;
        int equipped;  // copies in slots 0, 1, 2
        bool marked;
        const char* popup;
    } cases[] = {
        {"0_KNIFE", 2, 0, false, "합성하려면 같은 타워 3개가 필요해요 (지금 2개)"},
        {"0_KNIFE", 2, 1, true, "합성하면 장착된 타워 1개도 사용해요 (슬롯 1)"},
        {"0_KNIFE", 0, 3, true, "합성하면 장착된 타워 3개도 사용해요 (슬롯 1, 2, 3)"},
        {"1_CROW", 1, 1, false, "합성하려면 같은 타워 3개가 필요해요 (지금 2개)"},
        {"2_BEAM", 4, 1, true, "합성하면 보유한 3개를 사용해요"},
        {"4_STORM", 3, 0, false, "에픽 타워는 합성할 수 없어요"},
    };
    for (const Case& c : cases) {
        count(c.id) = c.in_inventory;
        for (int slot = 0; slot < c.equipped; ++slot) place(slot, c.id);
        pick(c.id);  // the rules refresh the marks at once
        EXPECT_EQ(node(cell_path(c.id) + "/MERGE_MARK")->active_self(), c.marked)
            << c.id << " " << c.equipped;
        frames(1);
        EXPECT_EQ(label("POPUP_TOWER/LABEL_MERGE"), c.popup);
        game().MERGE_TOWER();
        EXPECT_FALSE(node(cell_path(c.id) + "/MERGE_MARK")->active_self()) << c.id << " after the merge";
        count(c.id) = 0;
        for (int slot = 0; slot < 3; ++slot) place(slot, "NULL");
        for (int& n : o().tower_counts(tower_rarity(c.id) + (tower_rarity(c.id) < RATE::EPIC))) n = 0;
    }
}
