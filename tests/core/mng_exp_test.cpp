// Levels and experience: level-ups with carry-over, several levels from one gain, the caps at
// player index 99 and relic level 5 with their experience of 1, the profile writes of each, the
// shipped curve against what battles pay, and the loader's refusal of broken tables.
#include "core/mng_exp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/mng_round.h"
#include "core/profile_keys.h"
#include "engine/engine_fixture.h"
#include "engine/reflect.h"
#include "platform/context.h"
#include "platform/profile_store.h"
#include "support/recording_store.h"

using namespace rimguard;
using nlohmann::json;

namespace {

using tests::RecordingStore;

// Player row i needs 100 + 10 i; relic row k needs 10 (k + 1): numbers whose sums show which
// row a level-up took.
ExpTables test_tables() {
    // Each row's first value is its own index, the label the loader insists on. The last rows come
    // to 100 + 10 * 99 = 1090 for the player and 10 * 6 = 60 for a relic, the requirements the
    // tests at the caps expect.
    ExpTables t;
    for (int i = 0; i < player_level_rows; ++i) t.LEVEL[i] = {i, 100 + 10 * i};
    for (int k = 0; k < relic_level_rows; ++k) t.RELIC[k] = {k, 10 * (k + 1)};
    return t;
}

// Every test here reads and writes through the recording store, which the manager reaches by way
// of the platform context. The manager is constructed before SetUp installs the store, so its
// mirrors hold this profile's values only after start, SET_START or one of the refreshes has run.
struct MngExpGains : ::testing::Test {
    RecordingStore store;
    MNG_EXP exp{test_tables()};
    void SetUp() override { platform::context().profile = &store; }
    // The context holds a bare pointer to a member of the fixture. Without this reset it would
    // point at a destroyed store once the test object is gone.
    void TearDown() override { platform::context().profile = nullptr; }

    // Stores a player level and experience, mirrors them, and forgets the writes.
    void player_at(int level, int cur) {
        // The order matters: the keys must be stored before the refresh copies them into the
        // mirrors, and the log is cleared last because the two set_int calls are recorded as well.
        // A test then sees only the writes of the gain it makes.
        store.set_int("USER_LEVEL", level);
        store.set_int("USER_EXP", cur);
        exp.REFRESH_EXP();
        store.writes.clear();
    }
    // The same preparation for relic n, whose two profile keys come from the key helpers, such as
    // RELIC_LEVEL_2 and RELIC_EXP_2 for n = 2.
    void relic_at(int n, int level, int cur) {
        store.set_int(relic_level_key(n), level);
        store.set_int(relic_exp_key(n), cur);
        exp.REFRESH_RELIC_EXP();
        store.writes.clear();
    }
};

using Writes = std::vector<std::string>;

}  // namespace

// Only the player and relic 3 have stored values, so the other seven relics show what missing keys
// give: level 0, no experience and the requirement of row 0. The requirements follow from the
// mirrored levels: 100 + 10 * 7 = 170 for the player, 10 * (2 + 1) = 30 for relic 3 and 10 for the
// rest.
TEST_F(MngExpGains, refresh_mirrors_the_profile_and_takes_each_levels_requirement) {
    store.set_int("USER_LEVEL", 7);
    store.set_int("USER_EXP", 55);
    store.set_int("RELIC_LEVEL_3", 2);
    store.set_int("RELIC_EXP_3", 9);
    exp.start();
    EXPECT_EQ(exp._USER_LEVEL, 7);
    EXPECT_EQ(exp._USER_CUR_EXP, 55);
    EXPECT_EQ(exp._USER_MAX_EXP, 170);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(exp._RELIC_LEVEL[n], n == 3 ? 2 : 0) << n;
        EXPECT_EQ(exp._RELIC_CUR_EXP[n], n == 3 ? 9 : 0) << n;
        EXPECT_EQ(exp._RELIC_MAX_EXP[n], n == 3 ? 30 : 10) << n;
    }
}

