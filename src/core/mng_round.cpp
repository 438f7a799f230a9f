// Reading and validating data/rounds.json into MNG_ROUND.
// - The file is an object with two arrays of exactly 50 records, "ROUND" and "MONSTER"; each
//   record is an object with exactly the fields of ROUND_INFO / MONSTER_INFO (a round's "_BLITZ"
//   may be left out: false).
// - Every fault stops the load with one message: "<file>: ROUND[12]._SPAWN_TIME: must be above 0,
//   got -1". Nothing is guessed or repaired: a round table that loads is one the round loop can
//   run (whole lead-ins, bosses exactly on rounds 9, 19, ..., 49, positive counts and intervals).
// - Every number has a sane range far beyond the authored values (see the constants below).
// - The numbers themselves (the difficulty curve) are explained in data/README.md.
#include "core/mng_round.h"

#include <cmath>
#include <sstream>

#include "core/data_file.h"

namespace rimguard {
namespace {

using nlohmann::json;

// The sane ranges, far beyond the authored values, so that no number breaks the battle: the
// countdown casts whole seconds, gold and hit points are summed and scaled by the game mode (up
// to 30 times).
constexpr double kMaxLeadIn = 600;     // seconds
constexpr double kMaxMinions = 1000;   // a round
constexpr double kMaxSpawnTime = 600;  // seconds
constexpr double kMaxAngle = 3600;     // degrees either way
constexpr double kMaxHitPoints = 1e7;
constexpr double kMaxSpeed = 100;    // world units a second; the lane is 3.4 long
constexpr double kMaxDamage = 1e4;   // to the base, whose hit points start at 100
constexpr double kMaxGold = 100000;  // a kill

std::string format_number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

ROUND_INFO read_round(const DataReader& r, const json& v, int32_t i) {
    const std::string where = "ROUND[" + std::to_string(i) + "]";
    const bool blitz_given = v.is_object() && v.contains("_BLITZ");
    const json& rec =
        blitz_given
            ? r.record(v, where, {"_PRE_TIME", "_BOSS", "_QUANTITY", "_SPAWN_TIME", "_ANGLE", "_BLITZ"})
            : r.record(v, where, {"_PRE_TIME", "_BOSS", "_QUANTITY", "_SPAWN_TIME", "_ANGLE"});
    ROUND_INFO out;
    out._BLITZ = blitz_given && r.boolean(rec, where, "_BLITZ");
    out._PRE_TIME = r.number(rec, where, "_PRE_TIME");
    // The lead-in counts down in steps of one second and must land on exactly 0.
    if (out._PRE_TIME < 0 || std::floor(out._PRE_TIME) != out._PRE_TIME)
        r.fail(where + "._PRE_TIME",
               "must be a whole number of seconds, 0 or more, got " + format_number(out._PRE_TIME));
    r.at_most(rec, where, "_PRE_TIME", kMaxLeadIn);
    out._BOSS = r.boolean(rec, where, "_BOSS");
    if (out._BOSS != is_boss_round(i))
        r.fail(where + "._BOSS", std::string("must be ") + (is_boss_round(i) ? "true" : "false") +
                                     ": bosses come exactly on the rounds with index 9, 19, 29, 39 and 49");
    out._QUANTITY = r.integer(rec, where, "_QUANTITY");
    if (out._QUANTITY <= 0)
        r.fail(where + "._QUANTITY", "must be above 0, got " + std::to_string(out._QUANTITY));
    r.at_most(rec, where, "_QUANTITY", kMaxMinions);
    out._SPAWN_TIME = r.number(rec, where, "_SPAWN_TIME");
    if (!(out._SPAWN_TIME > 0))
        r.fail(where + "._SPAWN_TIME", "must be above 0, got " + format_number(out._SPAWN_TIME));
    r.at_most(rec, where, "_SPAWN_TIME", kMaxSpawnTime);
    out._ANGLE = r.number(rec, where, "_ANGLE");
    r.at_least(rec, where, "_ANGLE", -kMaxAngle);
    r.at_most(rec, where, "_ANGLE", kMaxAngle);
    return out;
}

MONSTER_INFO read_monster(const DataReader& r, const json& v, int32_t i) {
    const std::string where = "MONSTER[" + std::to_string(i) + "]";
    const json& rec = r.record(v, where, {"_HP", "_SPEED", "_DAMAGE", "_GOLD"});
    MONSTER_INFO out;
    out._HP = r.number(rec, where, "_HP");
    if (!(out._HP > 0)) r.fail(where + "._HP", "must be above 0, got " + format_number(out._HP));
    r.at_most(rec, where, "_HP", kMaxHitPoints);
    out._SPEED = r.number(rec, where, "_SPEED");
    if (!(out._SPEED > 0)) r.fail(where + "._SPEED", "must be above 0, got " + format_number(out._SPEED));
    r.at_most(rec, where, "_SPEED", kMaxSpeed);
    out._DAMAGE = r.number(rec, where, "_DAMAGE");
    if (out._DAMAGE < 0) r.fail(where + "._DAMAGE", "must be 0 or more, got " + format_number(out._DAMAGE));
    r.at_most(rec, where, "_DAMAGE", kMaxDamage);
    out._GOLD = r.integer(rec, where, "_GOLD");
    if (out._GOLD < 0) r.fail(where + "._GOLD", "must be 0 or more, got " + std::to_string(out._GOLD));
    r.at_most(rec, where, "_GOLD", kMaxGold);
    return out;
}

}  // namespace

RoundTables parse_round_tables(const std::string& json_text, const std::string& source) {
    DataReader r(source);
    const json root = r.parse(json_text);
    if (!root.is_object()) r.fail("", "must be an object with the arrays \"ROUND\" and \"MONSTER\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "ROUND" && it.key() != "MONSTER") r.fail(it.key(), "unknown key");

    RoundTables t;
    const json& rounds = r.array_of(root, "ROUND", round_count, "records");
    const json& monsters = r.array_of(root, "MONSTER", round_count, "records");
    for (int32_t i = 0; i < round_count; ++i) t.ROUND[i] = read_round(r, rounds[i], i);
    for (int32_t i = 0; i < round_count; ++i) t.MONSTER[i] = read_monster(r, monsters[i], i);
    return t;
}

RoundTables load_round_tables(const std::string& path) {
    return parse_round_tables(read_text_file(path), path);
}

const RoundTables& round_tables() {
    return cached_data_file<load_round_tables>("rounds.json");
}

MNG_ROUND::MNG_ROUND() : MNG_ROUND(round_tables()) {}

MNG_ROUND::MNG_ROUND(const RoundTables& tables) : ROUND(tables.ROUND), MONSTER(tables.MONSTER) {}

}  // namespace rimguard
