// The missions: the fresh set-up of the page, each mission's condition at its edge, payment and
// the completed mark, the order in which one change completes several, and the resume redraw.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/tower_id.h"
#include "upgrades/upgrades_fixture.h"

using namespace rimguard;
using rimguard::testing::UpgradesTest;

namespace {

// Every test starts in a fresh battle with gold set to zero, so a later check of _MONEY reads the
// sum of the rewards paid and nothing else.
class MissionTest : public UpgradesTest {
  protected:
    void SetUp() override {
        use_inert_monsters();  // nothing reaches the base while the notices run
        load_and_start();
        gold(0);
    }
    // A reference into the inventory, so tests can assign to it. The pointer is followed
    // unchecked: pass only ids of towers that exist.
    int32_t& count(std::string_view id) { return *o().tower_count(id); }
    // Walks the rarities as consecutive numbers, both ends included. Equipped towers are held
    // elsewhere and stay.
    void clear_inventory() {
        for (int32_t r = RATE::NORMAL; r <= RATE::EPIC; ++r) o().tower_counts(r).fill(0);
    }
    // Sets exactly one of each tower of the rarity, overwriting what was held.
    void hold_all(int32_t rarity) { o().tower_counts(rarity).fill(1); }
    // The prefix picks the array and the last character the index: "HIDDEN_7" reads
    // _CLEAR_HIDDEN[7]. Only single-digit tags work; "HIDDEN_10" would read index 0.
    bool done(const std::string& tag) {
        const bool hidden = tag.rfind("HIDDEN_", 0) == 0;
        const int i = tag.back() - '0';
        return hidden ? mission()._CLEAR_HIDDEN[i] : mission()._CLEAR_MISSION[i];
    }
    // The title shown by the mission notice right now, or "" while it is hidden.
    std::string notice_title() {
        engine::Node* popup = node("POPUP_NOTICE_MISSION");
        // A notice under a hidden parent counts as hidden too. The title is the third child, so a
        // popup with fewer children has none to read.
        if (!popup || !popup->active_in_hierarchy() || popup->child_count() < 3) return "";
        engine::Label* l = popup->child(2)->get<engine::Label>();
        return l ? l->text : "";
    }
};

// The tint of a completed mission's board, compared below to tell completed missions from open
// ones.
const engine::Color kLightGreen{100.0f / 255.0f, 1.0f, 100.0f / 255.0f, 1.0f};

}  // namespace

TEST_F(MissionTest, a_fresh_battle_opens_every_mission_and_writes_the_rewards) {
    const char* rewards[] = {"+50", "+30", "+50", "+40", "+90"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(mission()._CLEAR_MISSION[i]);
        EXPECT_EQ(mission_label("ORIGINAL_REWARD_" + std::to_string(i)), rewards[i]);
    }
    // The tower of mission 0 is drawn at random, so only its range, 0 to 5, can be checked; the
    // description must then agree with whichever was drawn.
    EXPECT_GE(mission()._RANDOM_MISSION, 0);
    EXPECT_LT(mission()._RANDOM_MISSION, 6);
    EXPECT_EQ(mission_label("ORIGINAL_NOTICE_0"), mission_zero_description(mission()._RANDOM_MISSION));
    EXPECT_EQ(mission_zero_description(2), "식칼 타워 5개 모으기");
    EXPECT_EQ(mission()._FEVER_COUNT, 0);
    EXPECT_EQ(mission()._REWARD_HIDDEN[7], 500);
}

TEST_F(MissionTest, mission_zero_needs_five_of_the_drawn_tower_in_the_inventory) {
    // Fixing the draw makes the test repeatable.
    mission()._RANDOM_MISSION = 2;  // "0_KNIFE"
    // Five of another tower must not complete the mission.
    count("0_FIREBALL") = 5;
    count("0_KNIFE") = 4;  // a fifth is equipped: it does not count
    tower().EQUIP_TOWER[0] = "0_KNIFE";
    // No direct CHECK_MISSION here: the test relies on SET_TOWER to run the check after the
    // inventory changes.
    game().SET_TOWER();
    EXPECT_FALSE(done("MISSION_0"));
    count("0_KNIFE") = 5;
    game().SET_TOWER();
    EXPECT_TRUE(done("MISSION_0"));
    EXPECT_EQ(o()._MONEY, 50);
    EXPECT_EQ(mission_label("ORIGINAL_REWARD_0"), "완료");
    EXPECT_EQ(node("MENU_MISSION/ORIGINAL_REWARD_0")->get<engine::Label>()->font, o().FONT_NANUM_SQUARE);
    EXPECT_EQ(node("MENU_MISSION/ORIGINAL_BOARD_0")->get<engine::Sprite>()->color, kLightGreen);

    count("0_KNIFE") = 0;  // merged away: it stays done and pays nothing more
    game().SET_TOWER();
    count("0_KNIFE") = 5;
    game().SET_TOWER();
    EXPECT_EQ(o()._MONEY, 50);
    EXPECT_EQ(mission_label("ORIGINAL_REWARD_0"), "완료");
}