// Values outside the tables are pulled to the nearest valid one before a row is looked up: player
// level 250 to 99, experience -40 to 0, relic level 9 to 5 and relic level -2 to 0. An unclamped
// level would index past the row arrays.
TEST_F(MngExpGains, a_damaged_profile_is_mirrored_inside_the_tables_and_left_as_it_is) {
    store.set_int("USER_LEVEL", 250);
    store.set_int("USER_EXP", -40);
    store.set_int("RELIC_LEVEL_0", 9);
    store.set_int("RELIC_LEVEL_1", -2);
    // Seeding the damaged values was itself recorded, so the log is emptied here and the check for
    // no writes counts SET_START alone.
    store.writes.clear();
    exp.SET_START();
    EXPECT_EQ(exp._USER_LEVEL, 99);
    EXPECT_EQ(exp._USER_CUR_EXP, 0);
    EXPECT_EQ(exp._USER_MAX_EXP, 1090);
    EXPECT_EQ(exp._RELIC_LEVEL[0], 5);
    EXPECT_EQ(exp._RELIC_MAX_EXP[0], 60);
    EXPECT_EQ(exp._RELIC_LEVEL[1], 0);
    EXPECT_TRUE(store.writes.empty());  // reading repairs nothing behind the player's back
    // The gain starts from the mirrored 0 and not from the stored -40, so 0 + 5 = 5 is written.
    // With no level-up the level key is not written, and the stored 250 stays as it is.
    exp.SET_EXP(5);
    EXPECT_EQ(store.writes, (Writes{"USER_EXP=5"}));
}

// A gain pays off one row after another for as long as the total covers the current requirement.
// Row 98 needs 1080, so 1580 leaves 500 on arrival at 99, where the rest is dropped for a fixed 1.
// From 97, a gain of 5000 pays 1070 and 1080 and loses the remaining 2850 in the same way.
TEST_F(MngExpGains, player_gains_carry_over_level_by_level_and_stop_at_index_99_with_one) {
    const struct {
        const char* name;
        int level, cur, gain;
        int to_level, to_cur;
        // The exact log in order: the level before the experience, and the level only when a
        // requirement was met. A gain of 0 still writes the unchanged experience, while a negative
        // one writes nothing. At 99, 51 + 1039 = 1090 meets the last requirement, so level 99 is
        // written again along with the 1.
        Writes writes;
    } cases[] = {
        {"below the requirement", 0, 10, 50, 0, 60, {"USER_EXP=60"}},
        {"no gain", 4, 3, 0, 4, 3, {"USER_EXP=3"}},
        {"exactly the requirement", 0, 40, 60, 1, 0, {"USER_LEVEL=1", "USER_EXP=0"}},
        {"one level and a remainder", 2, 100, 50, 3, 30, {"USER_LEVEL=3", "USER_EXP=30"}},
        // 335 - 100 (row 0) - 110 (row 1) - 120 (row 2) = 5
        {"several levels at once", 0, 0, 335, 3, 5, {"USER_LEVEL=3", "USER_EXP=5"}},
        {"98 to 99 drops the remainder", 98, 0, 1080 + 500, 99, 1, {"USER_LEVEL=99", "USER_EXP=1"}},
        {"97 past 99 in one gain", 97, 0, 5000, 99, 1, {"USER_LEVEL=99", "USER_EXP=1"}},
        {"at 99 gains gather on the 1", 99, 1, 50, 99, 51, {"USER_EXP=51"}},
        {"at 99 the requirement sets 1 again", 99, 51, 1039, 99, 1, {"USER_LEVEL=99", "USER_EXP=1"}},
        {"a huge gain cannot overflow", 0, 0, INT_MAX, 99, 1, {"USER_LEVEL=99", "USER_EXP=1"}},
        {"nor a huge stored experience", 99, INT_MAX, INT_MAX, 99, 1, {"USER_LEVEL=99", "USER_EXP=1"}},
        {"a negative gain is ignored", 3, 20, -5, 3, 20, {}},
    };
    // All cases share one manager, so player_at has to reset the mirrors, the store and the log
    // before each gain. Two cases add amounts near INT_MAX, which means the running total must be
    // wider than 32 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player_at(c.level, c.cur);
        exp.SET_EXP(c.gain);
        EXPECT_EQ(exp._USER_LEVEL, c.to_level);
        EXPECT_EQ(exp._USER_CUR_EXP, c.to_cur);
        // The mirrored requirement has to move with the level: after the jump from 0 to 3 it is
        // row 3's 130, not the 100 the gain started from.
        EXPECT_EQ(exp._USER_MAX_EXP, 100 + 10 * c.to_level);
        EXPECT_EQ(store.writes, c.writes);
        // Reading the store back checks that it agrees with the mirrors. The fallback of -1 cannot
        // match an expected value, so a key that was never stored fails here.
        EXPECT_EQ(store.get_int("USER_LEVEL", -1), c.to_level);
        EXPECT_EQ(store.get_int("USER_EXP", -1), c.to_cur);
    }
}

