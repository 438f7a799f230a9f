// The tower records file: the shipped data loads, names real shot templates and makes each
// rarity clearly stronger than the one before; a broken file is refused with a message that names
// the file, the tower and the field.
#include "combat/tower_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "combat/shot_templates.h"
#include "core/data_dir.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "support/quiet_engine.h"

namespace rimguard {
namespace {

using nlohmann::json;

// Gives the raw text, not parsed records, so the breakage test can edit the real data one field at
// a time. A file that cannot be opened yields an empty string, on which json::parse throws in the
// test that uses it.
std::string shipped_text() {
    std::ifstream in(data_path("towers.json"));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path is compared with the record's field name, not with the tower id, since the two can
// differ: 3_MUSHROOMBOMB is stored under MUSHROOM. An id outside the roster maps to an empty name.
TEST(TowerRecords, shipped_file_loads_complete_with_the_shot_template_of_each_tower) {
    const TowerRecords& records = tower_records();
    // Templates are registered per engine, so the lookup below needs a live one that has been
    // through register_shot_templates.
    engine::Engine e(rimguard::testing::quiet_engine_config());
    register_shot_templates(e);
    // Counts the visits. Without the check after the loop, a visitor that skipped towers would let
    // the expectations inside it pass unrun.
    int seen = 0;
    for_each_tower_record(
        [&](std::string_view id, std::string_view field, const auto& r) {
            ++seen;
            EXPECT_EQ(r._PATH, "Prefab/Tower/" + std::string(field)) << id;
            EXPECT_TRUE(e.has_template(r._PATH)) << id << " fires " << r._PATH << ", which is no template";
            EXPECT_GT(r._TIME, 0) << id;
            EXPECT_GT(r._DAMAGE, 0) << id;
        },
        records);
    EXPECT_EQ(seen, 30);
    EXPECT_EQ(tower_field_name("3_MUSHROOMBOMB"), "MUSHROOM");
    EXPECT_EQ(tower_field_name("NULL"), "");
}

// Damage a second that one monster can take from a tower (the direct hit plus its splash or its
// returning ghost), the measure the rarities are balanced by.
template <class R>
float single_target_rate(const R& r) {
    // The requires tests are settled at compile time for each record type, so a record without
    // splash or ghost damage simply contributes its direct hit. With damage 8, splash 12 and a
    // cooldown of 2, the result is (8 + 12) / 2 = 10. The division relies on _TIME being above 0,
    // which the loader enforces.
    float hit = r._DAMAGE;
    if constexpr (requires { r._SPLASH_DAMAGE; }) hit += r._SPLASH_DAMAGE;
    if constexpr (requires { r._GHOST_DAMAGE; }) hit += r._GHOST_DAMAGE;
    return hit / r._TIME;
}

TEST(TowerRecords, each_rarity_deals_at_least_twice_the_damage_of_the_one_below) {
    // Indexed by tower_rarity, which has to stay within 0 to 4. The rates are summed and not
    // averaged, so adding or removing a tower shifts its rarity's total as well.
    std::array<float, 5> sum{};
    for_each_tower_record([&](std::string_view id, std::string_view,
                              const auto& r) { sum[tower_rarity(id)] += single_target_rate(r); },
                          tower_records());
    // Starts at 1 because rarity 0 has nothing below it. The comparison is strict: after a sum of
    // 10, the next rarity needs more than 20.
    for (int rarity = 1; rarity < 5; ++rarity)
        EXPECT_GT(sum[rarity], 2 * sum[rarity - 1])
            << rarity_name(rarity) << " is not clearly above " << rarity_name(rarity - 1);
}

struct Breakage {
    const char* what;
    // Changes a parsed copy of the shipped file in place.
    std::function<void(json&)> edit;
    std::vector<std::string> message_parts;  // each must appear in the error
};

// Each case makes one change to otherwise valid data, so the error can only come from that change.
TEST(TowerRecords, broken_file_is_refused_naming_file_tower_and_field) {
    // CANNON and the escape-code name copy a valid FIREBALL record, leaving the name as the only
    // thing wrong. The escape byte must come back as the visible text \x1B, so a message cannot
    // recolour a terminal. 3e38 still fits in a float, so it takes an upper bound to refuse it,
    // not an overflow check.
    const std::vector<Breakage> cases = {
        {"missing tower", [](json& j) { j.erase("STORM"); }, {"STORM (4_STORM)", "missing"}},
        {"missing field",
         [](json& j) { j["MUSHROOM"].erase("_SPLASH_DAMAGE"); },
         {"MUSHROOM (3_MUSHROOMBOMB)._SPLASH_DAMAGE", "missing"}},
        {"zero cooldown", [](json& j) { j["BULLET"]["_TIME"] = 0; }, {"BULLET (0_BULLET)._TIME", "above 0"}},
        {"negative lifetime",
         [](json& j) { j["GHOST"]["_DEATH_TIME"] = -1; },
         {"GHOST (3_GHOST)._DEATH_TIME"}},
        {"empty path", [](json& j) { j["BEAM"]["_PATH"] = ""; }, {"BEAM (2_BEAM)._PATH", "empty"}},
        {"text for a number",
         [](json& j) { j["CARD"]["_DAMAGE"] = "12"; },
         {"CARD (1_CARD)._DAMAGE", "number"}},
        {"field of another kind",
         [](json& j) { j["FIREBALL"]["_DEATH_TIME"] = 1; },
         {"FIREBALL (0_FIREBALL)._DEATH_TIME", "unknown field"}},
        {"tower outside the roster", [](json& j) { j["CANNON"] = j["FIREBALL"]; }, {"CANNON", "not a tower"}},
        {"a name with escape codes",
         [](json& j) { j["\x1b[31mRED"] = j["FIREBALL"]; },
         {"\\x1B[31mRED: not a tower"}},
        {"record not an object", [](json& j) { j["DART"] = 3; }, {"DART (0_DART)", "object"}},
        {"damage near the float limit",
         [](json& j) { j["CARD"]["_DAMAGE"] = 3e38; },
         {"CARD (1_CARD)._DAMAGE", "at most"}},
        {"a cooldown of a day",
         [](json& j) { j["BULLET"]["_TIME"] = 86400; },
         {"BULLET (0_BULLET)._TIME", "at most 60"}},
    };
    for (const Breakage& b : cases) {
        // Parsed afresh for each case, so that edits do not pile up.
        json j = json::parse(shipped_text());
        b.edit(j);
        try {
            parse_tower_records(j.dump(), "data/towers.json");
            // Reached only when the parser returns normally. EXPECT_THROW would not do here,
            // because the message is examined too.
            ADD_FAILURE() << b.what << ": accepted";
        } catch (const std::runtime_error& err) {
            std::string msg = err.what();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(msg.rfind("data/towers.json: ", 0), 0u) << b.what << ": " << msg;
            for (const std::string& part : b.message_parts)
                EXPECT_NE(msg.find(part), std::string::npos) << b.what << ": " << msg;
        }
    }
    // The JSON library's own parse error does not derive from std::runtime_error, so the parser
    // has to translate it for this to pass.
    EXPECT_THROW(parse_tower_records("{ not json", "x.json"), std::runtime_error);
    EXPECT_THROW(load_tower_records("/nonexistent/towers.json"), std::runtime_error);
}

}  // namespace
}  // namespace rimguard
