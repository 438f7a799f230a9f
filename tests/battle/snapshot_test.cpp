// The session snapshot: a battle saved in round 23 and resumed (every saved field back, the rest
// fresh, the battle playing on), the stored texts of the booleans, broken snapshots that start a
// fresh battle without touching the rest of the profile, and save-and-quit played by the built
// program from tests/scripts/save_and_resume.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "battle/battle_fixture.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "platform/context.h"
#include "support/recording_store.h"
#include "support/run_binary.h"
#include "ui/mng_popup.h"
#include "upgrades/tower_mission.h"
#include "upgrades/tower_upgrade.h"

using namespace rimguard;
using rimguard::testing::BattleTest;

namespace {

// What a key holds, with its type: absent, int, float or text.
using Stored = std::variant<std::monostate, int, float, std::string>;

// Finds the type a key was stored with by reading it twice with two different fallbacks. Equal
// answers mean a real value; different ones mean the getter fell back because the type did not
// match. The text "345" read as int gives the smallest and then the largest int, so it is not an
// int. NaN differs even from itself and needs its own test. What is neither int nor float is taken
// as text.
Stored stored(platform::ProfileStore& s, const std::string& key) {
    if (!s.has_key(key)) return std::monostate{};
    const int i = s.get_int(key, std::numeric_limits<int>::min());
    if (i == s.get_int(key, std::numeric_limits<int>::max())) return i;
    const float f = s.get_float(key, 1.0f);
    if (f == s.get_float(key, 2.0f) || std::isnan(f)) return f;
    return s.get_string(key, "");
}

// The inverse of stored(): writes the value back with its own type, and deletes a key that was
// absent, so that a key added since does not linger.
void restore(platform::ProfileStore& s, const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v))
        s.set_int(key, *i);
    else if (auto* f = std::get_if<float>(&v))
        s.set_float(key, *f);
    else if (auto* t = std::get_if<std::string>(&v))
        s.set_string(key, *t);
    else
        s.delete_key(key);
}

// Puts the type in front of the value, so the int 1 and the text "1" stay distinct. The
// broken-snapshot checks compare these texts instead of the variants because a stored NaN would
// not equal itself, while its description does.
std::string describe(const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return "float " + std::to_string(*f);
    if (auto* t = std::get_if<std::string>(&v)) return "text \"" + *t + "\"";
    return "absent";
}

enum class Kind { Int, Float, Text };
// A key name with the type the save must give it; booleans count as Text because they are stored
// as words.
struct Key {
    std::string name;
    Kind kind;
};

// The snapshot's keys, spelled out here on their own so that a slip in the game's names shows.
std::vector<Key> snapshot_keys() {
    // The list comes to 80 keys: 9 single values, 10 slot states, 10 slot towers, 30 tower counts,
    // 7 upgrade levels, 4 offers with 4 names, 5 mission states and one notice. A field added to
    // the save needs its key here too, or the type, batch and missing-key tests will pass it over.
    std::vector<Key> keys = {
        {"_ROUND", Kind::Int},   {"_MONEY", Kind::Int},       {"_HP_MAX", Kind::Float},
        {"_HP", Kind::Float},    {"_EXP", Kind::Int},         {"_TICKET", Kind::Int},
        {"_DIAMOND", Kind::Int}, {"_FEVER_COUNT", Kind::Int}, {"_EQUIP_TOWER_QUANTITY", Kind::Int}};
    for (int i = 0; i < 10; ++i) keys.push_back({"_EQUIP_" + std::to_string(i), Kind::Text});
    for (int i = 0; i < 10; ++i) keys.push_back({"_EQUIP_TOWER_" + std::to_string(i), Kind::Text});
    for (const char* r : {"NORMAL", "MAGIC", "RARE", "UNIQUE", "EPIC"})
        for (int i = 0; i < 6; ++i)
            keys.push_back({std::string("_") + r + "_TOWER_" + std::to_string(i), Kind::Int});
    for (const char* u : {"_UPGRADE_NORMAL", "_UPGRADE_MAGIC", "_UPGRADE_RARE", "_UPGRADE_UNIQUE",
                          "_UPGRADE_EPIC", "_UPGRADE_HP_MAX", "_UPGRADE_HP_REGEN"})
        keys.push_back({u, Kind::Int});
    for (int k = 0; k < 4; ++k) keys.push_back({"_SPRITE_ROLL_" + std::to_string(k), Kind::Text});
    for (int k = 0; k < 4; ++k) keys.push_back({"_LABEL_ROLL_" + std::to_string(k), Kind::Text});
    for (int m = 0; m < 5; ++m) keys.push_back({"_CLEAR_MISSION_" + std::to_string(m), Kind::Text});
    keys.push_back({"_MISSION_NOTICE_0", Kind::Text});
    return keys;
}