// Relics follow the player's rules with a cap at 5. Level 4 needs 50, so 45 + 10 = 55 reaches the
// cap and the 5 left over becomes 1. At level 5, 11 + 49 = 60 meets the last row, which puts the
// experience back to 1 and leaves the level.
TEST_F(MngExpGains, relic_gains_carry_over_and_stop_at_level_five_with_one) {
    const struct {
        const char* name;
        int level, cur, gain;
        int to_level, to_cur;
        Writes writes;
    } cases[] = {
        {"a duplicate below the requirement", 2, 5, 10, 2, 15, {"RELIC_EXP_2=15"}},
        {"exactly the requirement", 1, 10, 10, 2, 0, {"RELIC_LEVEL_2=2", "RELIC_EXP_2=0"}},
        // 1 + 65 - 20 (row 1) - 30 (row 2) = 16
        {"two levels from one gain", 1, 1, 65, 3, 16, {"RELIC_LEVEL_2=3", "RELIC_EXP_2=16"}},
        {"level four reaches five", 4, 45, 10, 5, 1, {"RELIC_LEVEL_2=5", "RELIC_EXP_2=1"}},
        {"level three past five", 3, 0, 500, 5, 1, {"RELIC_LEVEL_2=5", "RELIC_EXP_2=1"}},
        {"at five gains gather on the 1", 5, 1, 10, 5, 11, {"RELIC_EXP_2=11"}},
        {"at five the requirement sets 1 again", 5, 11, 49, 5, 1, {"RELIC_LEVEL_2=5", "RELIC_EXP_2=1"}},
        {"a huge gain cannot overflow", 1, INT_MAX, INT_MAX, 5, 1, {"RELIC_LEVEL_2=5", "RELIC_EXP_2=1"}},
        {"a negative gain is ignored", 2, 5, -10, 2, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relic_at(2, c.level, c.cur);
        // The gain is addressed by a board name, not by a profile key. The digit at its end
        // selects the relic, here index 2, the one relic_at prepared.
        exp.SET_RELIC_EXP("3_RELIC_BOARD_2", c.gain);
        EXPECT_EQ(exp._RELIC_LEVEL[2], c.to_level);
        EXPECT_EQ(exp._RELIC_CUR_EXP[2], c.to_cur);
        EXPECT_EQ(exp._RELIC_MAX_EXP[2], 10 * (c.to_level + 1));
        EXPECT_EQ(store.writes, c.writes);
        EXPECT_EQ(store.get_int("RELIC_LEVEL_2", -1), c.to_level);
        EXPECT_EQ(store.get_int("RELIC_EXP_2", -1), c.to_cur);
    }
}

// Every relic starts at level 3 with a different experience, 30 to 37, so a gain booked on the
// wrong relic would show both in its number and in the keys written.
TEST_F(MngExpGains, a_relic_gain_touches_only_the_named_board_and_unknown_names_nothing) {
    for (int n = 0; n < 8; ++n) relic_at(n, 3, 30 + n);
    exp.SET_RELIC_EXP("3_RELIC_BOARD_7", 50);  // 37 + 50 - 40 = 47
    EXPECT_EQ(store.writes, (Writes{"RELIC_LEVEL_7=4", "RELIC_EXP_7=47"}));
    // Relic 7 is left out because it has just levelled up. The other seven must keep the values
    // they were seeded with.
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(exp._RELIC_LEVEL[n], 3) << n;
        EXPECT_EQ(exp._RELIC_CUR_EXP[n], 30 + n) << n;
    }
    store.writes.clear();
    // Near misses of a board name: an index past the last relic, a missing digit, a leading zero,
    // and profile keys that do end in a valid digit. None may be rounded off to a relic, so the
    // name has to match as a whole.
    for (const char* name :
         {"3_RELIC_BOARD_8", "3_RELIC_BOARD_", "3_RELIC_BOARD_02", "RELIC_LEVEL_1", "RELIC_EXP_1", ""})
        exp.SET_RELIC_EXP(name, 50);
    EXPECT_TRUE(store.writes.empty());
    for (int n = 0; n < 7; ++n) EXPECT_EQ(exp._RELIC_CUR_EXP[n], 30 + n) << n;
}

