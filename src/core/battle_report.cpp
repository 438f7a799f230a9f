// Battle reports and the kept list (battle_report.h).
#include "core/battle_report.h"

#include <nlohmann/json.hpp>

#include "core/battle_tally.h"
#include "core/mng_data.h"
#include "core/mng_object.h"
#include "platform/profile_store.h"

namespace rimguard {

// Adds the ten slots to the damage that has no slot. tower_damage stays out of the sum, because
// BattleTally::damage() books a hit from a known slot under both its slot and its tower, and
// adding both would count it twice. Slots of 30 and 50 with 20 other damage give 100.
double BattleReport::total_damage() const {
    double sum = other_damage;
    for (double d : slot_damage) sum += d;
    return sum;
}

double BattleReport::share(double part) const {
    const double total = total_damage();
    // The test keeps a battle without damage from dividing by zero. A part of 50 in a total of 200
    // gives 25.
    return total > 0 ? 100.0 * part / total : 0.0;
}

std::string BattleReport::to_json() const {
    nlohmann::json j;
    j["mode"] = mode;
    j["round"] = round;
    j["cleared"] = cleared;
    j["game_sec_x1"] = game_sec_x1;
    j["slot_damage"] = slot_damage;
    j["slot_tower"] = slot_tower;
    j["tower_damage"] = tower_damage;
    j["other_damage"] = other_damage;
    // A pair with the minions first. from_json() reads it by index, so the order must stay the
    // same on both sides.
    j["kills"] = {minion_kills, boss_kills};
    j["gold_earned"] = gold_earned;
    j["gold_spent"] = gold_spent;
    j["hp_after_round"] = hp_after_round;
    j["hp_max"] = hp_max;
    return j.dump();
}

bool BattleReport::from_json(const std::string& text, BattleReport& out) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // Filled aside and moved into `out` only at the end, so a missing key or a wrong type
        // halfway through leaves the caller's report as it was.
        BattleReport r;
        r.mode = j.at("mode").get<int>();
        r.round = j.at("round").get<int>();
        r.cleared = j.at("cleared").get<bool>();
        r.game_sec_x1 = j.at("game_sec_x1").get<double>();
        r.slot_damage = j.at("slot_damage").get<std::array<double, 10>>();
        r.slot_tower = j.at("slot_tower").get<std::array<std::string, 10>>();
        r.tower_damage = j.at("tower_damage").get<std::map<std::string, double>>();
        r.other_damage = j.at("other_damage").get<double>();
        r.minion_kills = j.at("kills").at(0).get<int32_t>();
        r.boss_kills = j.at("kills").at(1).get<int32_t>();
        r.gold_earned = j.at("gold_earned").get<std::map<std::string, int64_t>>();
        r.gold_spent = j.at("gold_spent").get<std::map<std::string, int64_t>>();
        r.hp_after_round = j.at("hp_after_round").get<std::vector<float>>();
        r.hp_max = j.at("hp_max").get<float>();
        // One entry per cleared round and 50 rounds at most: a list of 50 passes, one of 51 is
        // refused.
        if (r.hp_after_round.size() > 50) return false;
        out = std::move(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

BattleReport report_of(const BattleTally& t) {
    BattleReport r;
    if (const MNG_DATA* data = MNG_DATA::H()) r.mode = data->_GAME_MODE;
    if (const MNG_OBJECT* o = MNG_OBJECT::H()) {
        r.cleared = o->_ROUND_CLEARED;
        // _ROUND 6 is reported as round 7. A cleared battle reports 50 whatever _ROUND holds.
        r.round = o->_ROUND_CLEARED ? 50 : o->_ROUND + 1;
    }
    r.game_sec_x1 = t.game_sec_x1;
    r.slot_damage = t.slot_damage;
    r.slot_tower = t.slot_tower;
    r.tower_damage = t.tower_damage;
    r.other_damage = t.other_damage;
    r.minion_kills = t.minion_kills;
    r.boss_kills = t.boss_kills;
    r.gold_earned = t.gold_earned;
    r.gold_spent = t.gold_spent;
    r.hp_after_round = t.hp_after_round;
    r.hp_max = t.hp_max;
    return r;
}

std::vector<BattleReport> kept_reports() {
    std::vector<BattleReport> out;
    try {
        const nlohmann::json list = nlohmann::json::parse(platform::profile().get_string(kReportsKey, "[]"));
        if (!list.is_array()) return out;
        for (const nlohmann::json& item : list) {
            BattleReport r;
            // Each entry goes through from_json() on its own, so a damaged one is skipped and the
            // others still load. The size is tested first, so entries past the limit are not
            // converted at all.
            if (out.size() < kKept && BattleReport::from_json(item.dump(), r)) out.push_back(std::move(r));
        }
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

void keep_report(const BattleReport& r) {
    nlohmann::json list = nlohmann::json::array();
    // to_json() returns text. Parsing it again stores an object in the list; pushing the text
    // itself would store a quoted string, which from_json() could not read back.
    list.push_back(nlohmann::json::parse(r.to_json()));
    for (const BattleReport& old : kept_reports())
        if (list.size() < kKept) list.push_back(nlohmann::json::parse(old.to_json()));
    // Replaces the whole list, so an entry that kept_reports() skipped is gone from the profile
    // after this write.
    platform::profile().set_string(kReportsKey, list.dump());
}

}  // namespace rimguard