// Every key of the profile catalogue and of the snapshot.
std::vector<std::string> every_key() {
    // Joins the general profile keys to the snapshot's, so a test can notice a change anywhere in
    // the profile. A name in both lists does no harm, since the callers use the names as map keys.
    std::vector<std::string> keys(profile_key_catalogue.begin(), profile_key_catalogue.end());
    for (const Key& k : snapshot_keys()) keys.push_back(k.name);
    return keys;
}

// Title and text must match the game's notice character for character; notice_text() joins the two
// labels with one space before they are compared.
constexpr const char* kBrokenTitle = "저장된 전투를 불러올 수 없어요";
constexpr const char* kBrokenText = "새 전투를 시작합니다.";

class SnapshotTest : public BattleTest {
  protected:
    // These three look the object up on every call, so a test that loads another battle does not
    // go on using one it held from before.
    TOWER_UPGRADE& upgrade() { return *TOWER_UPGRADE::H(); }
    TOWER_MISSION& mission() { return *TOWER_MISSION::H(); }
    MNG_POPUP& popup() { return *MNG_POPUP::H(); }

    // A battle with short, quiet rounds: a 3-second lead-in, two standing minions a round.
    void begin() {
        // start() comes last because it decides between resuming and a fresh battle from the
        // profile's SAVED_GAME. The same helper therefore opens the battle to be saved and the one
        // that resumes it. The round settings are made again after each load().
        load();
        set_every_round(3, 2, 0.5f, 15);
        use_inert_monsters();
        start();
    }

    // The battle of round 23 that the tests save: every saved field away from its start value.
    void play_to_round_23() {
        begin();
        MNG_OBJECT& s = o();
        // The index counts from zero, so 23 is shown to the player as round 24.
        s._ROUND = 23;
        game().SET_MONEY(345);
        tower()._HP_MAX = 115;
        // A half is exact in binary, so the value can be compared with plain equality after the
        // save. It also shows that the label drops the fraction: 77.5 reads as 77/115.
        tower()._HP = 77.5f;
        s._EXP = 12;
        s._TICKET = 9;
        s._DIAMOND = 2;
        s._FEVER_COUNT = 150;
        // Deliberately different from the three towers placed below: the resume must give back the
        // stored 1, not a count of the filled slots.
        s._EQUIP_TOWER_QUANTITY = 1;
        // Slots 0 and 1 are open from the start, so this makes 0 to 4 open. Towers go into 0, 2
        // and 4, which leaves 1 and 3 open but empty and 5 to 9 locked: all three slot states are
        // in the save.
        for (int i = 2; i <= 4; ++i) s.EQUIP[i] = true;
        tower().EQUIP_TOWER[0] = "0_FIREBALL";
        tower().EQUIP_TOWER[2] = "3_GHOST";
        tower().EQUIP_TOWER[4] = "4_STORM";
        // Cooldowns are not part of the snapshot. A value far from zero makes it visible that the
        // resumed slots begin ready.
        tower().COOL_TIME.fill(4.5f);
        s.NORMAL_TOWER = {2, 0, 1, 0, 7, 0};  // completes no open mission on the resume
        s.MAGIC_TOWER = {0, 1, 0, 0, 0, 0};
        s.RARE_TOWER = {0, 0, 0, 2, 0, 0};
        s.UNIQUE_TOWER = {1, 0, 0, 0, 0, 0};
        s.EPIC_TOWER = {0, 0, 0, 0, 0, 1};
        upgrade()._UPGRADE_NORMAL = 3;
        upgrade()._UPGRADE_MAGIC = 1;
        upgrade()._UPGRADE_UNIQUE = 2;
        upgrade()._UPGRADE_EPIC = 5;
        upgrade()._UPGRADE_HP_MAX = 3;
        upgrade()._UPGRADE_HP_REGEN = 4;
        // The id and the shop name of an offer are stored under separate keys, so they are set as
        // a matching pair. Offers 1 and 2 keep what the battle rolled.
        s.SPRITE_ROLL[0]->sprite_name = "0_DART";
        s.LABEL_ROLL[0]->text = "표창 타워";
        s.SPRITE_ROLL[3]->sprite_name = "3_GATLING";
        s.LABEL_ROLL[3]->text = "게틀링 타워";
        mission()._CLEAR_MISSION = {true, false, true, false, false};
        mission().restore_mission_notice("창 타워 5개 모으기");  // mission 0 counts "0_SPEAR"
        // A fever is running: it is not saved.
        s._FEVER_STARTED = true;
        s._FEVER_GOLD = BALANCE::FEVER_GOLD;
        s._FEVER_SPEED = BALANCE::FEVER_SPEED;
        s._SHIELD_COUNT = 0;
    }