TEST_F(MissionTest, slot_fever_and_base_missions_complete_at_their_edge) {
    check_state_rules = false;  // the mission counts open slots, whichever they are
    // Slot 6 alone leaves the mission one short; slot 7 completes it.
    o().EQUIP[6] = true;
    mission().CHECK_MISSION("MISSION_2");
    EXPECT_FALSE(done("MISSION_2"));
    o().EQUIP[7] = true;
    mission().CHECK_MISSION("MISSION_2");
    EXPECT_TRUE(done("MISSION_2"));

    mission()._FEVER_COUNT = 4;
    mission().CHECK_MISSION("MISSION_3");
    EXPECT_FALSE(done("MISSION_3"));
    mission()._FEVER_COUNT = 5;
    mission().CHECK_MISSION("MISSION_3");
    EXPECT_TRUE(done("MISSION_3"));

    // The limit of 20 is inclusive, and 20.5 must not be rounded down to it.
    tower()._HP = 20.5f;
    mission().CHECK_MISSION("MISSION_4");
    EXPECT_FALSE(done("MISSION_4"));
    tower()._HP = 20;
    mission().CHECK_MISSION("MISSION_4");
    EXPECT_TRUE(done("MISSION_4"));
    // MISSION_2 paid 50, MISSION_3 paid 40 and MISSION_4 paid 90, from a start of zero.
    EXPECT_EQ(o()._MONEY, 50 + 40 + 90);
    EXPECT_EQ(node("MENU_MISSION/ORIGINAL_BOARD_3")->get<engine::Sprite>()->color, kLightGreen);
    EXPECT_NE(node("MENU_MISSION/ORIGINAL_BOARD_1")->get<engine::Sprite>()->color, kLightGreen);
}

TEST_F(MissionTest, a_base_brought_to_zero_still_completes_mission_four) {
    tower()._HP = 0;
    mission().CHECK_MISSION("MISSION_4");
    EXPECT_TRUE(done("MISSION_4"));
}

TEST_F(MissionTest, fevers_of_an_earlier_battle_do_not_count) {
    // One short of the five needed, so a count carried over would let a single new fever complete
    // the mission.
    mission()._FEVER_COUNT = 4;
    load_and_start();
    EXPECT_EQ(mission()._FEVER_COUNT, 0);
}

// Each collection mission: the smallest holding that completes it; without its first tower it
// does not.
TEST_F(MissionTest, each_collection_mission_completes_exactly_at_its_holding) {
    struct Case {
        const char* tag;
        std::vector<std::pair<const char*, int>> holding;
        int reward;
    };
    // The order inside a holding matters: the test takes one away from the first entry. For the
    // missions that count a total, that is one below the limit: HIDDEN_8 has 1 + 7 + 12 = 20 and
    // drops to 19, HIDDEN_9 has 3 + 4 = 7 and drops to 6.
    std::vector<Case> cases = {
        {"MISSION_1",
         {{"0_FIREBALL", 1}, {"0_BULLET", 1}, {"0_KNIFE", 1}, {"0_DART", 1}, {"0_SPEAR", 1}, {"0_BOMB", 1}},
         30},
        {"HIDDEN_0",
         {{"1_HELLFIRE", 1}, {"1_CROW", 1}, {"1_AXE", 1}, {"1_ELECDART", 1}, {"1_CARD", 1}, {"1_PALM", 1}},
         50},
        {"HIDDEN_1", {{"3_FIREBREATH", 1}, {"0_FIREBALL", 1}, {"1_HELLFIRE", 1}}, 70},
        {"HIDDEN_2", {{"3_ICEARROW", 1}, {"2_HELLARROW", 1}, {"2_SILVERARROW", 1}}, 70},
        {"HIDDEN_3",
         {{"2_DECAYBOMB", 1},
          {"2_HELLARROW", 1},
          {"2_SILVERARROW", 1},
          {"2_POISONSPEAR", 1},
          {"2_WATERGUN", 1},
          {"2_BEAM", 1}},
         80},
        {"HIDDEN_4",
         {{"3_GATLING", 1},
          {"3_GHOST", 1},
          {"3_ICEARROW", 1},
          {"3_FIREBREATH", 1},
          {"3_MAGNETIC", 1},
          {"3_MUSHROOMBOMB", 1}},
         120},
        {"HIDDEN_5", {{"3_MUSHROOMBOMB", 1}, {"0_BOMB", 1}, {"2_DECAYBOMB", 1}}, 70},
        {"HIDDEN_6",
         {{"4_STORM", 1},
          {"4_PULSE", 1},
          {"4_BOOMERANG", 1},
          {"4_EXPLOSION", 1},
          {"4_SATELLITE", 1},
          {"4_SMOKEBOMB", 1}},
         200},
        {"HIDDEN_8", {{"0_SPEAR", 1}, {"0_FIREBALL", 7}, {"0_BOMB", 12}}, 50},  // 20 in any mix
        {"HIDDEN_9", {{"0_DART", 3}, {"1_ELECDART", 4}}, 70},
    };
    for (const Case& c : cases) {
        // A new battle for each case, since a mission pays only once and gold must start at zero
        // again.
        load_and_start();
        gold(0);
        clear_inventory();
        for (const auto& [id, n] : c.holding) count(id) = n;
        count(c.holding[0].first) -= 1;
        mission().CHECK_MISSION(c.tag);
        EXPECT_FALSE(done(c.tag)) << c.tag;
        count(c.holding[0].first) += 1;
        mission().CHECK_MISSION(c.tag);
        EXPECT_TRUE(done(c.tag)) << c.tag;
        // Only the tag asked for is paid, even if the holding meets another mission: the twelve
        // bombs of HIDDEN_8 would also satisfy mission 0 when it has drawn the bomb.
        EXPECT_EQ(o()._MONEY, c.reward) << c.tag;
    }
}

