// The round tables: the shipped file satisfies what the round loop counts on, and every kind of
// broken file is refused with a message that names the file, the record and the field.
#include "core/mng_round.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/data_dir.h"

using namespace rimguard;
using nlohmann::json;

namespace {

// The smallest well-formed file: 50 rounds and 50 monsters. The boss flag comes from is_boss_round
// because the parser refuses a flag that disagrees with the round's position. _BLITZ is left out,
// which is allowed and reads as false.
json valid_tables() {
    json t;
    for (int i = 0; i < round_count; ++i) {
        t["ROUND"].push_back({{"_PRE_TIME", 5},
                              {"_BOSS", is_boss_round(i)},
                              {"_QUANTITY", 10},
                              {"_SPAWN_TIME", 1.0},
                              {"_ANGLE", 30}});
        t["MONSTER"].push_back({{"_HP", 10.5}, {"_SPEED", 1.0}, {"_DAMAGE", 1}, {"_GOLD", 1}});
    }
    return t;
}

// Gives the message of the refusal, or no text if the input was accepted, so a missing refusal
// fails the caller's prefix check. Exceptions other than runtime_error pass through and fail the
// test.
std::string error_of(const std::string& text) {
    try {
        parse_round_tables(text, "rounds.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// One fault and the text it must produce. The function changes a valid file in place, so a case
// states only what is wrong with it.
struct Broken {
    const char* name;
    std::function<void(json&)> damage;
    const char* expected;  // fragment of the message after "rounds.json: "
};

}  // namespace

// Checks the shipped data itself, not the parser: these are the properties the round loop and the
// balance rely on, and an edit to rounds.json can break them while the file still loads.
TEST(MngRoundTables, shipped_file_loads_with_whole_lead_ins_bosses_on_their_rounds_and_walkable_speeds) {
    RoundTables t = load_round_tables(std::string(RIMGUARD_DATA_DIR) + "/rounds.json");
    for (int i = 0; i < round_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.ROUND[i]._BOSS, i % 10 == 9);
        // A value equal to its own floor has no fraction, so every lead-in is a whole number of
        // seconds.
        EXPECT_EQ(t.ROUND[i]._PRE_TIME, std::floor(t.ROUND[i]._PRE_TIME));
        // Every minion walks at 0.8 to 1.6 world units a second, except in the blitz rounds
        // (25, 35, 45), which cross the lane in about half a second.
        const bool blitz = i % 10 == 4 && i >= 20;
        // Indices count from 0, so the condition picks 24, 34 and 44, which are rounds 25, 35 and
        // 45. The comparison works both ways: a blitz round without the flag fails, and so does
        // the flag on any other round.
        EXPECT_EQ(t.ROUND[i]._BLITZ, blitz) << "the banner warns of exactly the blitz rounds, " << i;
        EXPECT_GE(t.MONSTER[i]._SPEED, 0.8f);
        EXPECT_LE(t.MONSTER[i]._SPEED, blitz ? 6.5f : 1.6f);
    }
    // A steady climb: each band of ten rounds is harder than the one before.
    for (int band = 1; band < 5; ++band) EXPECT_GT(t.MONSTER[band * 10]._HP, t.MONSTER[band * 10 - 10]._HP);
}

// Edge values that must be accepted: a lead-in of 0, a negative angle with a fraction, and a
// monster worth no gold. Both -22.5 and 10.5 are exact as floats, so plain equality is enough.
TEST(MngRoundTables, a_valid_file_keeps_every_value) {
    json j = valid_tables();
    j["ROUND"][9]["_PRE_TIME"] = 0;
    j["ROUND"][9]["_ANGLE"] = -22.5;
    j["MONSTER"][49]["_GOLD"] = 0;
    j["ROUND"][24]["_BLITZ"] = true;  // optional: left out, false
    j["ROUND"][25]["_BLITZ"] = false;
    RoundTables t = parse_round_tables(j.dump(), "rounds.json");
    EXPECT_TRUE(t.ROUND[24]._BLITZ);
    EXPECT_FALSE(t.ROUND[25]._BLITZ);
    EXPECT_FALSE(t.ROUND[0]._BLITZ);
    EXPECT_EQ(t.ROUND[9]._PRE_TIME, 0.0f);
    EXPECT_TRUE(t.ROUND[9]._BOSS);
    EXPECT_EQ(t.ROUND[9]._ANGLE, -22.5f);
    EXPECT_EQ(t.MONSTER[0]._HP, 10.5f);
    EXPECT_EQ(t.MONSTER[49]._GOLD, 0);
}

// Beyond the shape of the file, each number is held to a range, and the cases lie on both sides of
// two separate limits. A count of 3000000000 does not fit the integer type and is out of range,
// while 1000000 fits but exceeds the 1000 allowed. In the same way 1e39 is beyond a float, and
// 3e38 is a valid float above the limit of 1e+07.
TEST(MngRoundTables, broken_files_name_the_file_the_record_and_the_field) {
    // The last case has control bytes in a key. The message must print them as \x1B and \x07, so
    // that a broken file cannot send raw escape codes to a terminal.
    const Broken cases[] = {
        {"49 rounds", [](json& j) { j["ROUND"].erase(49); }, "ROUND: must have exactly 50 records, has 49"},
        {"51 monsters", [](json& j) { j["MONSTER"].push_back(j["MONSTER"][0]); },
         "MONSTER: must have exactly 50 records, has 51"},
        {"no monster table", [](json& j) { j.erase("MONSTER"); }, "missing the array \"MONSTER\""},
        {"round table not an array", [](json& j) { j["ROUND"] = json::object(); }, "ROUND: must be an array"},
        {"unknown top key", [](json& j) { j["ROUNDS"] = 1; }, "ROUNDS: unknown key"},
        {"record not an object", [](json& j) { j["ROUND"][4] = 7; }, "ROUND[4]: must be an object"},
        {"field missing", [](json& j) { j["ROUND"][12].erase("_SPAWN_TIME"); },
         "ROUND[12]._SPAWN_TIME: missing"},
        {"blitz flag not a flag", [](json& j) { j["ROUND"][24]["_BLITZ"] = 1; },
         "ROUND[24]._BLITZ: must be true or false"},
        {"field misspelt", [](json& j) { j["MONSTER"][3]["_GOLDS"] = 1; },
         "MONSTER[3]._GOLDS: unknown field"},
        {"lead-in not whole", [](json& j) { j["ROUND"][2]["_PRE_TIME"] = 2.5; },
         "ROUND[2]._PRE_TIME: must be a whole number"},
        {"lead-in negative", [](json& j) { j["ROUND"][0]["_PRE_TIME"] = -1; },
         "ROUND[0]._PRE_TIME: must be a whole number"},
        {"lead-in text", [](json& j) { j["ROUND"][0]["_PRE_TIME"] = "5"; },
         "ROUND[0]._PRE_TIME: must be a number"},
        {"boss missing on 9", [](json& j) { j["ROUND"][9]["_BOSS"] = false; },
         "ROUND[9]._BOSS: must be true"},
        {"boss on 10", [](json& j) { j["ROUND"][10]["_BOSS"] = true; }, "ROUND[10]._BOSS: must be false"},
        {"boss as 1", [](json& j) { j["ROUND"][49]["_BOSS"] = 1; }, "ROUND[49]._BOSS: must be true or false"},
        {"no minions", [](json& j) { j["ROUND"][7]["_QUANTITY"] = 0; },
         "ROUND[7]._QUANTITY: must be above 0"},
        {"half a minion", [](json& j) { j["ROUND"][7]["_QUANTITY"] = 2.5; },
         "ROUND[7]._QUANTITY: must be a whole number"},
        {"huge count", [](json& j) { j["ROUND"][7]["_QUANTITY"] = 3000000000LL; },
         "ROUND[7]._QUANTITY: out of range"},
        {"zero spawn time", [](json& j) { j["ROUND"][30]["_SPAWN_TIME"] = 0; },
         "ROUND[30]._SPAWN_TIME: must be above 0"},
        {"angle null", [](json& j) { j["ROUND"][1]["_ANGLE"] = nullptr; },
         "ROUND[1]._ANGLE: must be a number"},
        {"negative hp", [](json& j) { j["MONSTER"][20]["_HP"] = -1; }, "MONSTER[20]._HP: must be above 0"},
        {"hp beyond float", [](json& j) { j["MONSTER"][20]["_HP"] = 1e39; }, "MONSTER[20]._HP: out of range"},
        {"standing minion", [](json& j) { j["MONSTER"][5]["_SPEED"] = 0; },
         "MONSTER[5]._SPEED: must be above 0"},
        {"healing arrival", [](json& j) { j["MONSTER"][5]["_DAMAGE"] = -2; },
         "MONSTER[5]._DAMAGE: must be 0 or more"},
        {"negative gold", [](json& j) { j["MONSTER"][44]["_GOLD"] = -1; },
         "MONSTER[44]._GOLD: must be 0 or more"},
        {"gold fraction", [](json& j) { j["MONSTER"][44]["_GOLD"] = 1.5; },
         "MONSTER[44]._GOLD: must be a whole number"},
        // Numbers that pass as numbers but break the battle: gold that wraps at the first kill,
        // a countdown beyond any whole number of seconds.
        {"gold that wraps", [](json& j) { j["MONSTER"][0]["_GOLD"] = 2147483647; },
         "MONSTER[0]._GOLD: must be at most 100000"},
        {"endless lead-in", [](json& j) { j["ROUND"][0]["_PRE_TIME"] = 3e38; },
         "ROUND[0]._PRE_TIME: must be at most 600"},
        {"endless spawn time", [](json& j) { j["ROUND"][3]["_SPAWN_TIME"] = 1e30; },
         "ROUND[3]._SPAWN_TIME: must be at most 600"},
        {"a million minions", [](json& j) { j["ROUND"][3]["_QUANTITY"] = 1000000; },
         "ROUND[3]._QUANTITY: must be at most 1000"},
        {"a huge angle", [](json& j) { j["ROUND"][3]["_ANGLE"] = -1e30; },
         "ROUND[3]._ANGLE: must be at least -3600"},
        {"hp near the float limit", [](json& j) { j["MONSTER"][1]["_HP"] = 3e38; },
         "MONSTER[1]._HP: must be at most 1e+07"},
        {"a monster faster than light", [](json& j) { j["MONSTER"][1]["_SPEED"] = 1e20; },
         "MONSTER[1]._SPEED: must be at most 100"},
        {"a blow beyond any base", [](json& j) { j["MONSTER"][1]["_DAMAGE"] = 1e9; },
         "MONSTER[1]._DAMAGE: must be at most 10000"},
        {"escape codes in a key", [](json& j) { j["MONSTER"][2]["\x1b]0;owned\x07"] = 1; },
         "MONSTER[2].\\x1B]0;owned\\x07: unknown field"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fault goes into a new valid file, so no message can stem from an earlier case.
        json j = valid_tables();
        c.damage(j);
        std::string msg = error_of(j.dump());
        // Searching backwards from position 0 matches only at the very start: the message has to
        // open with the file name, with the place and the reason after it.
        EXPECT_EQ(msg.rfind("rounds.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
}

// Broken-off text and empty input fail as JSON. An array is valid JSON but not the object the
// tables need, so its message is a different one.
TEST(MngRoundTables, text_that_is_not_json_or_not_an_object_is_refused) {
    EXPECT_NE(error_of("{\"ROUND\": [").find("rounds.json: not valid JSON"), std::string::npos);
    EXPECT_NE(error_of("").find("rounds.json: not valid JSON"), std::string::npos);
    EXPECT_NE(error_of("[1, 2]").find("rounds.json: must be an object"), std::string::npos);
}

// The limit on depth must act before anything recursive touches the value, including the code that
// would print it in an error message.
TEST(MngRoundTables, nesting_deeper_than_the_records_is_refused_without_walking_it) {
    // Deep enough to overflow the stack of anything that walks it recursively, in a field whose
    // message would show the value.
    std::string text = valid_tables().dump();
    // The dump has no spaces, so this text matches as written, and the first match is the angle of
    // the first round, since monsters have no such field.
    const std::string angle = "\"_ANGLE\":30";
    // Stops the test if the pattern is absent, because replace with a position of npos would throw
    // instead of reporting the cause.
    ASSERT_NE(text.find(angle), std::string::npos);
    // The 200000 nested arrays are spliced in as text. Building them as a json value would mean
    // handling that depth in the test itself.
    text.replace(text.find(angle), angle.size(),
                 "\"_ANGLE\":" + std::string(200000, '[') + std::string(200000, ']'));
    EXPECT_NE(error_of(text).find("rounds.json: nested deeper than 8 levels"), std::string::npos);
    // A value one level too deep for its field still gets the field's own message.
    json j = valid_tables();
    // Here the depth is 5: the file's object, the ROUND array, the record and two arrays. That is
    // within the limit of 8, so the check on the field is reached and names it.
    j["ROUND"][0]["_ANGLE"] = json::array({json::array({1})});
    EXPECT_NE(error_of(j.dump()).find("ROUND[0]._ANGLE: must be a number"), std::string::npos);
}

// A path can exist and still not be a data file. Each kind gets a message that says what it is,
// instead of a JSON error or a claim that it cannot be read.
TEST(MngRoundTables, a_folder_or_a_device_in_place_of_the_file_says_what_it_is) {
    const std::string folder = ::testing::TempDir() + "/rounds-folder.json";
    std::filesystem::create_directories(folder);
    try {
        load_round_tables(folder);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), folder + ": is a folder, not a data file");
    }
    std::filesystem::remove(folder);
    try {
        // The type of the file has to be checked before its contents are read, as reading this
        // device to its end would never finish.
        load_round_tables("/dev/zero");  // would never end
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "/dev/zero: is not a regular file");
    }
}

TEST(MngRoundTables, a_missing_file_names_its_path) {
    try {
        load_round_tables("/nonexistent/rounds.json");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The whole message is compared: the path as it was given, then the reason.
        EXPECT_STREQ(e.what(), "/nonexistent/rounds.json: cannot be read");
    }
}

// Covers the tables the program itself uses, which are found through the data folder and kept
// after the first read, unlike the tests above that name their file.
TEST(MngRoundTables, the_program_tables_follow_the_data_folder_override) {
    namespace fs = std::filesystem;
    // The process id in the folder's name keeps test runs at the same time from overwriting each
    // other's file.
    fs::path dir = fs::temp_directory_path() / ("rimguard-rounds-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    json j = valid_tables();
    // A quantity of 77 marks this file, so the checks below can tell its tables from the shipped
    // ones.
    j["ROUND"][0]["_QUANTITY"] = 77;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // round_tables opens the file.
    std::ofstream(dir / "rounds.json") << j.dump();

    set_data_dir(dir.string());
    EXPECT_EQ(round_tables().ROUND[0]._QUANTITY, 77);
    // A manager constructed without arguments takes the same program tables, so the override
    // reaches it too.
    EXPECT_EQ(MNG_ROUND().ROUND[0]._QUANTITY, 77);

    // An empty object lacks both arrays and would be refused, so getting 77 again shows that the
    // file was not read a second time.
    std::ofstream(dir / "rounds.json") << "{}";  // cached: not read again for the same folder
    EXPECT_EQ(round_tables().ROUND[0]._QUANTITY, 77);

    // An empty override goes back to the shipped folder, and the change of folder makes the tables
    // load anew. It comes before the temporary folder is removed, so later tests in this process
    // do not look for data there.
    set_data_dir("");
    EXPECT_NE(round_tables().ROUND[0]._QUANTITY, 77);  // back to the shipped file
    fs::remove_all(dir);
}