// Ties two shipped data files together: the level requirements and the experience that the round
// tables let a battle pay. The bounds are loose on purpose of tuning, so a change to either file
// fails only when the pace of levelling leaves the intended band.
TEST(MngExpCurve, the_shipped_tables_give_early_levels_fast_and_level_100_as_a_long_goal) {
    // The shipped file is loaded by its full path, so the check does not depend on which data
    // folder is in force. Each requirement must be strictly above the one before it, in both
    // tables.
    ExpTables t = load_exp_tables(std::string(RIMGUARD_DATA_DIR) + "/levels.json");
    for (int i = 1; i < player_level_rows; ++i) EXPECT_GT(t.LEVEL[i]._MAX_EXP, t.LEVEL[i - 1]._MAX_EXP) << i;
    for (int k = 1; k < relic_level_rows; ++k) EXPECT_GT(t.RELIC[k]._MAX_EXP, t.RELIC[k - 1]._MAX_EXP) << k;

    // What one battle pays, doubled by the result: the bases of the round tables' minions (band
    // + 1) and bosses (100 x band), times the mode's factor.
    const RoundTables& rounds = round_tables();
    // Running totals of the base experience. Round index 3 adds its quantity times 1; index 49
    // adds its quantity times 5 and another 500 for its boss. The sums are 64-bit because they are
    // later multiplied and compared with the whole level curve.
    int64_t cleared_to_10 = 0, full = 0;
    for (int i = 0; i < round_count; ++i) {
        full += rounds.ROUND[i]._QUANTITY * (i / 10 + 1) + (is_boss_round(i) ? 100 * (i / 10 + 1) : 0);
        // Index 9 is the tenth round and the first with a boss, so the total up to and including
        // it is what a player has earned by beating that boss.
        if (i == 9) cleared_to_10 = full;
    }
    // Repeats the level-up rule on plain numbers, apart from the manager: take off the current row
    // while the total covers it and stop at index 99. The total is a copy, so the caller's sum is
    // unchanged, and the returned index is one less than the level a player counts from 1.
    auto level_after = [&](int64_t total) {  // the level index a new player reaches
        int level = 0;
        while (level < 99 && total >= t.LEVEL[level]._MAX_EXP) total -= t.LEVEL[level++]._MAX_EXP;
        return level;
    };
    // Reaching index 99 pays rows 0 to 98, which is 99 level-ups. Row 99 is left out because its
    // requirement only matters once the cap is reached.
    int64_t to_100 = 0;
    for (int i = 0; i < 99; ++i) to_100 += t.LEVEL[i]._MAX_EXP;

    EXPECT_GE(level_after(2 * cleared_to_10), 1);  // a first battle that beats the first boss: level 2
    int after_unranked = level_after(2 * full);
    EXPECT_GE(after_unranked, 5);  // a full UNRANKED clear lifts a new player several levels (to 9)
    EXPECT_LE(after_unranked, 15);
    // The doubled base of a full clear times 55, the factor this estimate uses for that mode. The
    // divisions below round down, so a quotient of at least 5 means that five whole clears do not
    // overshoot the goal.
    const int64_t challenger = 2 * full * 55;
    EXPECT_GE(to_100 / challenger, 5);  // level 100 asks for several CHALLENGER clears
    EXPECT_LE(to_100 / challenger, 400);
}