TEST_F(MissionTest, the_unlucky_collector_needs_every_tower_but_the_epic_ones) {
    for (int32_t r = RATE::NORMAL; r <= RATE::UNIQUE; ++r) hold_all(r);
    // One missing UNIQUE tower is enough to hold the mission back.
    count("3_GATLING") = 0;
    mission().CHECK_MISSION("HIDDEN_7");
    EXPECT_FALSE(done("HIDDEN_7"));
    count("3_GATLING") = 1;
    mission().CHECK_MISSION("HIDDEN_7");
    EXPECT_TRUE(done("HIDDEN_7"));
    // The same inventory also meets other collections, such as HIDDEN_0, but only the checked tag
    // pays.
    EXPECT_EQ(o()._MONEY, 500);
}

TEST_F(MissionTest, an_unknown_tag_does_nothing) {
    // Every MAGIC tower is held, which meets HIDDEN_0, so a tag matched loosely, by its beginning
    // or without regard to case, would show up as a payment.
    hold_all(RATE::MAGIC);
    for (const char* tag : {"", "HIDDEN_10", "MISSION_5", "hidden_0", "BOSS_1"}) mission().CHECK_MISSION(tag);
    EXPECT_FALSE(done("HIDDEN_0"));
    EXPECT_EQ(o()._MONEY, 0);
}

TEST_F(MissionTest, one_change_completes_its_missions_in_order_and_announces_them_one_after_another) {
    for (int32_t r : {RATE::NORMAL, RATE::MAGIC, RATE::UNIQUE}) hold_all(r);
    hold_all(RATE::RARE);
    // The one gap holds back both HIDDEN_3, which needs this tower, and HIDDEN_7, which needs
    // every tower below EPIC.
    count("2_POISONSPEAR") = 0;
    game().SET_TOWER();
    seconds(30);  // the notices of the missions already reached run out
    ASSERT_EQ(notice_title(), "");
    // The collections already completed have paid, so the check below measures only the gain.
    const int before = o()._MONEY;

    count("2_POISONSPEAR") = 1;  // the merge that brings the last RARE tower
    game().SET_TOWER();
    EXPECT_EQ(o()._MONEY, before + 80 + 500);
    EXPECT_EQ(notice_title(), "[FF0000][히든] [-]중급 타워 수집가");  // HIDDEN_3 first
    // A notice lasts about three seconds. The first still stands at 2.9, the second has replaced
    // it at 3.1, and by 6.2 both are gone: the second waits its turn instead of overwriting the
    // first.
    seconds(2.9);
    EXPECT_EQ(notice_title(), "[FF0000][히든] [-]중급 타워 수집가");
    seconds(0.2);
    EXPECT_EQ(notice_title(), "[FF0000][히든] [-]운이 이렇게 없을수가..");  // then HIDDEN_7
    seconds(3.1);
    EXPECT_EQ(notice_title(), "");
}

TEST_F(MissionTest, a_resume_marks_the_restored_missions_and_counts_the_saved_tower) {
    // Stands in for flags read from a save: missions 1 and 4 done, the others open.
    mission()._CLEAR_MISSION = {false, true, false, false, true};
    // The drawn tower is recovered from the description text; the bomb's text gives index 5.
    mission().restore_mission_notice("폭탄 타워 5개 모으기");
    mission().SAVED_CHECK_MISSION();
    EXPECT_EQ(mission()._RANDOM_MISSION, 5);
    EXPECT_EQ(mission_label("ORIGINAL_NOTICE_0"), "폭탄 타워 5개 모으기");
    EXPECT_EQ(mission_label("ORIGINAL_REWARD_0"), "+50");
    EXPECT_EQ(mission_label("ORIGINAL_REWARD_1"), "완료");
    EXPECT_EQ(mission_label("ORIGINAL_REWARD_4"), "완료");
    EXPECT_EQ(node("MENU_MISSION/ORIGINAL_BOARD_4")->get<engine::Sprite>()->color, kLightGreen);
    EXPECT_EQ(o()._MONEY, 0);  // nothing paid again

    // Text that matches no description falls back to index 0.
    mission().restore_mission_notice("something else");
    EXPECT_EQ(mission()._RANDOM_MISSION, 0);
}