    // A valid snapshot in the profile, and its keys as saved.
    std::map<std::string, Stored> saved;
    // Leaves a valid snapshot in the store and a copy of every key, with its type, in saved. A
    // failed ASSERT in here ends this helper but not the test that called it.
    void save_round_23() {
        play_to_round_23();
        ASSERT_TRUE(game().AUTO_SAVE());
        for (const std::string& k : every_key()) saved[k] = stored(*store, k);
    }
    // Undoes whatever the last case did to the profile. That includes SAVED_GAME, which a refused
    // snapshot leaves at 0: without setting it back to 1, the next start would not look at the
    // snapshot at all.
    void put_back_saved() {
        for (const auto& [k, v] : saved) restore(*store, k, v);
    }
    std::string notice_text() {
        return label("POPUP_NOTICE_MISSION/LABEL_TITLE") + " " + label("POPUP_NOTICE_MISSION/LABEL_TEXT");
    }
};

}  // namespace

// [SECTION] save and resume

TEST_F(SnapshotTest, a_battle_saved_in_round_23_resumes_as_saved_and_plays_on) {
    save_round_23();
    EXPECT_EQ(store->get_int("SAVED_GAME"), 1);

    begin();  // the next battle start resumes
    // Taken after begin(), so that it refers to the battle just loaded.
    MNG_OBJECT& s = o();
    EXPECT_EQ(s._ROUND, 23);
    // The round shows at once, and over the lead-in's countdown the round it leads to.
    EXPECT_EQ(label("LABEL_TIMER"), "24/50");
    EXPECT_EQ(label("LABEL_LEAD_IN"), "24 라운드까지");
    EXPECT_EQ(s._MONEY, 345);
    EXPECT_EQ(label("LABEL_MONEY"), "345");
    EXPECT_EQ(tower()._HP_MAX, 115);
    EXPECT_EQ(tower()._HP, 77.5f);
    EXPECT_EQ(label("LABEL_HP"), "77/115");
    EXPECT_EQ(s._EXP, 12);
    EXPECT_EQ(s._TICKET, 9);
    EXPECT_EQ(s._DIAMOND, 2);
    EXPECT_EQ(label("LABEL_GOT_TICKET"), "+9");
    EXPECT_EQ(label("LABEL_GOT_DIAMOND"), "+2");
    EXPECT_EQ(s._FEVER_COUNT, 150);
    EXPECT_EQ(s._EQUIP_TOWER_QUANTITY, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.EQUIP[i], i <= 4) << i;
    EXPECT_EQ(s._PRICE_EQUIP, 60);  // 10, plus 10 for each of the five open slots
    const std::array<std::string, 10> slots = {"0_FIREBALL", "NULL", "3_GHOST", "NULL", "4_STORM",
                                               "NULL",       "NULL", "NULL",    "NULL", "NULL"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tower().EQUIP_TOWER[i], slots[i]) << i;
        EXPECT_NEAR(tower().COOL_TIME[i], 0, 1.0 / 60 + 1e-4) << i;  // 0, then at most one frame counted down
        engine::Node* pic = node("EQUIP_SLOTS/2_SELL_" + std::to_string(i) + "/3_SPRITE");
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->active_self(), slots[i] != "NULL") << i;
        if (slots[i] != "NULL") {
            EXPECT_EQ(pic->get<engine::Sprite>()->sprite_name, slots[i]);
        }
    }
    // Slot 3 is open and empty, slot 5 is locked; the two differ by the sprite on the cell itself,
    // while the tower picture is hidden in both.
    EXPECT_EQ(node("EQUIP_SLOTS/2_SELL_3")->get<engine::Sprite>()->sprite_name, "SELL_EQUIP");
    EXPECT_EQ(node("EQUIP_SLOTS/2_SELL_5")->get<engine::Sprite>()->sprite_name, "SELL_LOCK");
    EXPECT_EQ(s.NORMAL_TOWER, (MNG_OBJECT::Counts{2, 0, 1, 0, 7, 0}));
    EXPECT_EQ(s.MAGIC_TOWER, (MNG_OBJECT::Counts{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(s.RARE_TOWER, (MNG_OBJECT::Counts{0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(s.UNIQUE_TOWER, (MNG_OBJECT::Counts{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.EPIC_TOWER, (MNG_OBJECT::Counts{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s.NORMAL_LABEL[4]->text, "7");
    EXPECT_EQ(upgrade()._UPGRADE_NORMAL, 3);
    EXPECT_EQ(upgrade()._UPGRADE_MAGIC, 1);
    EXPECT_EQ(upgrade()._UPGRADE_RARE, 0);
    EXPECT_EQ(upgrade()._UPGRADE_UNIQUE, 2);
    EXPECT_EQ(upgrade()._UPGRADE_EPIC, 5);
    EXPECT_EQ(upgrade()._UPGRADE_HP_MAX, 3);
    EXPECT_EQ(upgrade()._UPGRADE_HP_REGEN, 4);
    EXPECT_EQ(upgrade()._PRICE_NORMAL, 13);  // recomputed from the restored level
    EXPECT_EQ(s.SPRITE_ROLL[0]->sprite_name, "0_DART");
    EXPECT_EQ(s.LABEL_ROLL[0]->text, "표창 타워");
    EXPECT_EQ(s.SPRITE_ROLL[3]->sprite_name, "3_GATLING");
    EXPECT_EQ(s.LABEL_ROLL[3]->text, "게틀링 타워");
    EXPECT_EQ(mission()._CLEAR_MISSION, (std::array<bool, 5>{true, false, true, false, false}));
    // The drawn mission has no key of its own. The snapshot holds just the notice text, and the
    // index 4 is regained from it.
    EXPECT_EQ(mission()._RANDOM_MISSION, 4);
    EXPECT_EQ(mission().ORIGINAL_NOTICE[0]->text, "창 타워 5개 모으기");
    // Mission 0 was saved as cleared, so its reward label shows the done text; mission 1 is still
    // open and shows its reward.
    EXPECT_EQ(mission().ORIGINAL_REWARD[0]->text, "완료");
    EXPECT_EQ(mission().ORIGINAL_REWARD[1]->text, "+30");
    // Not saved, so fresh: the fever, the shields, the missions' fever count, the kill count.
    EXPECT_FALSE(s._FEVER_STARTED);
    EXPECT_EQ(s._FEVER_GOLD, 0);
    EXPECT_EQ(s._FEVER_SPEED, 1);
    EXPECT_EQ(mission()._FEVER_COUNT, 0);
    EXPECT_EQ(s._CURRENT_KILL, 0);
    EXPECT_FALSE(s._ROUND_STARTED);
    EXPECT_EQ(store->get_int("SAVED_GAME"), 1);
    seconds(1.1);  // the fever gauge shows the saved charge, still charging
    // The saved charge of 150 fills three quarters of the gauge.
    EXPECT_FLOAT_EQ(s.SPRITE_FEVER->fill_amount, 0.75f);
    EXPECT_EQ(s.SPRITE_FEVER->color.g, 0.92f);

    // Round 0's lead-in, then round 23 spawns; its clear pays and schedules round 24.
    ASSERT_TRUE(run_until_round_started(10));
    EXPECT_EQ(s._ROUND, 23);
    // Both kills of the round are needed again: progress within a round is not saved, so a resumed
    // round is played from its beginning.
    EXPECT_EQ(s._CURRENT_KILL, 2);
    // At an interval of half a second, one more second is enough for the second and last minion.
    seconds(1);
    EXPECT_EQ(monster_count(), 2u);
    EXPECT_GE(tower()._HP, 77.5f);  // never below the saved hit points, only regenerated
    EXPECT_FALSE(s._GAME_OVER);
    kill_all();
    EXPECT_EQ(s._ROUND, 24);
    // The clear adds its one ticket to the 9 restored, so gains go on from the saved total.
    EXPECT_EQ(s._TICKET, 10);
    EXPECT_EQ(label("LABEL_GOT_TICKET"), "+10");
    ASSERT_TRUE(run_until_round_started(10));
    EXPECT_EQ(s._ROUND, 24);
}

TEST_F(SnapshotTest, a_resumed_battle_shows_the_offer_boxes_its_round_has_opened) {
    struct Case {
        int round;
        bool box_2_open, box_3_open;
    };
    // The cases sit on both sides of the two limits: index 9 has both covers, 10 opens box 2, 15
    // changes nothing more, and 20 opens box 3.
    for (const Case& c : {Case{9, false, false}, Case{10, true, false}, Case{15, true, false},
                          Case{20, true, true}, Case{23, true, true}}) {
        save_round_23();
        // Changing this one key keeps the rest of the snapshot valid, so the resume accepts it
        // with another round.
        store->set_int("_ROUND", c.round);
        begin();  // resumes, still in round 1's lead-in
        ASSERT_EQ(o()._ROUND, c.round);
        EXPECT_EQ(node("3_BOX_2/LOCK")->active_self(), !c.box_2_open) << c.round;
        EXPECT_EQ(node("3_BOX_3/LOCK")->active_self(), !c.box_3_open) << c.round;
        // The next pass saves a new battle through begin(), which would resume this snapshot if
        // the flag stayed set.
        store->set_int("SAVED_GAME", SAVED::NULL_);
    }
}

TEST_F(SnapshotTest, booleans_are_stored_as_the_texts_true_and_false_and_empty_slots_as_null) {
    save_round_23();
    EXPECT_EQ(store->get_string("_EQUIP_0"), "True");
    EXPECT_EQ(store->get_string("_EQUIP_4"), "True");
    EXPECT_EQ(store->get_string("_EQUIP_5"), "False");
    EXPECT_EQ(store->get_string("_EQUIP_9"), "False");
    EXPECT_EQ(store->get_string("_CLEAR_MISSION_0"), "True");
    EXPECT_EQ(store->get_string("_CLEAR_MISSION_1"), "False");
    EXPECT_EQ(store->get_string("_EQUIP_TOWER_1"), "NULL");
    EXPECT_EQ(store->get_string("_EQUIP_TOWER_2"), "3_GHOST");
    EXPECT_EQ(store->get_string("_MISSION_NOTICE_0"), "창 타워 5개 모으기");
    EXPECT_EQ(store->get_float("_HP"), 77.5f);
    EXPECT_EQ(store->get_int("_UPGRADE_HP_REGEN"), 4);
    EXPECT_EQ(store->get_int("_RARE_TOWER_3"), 2);
    // Every key with its type, nothing else.
    for (const Key& k : snapshot_keys()) {
        // The type is checked as well as the presence, since a number stored as text would make
        // the resume refuse the snapshot.
        const Stored v = stored(*store, k.name);
        const bool right = (k.kind == Kind::Int && std::holds_alternative<int>(v)) ||
                           (k.kind == Kind::Float && std::holds_alternative<float>(v)) ||
                           (k.kind == Kind::Text && std::holds_alternative<std::string>(v));
        EXPECT_TRUE(right) << k.name << " is " << describe(v);
    }
}

using tests::RecordingStore;

TEST_F(SnapshotTest, a_save_is_one_batch_that_marks_the_snapshot_present_last) {
    play_to_round_23();
    RecordingStore recorder(*store);
    platform::context().profile = &recorder;
    // The result is kept and the real store put back before anything is asserted. A failing ASSERT
    // leaves the test at once, and the context must not be left pointing at the local recorder.
    const bool saved_now = game().AUTO_SAVE();
    platform::context().profile = store.get();
    ASSERT_TRUE(saved_now);
    // Guards the lookup of the last entry but one below, and is the least a batch can hold: begin,
    // one write, commit.
    ASSERT_GE(recorder.log.size(), 3u);
    EXPECT_EQ(recorder.log.front(), "begin");
    EXPECT_EQ(recorder.log.back(), "commit");
    // The flag is the last write before the commit, so it is set after all the values it vouches
    // for.
    EXPECT_EQ(recorder.log[recorder.log.size() - 2], "SAVED_GAME=1");
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "begin"), 1);
    EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "commit"), 1);
    // Every key of the snapshot is written inside it, and nothing is deleted.
    for (const Key& k : snapshot_keys()) {
        // A log line counts if it is the bare name or starts with the name and an equals sign. The
        // sign matters: without it, a line for _HP_MAX would also pass as one for _HP.
        const bool written = std::any_of(
            recorder.log.begin(), recorder.log.end(),
            [&](const std::string& line) { return line == k.name || line.rfind(k.name + "=", 0) == 0; });
        EXPECT_TRUE(written) << k.name;
    }
    for (const std::string& line : recorder.log) EXPECT_NE(line.rfind("delete ", 0), 0u) << line;
}

TEST_F(SnapshotTest, an_empty_open_slot_stays_empty_and_the_equip_button_fills_it) {
    save_round_23();
    begin();
    ASSERT_EQ(tower().EQUIP_TOWER[1], "NULL");
    engine::Node* cell = node("3_LABEL_RARE/2_SELL_3");  // "2_WATERGUN", two held
    ASSERT_TRUE(cell);
    // Tapping the cell only opens the tower popup; the button below does the equipping. Slot 0 is
    // taken, so the tower lands in slot 1, the first open and empty one, and one of the two held
    // is used up.
    game().EQUIP_TOWER(*cell);
    ASSERT_TRUE(popup().IS_POPUP_TOWER());
    game().EQUIP_TOWER_BUTTON();
    EXPECT_EQ(tower().EQUIP_TOWER[1], "2_WATERGUN");
    EXPECT_EQ(o().RARE_TOWER[3], 1);
}

TEST_F(SnapshotTest, a_resumed_battle_in_another_mode_keeps_the_snapshot_for_the_next_start) {
    save_round_23();
    // begin() is spelled out here because it loads the default mode. The mode comes from this load
    // and not from the snapshot, which has no key for it.
    load(BALANCE::MODE_GOLD);
    set_every_round(3, 2, 0.5f, 15);
    start();
    EXPECT_EQ(o()._ROUND, 23);
    EXPECT_EQ(data->_GAME_MODE, BALANCE::MODE_GOLD);
    game().CHANGE_SCENE();  // leaving writes nothing
    seconds(1);
    // Resuming does not use the snapshot up: the flag stays set and the same battle can be resumed
    // once more.
    EXPECT_EQ(store->get_int("SAVED_GAME"), 1);
    begin();
    EXPECT_EQ(o()._ROUND, 23);
    EXPECT_EQ(o()._MONEY, 345);
}

TEST_F(SnapshotTest, a_finished_battle_is_not_saved_and_the_save_button_stays_with_a_notice) {
    save_round_23();
    begin();
    // An amount unlike the saved 345, so that a save which slipped through would show in the
    // stored gold.
    game().SET_MONEY(999);
    o()._ROUND_CLEARED = true;  // the puppet is out
    EXPECT_FALSE(game().AUTO_SAVE());
    o()._ROUND_CLEARED = false;
    // The two ways a battle ends are tried apart, each with the other flag down, so each has to
    // refuse the save by itself.
    o()._GAME_OVER = true;
    game().SAVE_GAME();
    frames(1);
    EXPECT_EQ(store->get_int("_MONEY"), 345);  // the older snapshot is kept
    EXPECT_EQ(store->get_int("SAVED_GAME"), 1);
    EXPECT_TRUE(shown("POPUP_NOTICE_MISSION"));
    EXPECT_EQ(label("POPUP_NOTICE_MISSION/LABEL_TITLE"), "지금은 저장할 수 없어요");
    // Gives a change of scene time to happen, so the check below would notice the player being
    // sent away.
    seconds(1);
    EXPECT_TRUE(MNG_GAME::H());  // still in the battle
}

TEST_F(SnapshotTest, a_save_the_profile_cannot_store_keeps_the_player_in_the_battle_with_a_notice) {
    // A profile whose batches never reach the disk (a full disk): the commit says so.
    tests::RefusingStore refusing(*store);
    play_to_round_23();
    // Swapped in after the battle has been set up, so only the save meets the refusing store. The
    // context keeps a plain pointer to this local object, which is why the real store goes back at
    // the end and no ASSERT stands in between.
    platform::context().profile = &refusing;
    game().SAVE_GAME();
    frames(1);
    EXPECT_TRUE(MNG_GAME::H());  // not sent to the lobby as if saved
    EXPECT_TRUE(shown("POPUP_NOTICE_MISSION"));
    EXPECT_EQ(notice_text(), "저장하지 못했어요 저장 공간을 확인해 주세요.");
    seconds(1);
    EXPECT_TRUE(MNG_GAME::H());
    platform::context().profile = store.get();
}

// [SECTION] broken snapshots

// A broken snapshot: a fresh battle, the flag cleared, the notice, and no other key touched.
class BrokenSnapshotTest : public SnapshotTest {
  protected:
    // Expects the caller to have spoiled the stored snapshot already. It records the whole
    // profile, starts a battle, checks the start values and the notice, and compares the profile
    // again before playing on, since only the start itself is under test there.
    void expect_fresh_start(const std::string& what) {
        // Many cases run through this one helper; the trace names the case in each failure
        // message.
        SCOPED_TRACE(what);
        std::map<std::string, Stored> before;
        for (const std::string& k : every_key()) before[k] = stored(*store, k);
        begin();
        EXPECT_EQ(o()._ROUND, 0);
        EXPECT_EQ(o()._MONEY, 20);
        EXPECT_EQ(tower()._HP_MAX, 100);
        EXPECT_EQ(tower()._HP, 100);
        EXPECT_EQ(label("LABEL_HP"), "100/100");
        for (const std::string& id : tower().EQUIP_TOWER) EXPECT_EQ(id, "NULL");
        EXPECT_EQ(o()._PRICE_EQUIP, 10);
        EXPECT_EQ(o().EPIC_TOWER[5], 0);
        EXPECT_EQ(upgrade()._UPGRADE_EPIC, 0);
        EXPECT_EQ(mission()._CLEAR_MISSION, (std::array<bool, 5>{}));
        EXPECT_EQ(mission().ORIGINAL_REWARD[0]->text, "+50");
        EXPECT_FALSE(mission().ORIGINAL_NOTICE[0]->text.empty());
        EXPECT_EQ(store->get_int("SAVED_GAME"), 0);
        EXPECT_TRUE(shown("POPUP_NOTICE_MISSION"));
        EXPECT_EQ(notice_text(), std::string(kBrokenTitle) + " " + kBrokenText);
        for (const std::string& k : every_key()) {
            // The flag is the one key the refusal may change. The rejected values stay in the
            // profile exactly as they were, the spoiled one included.
            if (k != "SAVED_GAME") {
                EXPECT_EQ(describe(stored(*store, k)), describe(before[k])) << k;
            }
        }
        // The fresh battle plays: round 0 starts, and the base is not falling.
        ASSERT_TRUE(run_until_round_started(10));
        EXPECT_EQ(o()._ROUND, 0);
        EXPECT_FALSE(o()._GAME_OVER);
        EXPECT_FALSE(shown("POPUP_NOTICE_MISSION"));  // the notice went after its time
    }
};

TEST_F(BrokenSnapshotTest, a_malformed_or_out_of_range_value_starts_a_fresh_battle) {
    save_round_23();
    struct Case {
        const char* what;
        // Each case is a function on the store, since some write another type, some another value,
        // and one writes two keys.
        std::function<void(platform::ProfileStore&)> spoil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case spoils one thing in an otherwise valid snapshot, so the refusal can be traced to
    // it. Limits come from the saved values: 116 hit points exceed the saved maximum of 115, slot
    // 7 is locked, and opening slot 6 leaves the locked slot 5 before it. Doubling 1500000000
    // tickets gives 3000000000, above the largest int, 2147483647.
    const std::vector<Case> cases = {
        {"a text for the gold", [](auto& s) { s.set_string("_MONEY", "345"); }},
        {"a text for the hit points", [](auto& s) { s.set_string("_HP", "77.5"); }},
        {"a float for the round", [](auto& s) { s.set_float("_ROUND", 23.0f); }},
        {"a number for a boolean", [](auto& s) { s.set_int("_EQUIP_3", 1); }},
        {"a boolean in lower case", [](auto& s) { s.set_string("_EQUIP_3", "true"); }},
        {"an empty boolean", [](auto& s) { s.set_string("_CLEAR_MISSION_4", ""); }},
        {"a boolean that is neither", [](auto& s) { s.set_string("_EQUIP_0", "Yes"); }},
        {"a tower id of none of the thirty", [](auto& s) { s.set_string("_EQUIP_TOWER_2", "2_WATERGUNN"); }},
        {"an empty tower id", [](auto& s) { s.set_string("_EQUIP_TOWER_0", ""); }},
        {"the empty slot in lower case", [](auto& s) { s.set_string("_EQUIP_TOWER_1", "null"); }},
        {"a tower in a locked slot", [](auto& s) { s.set_string("_EQUIP_TOWER_7", "1_CROW"); }},
        {"an offer of another rarity than its box",
         [](auto& s) { s.set_string("_SPRITE_ROLL_1", "0_BULLET"); }},
        {"an offer of no tower", [](auto& s) { s.set_string("_SPRITE_ROLL_2", "NULL"); }},
        {"round 50", [](auto& s) { s.set_int("_ROUND", 50); }},
        {"round -1", [](auto& s) { s.set_int("_ROUND", -1); }},
        {"a negative tower count", [](auto& s) { s.set_int("_RARE_TOWER_2", -1); }},
        {"negative gold", [](auto& s) { s.set_int("_MONEY", -5); }},
        {"a negative gain", [](auto& s) { s.set_int("_TICKET", -1); }},
        {"a negative fever charge", [](auto& s) { s.set_int("_FEVER_COUNT", -1); }},
        {"a negative upgrade level", [](auto& s) { s.set_int("_UPGRADE_MAGIC", -2); }},
        {"a regeneration level past its cap", [](auto& s) { s.set_int("_UPGRADE_HP_REGEN", 9); }},
        {"a fallen base", [](auto& s) { s.set_float("_HP", 0); }},
        {"hit points that are no number", [nan](auto& s) { s.set_float("_HP", nan); }},
        {"more hit points than the maximum", [](auto& s) { s.set_float("_HP", 116); }},
        {"no maximum", [](auto& s) { s.set_float("_HP_MAX", 0); }},
        // Values that would wrap round when the battle adds to them or doubles them.
        {"tickets that double past the largest number", [](auto& s) { s.set_int("_TICKET", 1500000000); }},
        {"the largest number of diamonds", [](auto& s) { s.set_int("_DIAMOND", 2147483647); }},
        {"the largest amount of gold", [](auto& s) { s.set_int("_MONEY", 2147483647); }},
        {"the largest tower count", [](auto& s) { s.set_int("_NORMAL_TOWER_3", 2147483647); }},
        {"a base upgrade whose price wraps", [](auto& s) { s.set_int("_UPGRADE_HP_MAX", 1000000000); }},
        {"the largest fever charge", [](auto& s) { s.set_int("_FEVER_COUNT", 2147483647); }},
        {"a base beyond any upgrade",
         [](auto& s) {
             // Both values are raised together, so the hit points still do not exceed the maximum
             // and both are finite floats. What remains to be refused is the size itself.
             s.set_float("_HP_MAX", 3e38f);
             s.set_float("_HP", 3e38f);
         }},
        {"an open slot after a locked one", [](auto& s) { s.set_string("_EQUIP_6", "True"); }},
    };
    for (const Case& c : cases) {
        // Without this the spoiled values would pile up, and a later case could be refused for an
        // earlier case's reason.
        put_back_saved();
        c.spoil(*store);
        expect_fresh_start(c.what);
    }
}

TEST_F(BrokenSnapshotTest, any_one_missing_key_starts_a_fresh_battle) {
    save_round_23();
    // Each of the 80 keys is removed in turn, including those that hold mere display texts such as
    // the offers' names. A resume takes the whole snapshot or none of it.
    for (const Key& k : snapshot_keys()) {
        put_back_saved();
        store->delete_key(k.name);
        expect_fresh_start("without " + k.name);
    }
}

TEST_F(BrokenSnapshotTest, a_flag_other_than_0_or_1_means_no_snapshot_and_a_whole_fresh_battle) {
    save_round_23();
    for (int flag : {2, -1}) {
        SCOPED_TRACE(flag);
        // The snapshot's values are all still valid here, so the flag alone keeps the battle from
        // resuming. The shared helper is not used because it also demands the notice and a flag
        // set back to 0.
        set_key("SAVED_GAME", flag);
        begin();
        EXPECT_EQ(o()._ROUND, 0);
        EXPECT_EQ(tower()._HP_MAX, 100);
        EXPECT_EQ(tower()._HP, 100);
        EXPECT_EQ(label("LABEL_HP"), "100/100");
        EXPECT_EQ(mission().ORIGINAL_REWARD[0]->text, "+50");
        ASSERT_TRUE(run_until_round_started(10));
        EXPECT_FALSE(o()._GAME_OVER);
    }
}

TEST_F(BrokenSnapshotTest, a_flag_without_any_snapshot_starts_a_fresh_battle) {
    // Seeds a profile that has no snapshot keys, so the flag set next promises a snapshot of which
    // nothing exists.
    data->INIT_DATA();  // the profile as the program seeds it
    set_key("SAVED_GAME", 1);
    // An ordinary profile value away from its seed; the comparison of every key shows that the
    // refusal leaves it alone.
    set_key("USER_TICKET", 4);
    expect_fresh_start("no snapshot keys at all");
}

// [SECTION] save and quit, played by the program

namespace {

// Runs the program headless on a fresh profile file with a script of tests/scripts.
std::vector<std::string> run_program(const std::string& script, int& status) {
    // The exit status goes out through the parameter and the printed lines are returned, so a test
    // can check the exit before it looks at the output.
    const rimguard::tests::BinaryRun run =
        rimguard::tests::run_headless_script(rimguard::tests::script_in_dir(script));
    status = run.status;
    return run.lines;
}

}  // namespace

TEST(SnapshotScript, the_save_button_saves_leaves_for_the_lobby_and_the_next_battle_resumes) {
    // Starts as a failure, so the check below passes only if the run really reported 0.
    int status = -1;
    const std::vector<std::string> lines = run_program("save_and_resume.txt", status);
    ASSERT_EQ(status, 0);
    // The lines must come in the order the script prints them, with none extra or missing. The
    // price of 40 follows the same rule as in the resume test: 10, plus 10 for each of the three
    // open slots 0 to 2.
    const std::vector<std::string> expected = {
        "profile SAVED_GAME = 0",
        // after the save button, in the lobby
        "visible MNG_GAME = false",
        "profile SAVED_GAME = 1",
        "profile _ROUND = 23",
        "profile _MONEY = 345",
        // the resumed battle
        "state MNG_OBJECT._ROUND = 23",
        "state MNG_OBJECT._MONEY = 345",
        "label LABEL_HP = 77/115",
        "state MNG_TOWER.EQUIP_TOWER[1] = 3_GHOST",
        "state MNG_OBJECT.EQUIP[2] = true",
        "state MNG_OBJECT._PRICE_EQUIP = 40",
        "state TOWER_UPGRADE._UPGRADE_HP_REGEN = 4",
        "state MNG_OBJECT._ROUND_STARTED = true",
        "state MNG_OBJECT._ROUND = 23",
        "state MNG_OBJECT._GAME_OVER = false",
    };
    EXPECT_EQ(lines, expected);
}