namespace {

// A file the parser accepts, for the tests to spoil in one place at a time. The first push_back
// turns the still empty entry into an array. The two tables label their rows differently, _LEVEL
// and _RATE, and each label equals the row's index.
json valid_tables() {
    json t;
    for (int i = 0; i < player_level_rows; ++i) t["LEVEL"].push_back({{"_LEVEL", i}, {"_MAX_EXP", 100 + i}});
    for (int k = 0; k < relic_level_rows; ++k) t["RELIC"].push_back({{"_RATE", k}, {"_MAX_EXP", 10 + k}});
    return t;
}

// Gives the parser's message, or no text when it accepts the input, which then fails the caller's
// check for the file name. Only runtime_error is caught: an exception of the JSON library's own
// types is not one, so it would escape and fail the test.
std::string error_of(const std::string& text) {
    try {
        parse_exp_tables(text, "levels.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Both ends of the permitted range are accepted, 1 and INT_MAX, and must come through unchanged.
// The other rows checked keep their generated values, such as 10 + 5 = 15 for the last relic row.
TEST(MngExpTables, a_valid_file_keeps_every_row) {
    json j = valid_tables();
    j["LEVEL"][99]["_MAX_EXP"] = INT_MAX;
    j["RELIC"][0]["_MAX_EXP"] = 1;
    ExpTables t = parse_exp_tables(j.dump(), "levels.json");
    EXPECT_EQ(t.LEVEL[0]._MAX_EXP, 100);
    EXPECT_EQ(t.LEVEL[42]._LEVEL, 42);
    EXPECT_EQ(t.LEVEL[99]._MAX_EXP, INT_MAX);
    EXPECT_EQ(t.RELIC[0]._MAX_EXP, 1);
    EXPECT_EQ(t.RELIC[5]._RATE, 5);
    EXPECT_EQ(t.RELIC[5]._MAX_EXP, 15);
}

// Each case puts one fault into an otherwise valid file, so the message can only come from that
// fault. The fragments hold the table, the row index and the field, so a message that names the
// wrong place fails too.
TEST(MngExpTables, broken_files_name_the_file_the_row_and_the_field) {
    const struct {
        const char* name;
        std::function<void(json&)> damage;
        const char* expected;  // fragment of the message after "levels.json: "
    } cases[] = {
        {"99 levels", [](json& j) { j["LEVEL"].erase(99); }, "LEVEL: must have exactly 100 rows, has 99"},
        {"7 relic rows", [](json& j) { j["RELIC"].push_back(j["RELIC"][0]); },
         "RELIC: must have exactly 6 rows, has 7"},
        {"no relic table", [](json& j) { j.erase("RELIC"); }, "missing the array \"RELIC\""},
        {"level table not an array", [](json& j) { j["LEVEL"] = json::object(); }, "LEVEL: must be an array"},
        {"unknown top key", [](json& j) { j["LEVELS"] = 1; }, "LEVELS: unknown key"},
        {"row not an object", [](json& j) { j["LEVEL"][4] = 160; }, "LEVEL[4]: must be an object"},
        {"requirement missing", [](json& j) { j["LEVEL"][12].erase("_MAX_EXP"); },
         "LEVEL[12]._MAX_EXP: missing"},
        {"label missing", [](json& j) { j["RELIC"][3].erase("_RATE"); }, "RELIC[3]._RATE: missing"},
        {"field misspelt", [](json& j) { j["LEVEL"][3]["_MAXEXP"] = 1; }, "LEVEL[3]._MAXEXP: unknown field"},
        {"relic row with a level label", [](json& j) { j["RELIC"][2]["_LEVEL"] = 2; },
         "RELIC[2]._LEVEL: unknown field"},
        {"a row lost",
         [](json& j) {
             // Erasing row 30 moves every later row down by one, and the appended row brings the
             // count back to 100. The count check therefore passes, and only the label gives the
             // loss away: row 30 now carries 31.
             j["LEVEL"].erase(30);
             j["LEVEL"].push_back({{"_LEVEL", 99}, {"_MAX_EXP", 5}});
         },
         "LEVEL[30]._LEVEL: must be 30, the row's index, got 31"},
        {"relic label off", [](json& j) { j["RELIC"][5]["_RATE"] = 4; }, "RELIC[5]._RATE: must be 5"},
        {"zero requirement", [](json& j) { j["LEVEL"][50]["_MAX_EXP"] = 0; },
         "LEVEL[50]._MAX_EXP: must be at least 1, got 0"},
        {"negative relic requirement", [](json& j) { j["RELIC"][1]["_MAX_EXP"] = -20; },
         "RELIC[1]._MAX_EXP: must be at least 1, got -20"},
        {"fraction", [](json& j) { j["LEVEL"][7]["_MAX_EXP"] = 150.5; },
         "LEVEL[7]._MAX_EXP: must be a whole number"},
        {"text", [](json& j) { j["LEVEL"][7]["_MAX_EXP"] = "150"; },
         "LEVEL[7]._MAX_EXP: must be a whole number"},
        {"beyond 32 bits", [](json& j) { j["LEVEL"][98]["_MAX_EXP"] = 3000000000LL; },
         "LEVEL[98]._MAX_EXP: out of range"},
    };
    // The damage is done to a fresh copy and then dumped to text, so the parser reads it as it
    // would read a file and no fault leaks into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json j = valid_tables();
        c.damage(j);
        std::string msg = error_of(j.dump());
        // A search backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(msg.rfind("levels.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
    // Text that breaks off in the middle is refused as JSON, before any table is looked at, and
    // the message still starts with the file name.
    EXPECT_NE(error_of("{\"LEVEL\": [").find("levels.json: not valid JSON"), std::string::npos);
    // A number beyond any double: the file and the field are named.
    EXPECT_NE(error_of("{\"LEVEL\": [{\"_LEVEL\": 0, \"_MAX_EXP\": 1e999}]}")
                  .find("levels.json: _MAX_EXP: not valid"),
              std::string::npos)
        << error_of("{\"LEVEL\": [{\"_LEVEL\": 0, \"_MAX_EXP\": 1e999}]}");
    // This is valid JSON with the wrong top-level type, so it gets a message of its own.
    EXPECT_NE(error_of("[]").find("levels.json: must be an object"), std::string::npos);
    try {
        load_exp_tables("/nonexistent/levels.json");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/levels.json: cannot be read");
    }
}

namespace {
// Takes the engine e from the shared fixture, because the registry test needs a manager living in
// a loaded scene and not a loose object.
struct MngExpState : EngineTest {};
}  // namespace

// The registry addresses the live manager by text. Setting a mirror by name must show in the
// object that H() returns, while the table rows can be read but not set.
TEST_F(MngExpState, mirrors_are_settable_by_name_and_the_tables_read_only) {
    std::unique_ptr<platform::ProfileStore> store = platform::make_memory_profile_store();
    // The store goes into the context before the scene is loaded, since the manager's start and
    // refreshes read the profile from there.
    platform::context().profile = store.get();
    engine::StateRegistry reg;
    register_exp_state(reg);
    e.register_scene("2_MAIN",
                     [](engine::Node& root) { root.create_child("MNG_EXP")->add<MNG_EXP>(test_tables()); });
    e.load_scene_now("2_MAIN");
    std::string out, err;

    ASSERT_TRUE(reg.set("MNG_EXP._USER_LEVEL", "12", err)) << err;
    EXPECT_EQ(MNG_EXP::H()->_USER_LEVEL, 12);
    ASSERT_TRUE(reg.set("MNG_EXP._RELIC_CUR_EXP[7]", "4", err)) << err;
    EXPECT_EQ(MNG_EXP::H()->_RELIC_CUR_EXP[7], 4);
    // A row named without a field reads as its requirement: row 99 of the test tables gives 100 +
    // 990 = 1090, and relic row 5 gives 60.
    ASSERT_TRUE(reg.get("MNG_EXP._LEVEL[99]", out, err)) << err;
    EXPECT_EQ(out, "1090");
    ASSERT_TRUE(reg.get("MNG_EXP._RELIC[5]", out, err)) << err;
    EXPECT_EQ(out, "60");
    // The rows' own fields by the record's name.
    for (const auto& [expr, want] :
         std::vector<std::pair<const char*, const char*>>{{"MNG_EXP._LEVEL[99]._MAX_EXP", "1090"},
                                                          {"MNG_EXP._LEVEL[42]._LEVEL", "42"},
                                                          {"MNG_EXP._RELIC[5]._MAX_EXP", "60"},
                                                          {"MNG_EXP._RELIC[3]._RATE", "3"}}) {
        ASSERT_TRUE(reg.get(expr, out, err)) << expr << ": " << err;
        EXPECT_EQ(out, want) << expr;
    }
    // The expression has to be consumed to its end: an unknown field, a bare dot, trailing text
    // and a missing bracket are each refused instead of falling back to the row's requirement.
    for (const char* bad :
         {"MNG_EXP._LEVEL[1]._NONE", "MNG_EXP._LEVEL[1].", "MNG_EXP._LEVEL[1]x", "MNG_EXP._LEVEL[1"})
        EXPECT_FALSE(reg.get(bad, out, err)) << bad;
    for (const char* expr : {"MNG_EXP._USER_MAX_EXP", "MNG_EXP._USER_CUR_EXP", "MNG_EXP._RELIC_LEVEL[0]",
                             "MNG_EXP._RELIC_MAX_EXP[3]"})
        EXPECT_TRUE(reg.get(expr, out, err)) << expr << ": " << err;
    // Changing a table through the registry is refused, and so is reading relic row 6, as the last
    // of the six rows has index 5.
    EXPECT_FALSE(reg.set("MNG_EXP._LEVEL[0]", "5", err));
    EXPECT_FALSE(reg.get("MNG_EXP._RELIC[6]", out, err));
    platform::context().profile = nullptr;
}
