// The records of the cloud backup, USER_INFO and USER_RELIC (built from the profile store) and
// USER_ACHIEVEMENT (the achievements with the date of their first unlock and the best damage
// score, from the game services' own state, and the best round each mode's battles reached, from
// the profile): written as JSON with the members in the record's
// order, and read back from a cloud answer with every member checked (present, a whole number,
// inside its range) before anything is staged. The three travel together as the player's node
// ("USER" / key), so one conditional write replaces them all or none.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/mng_enum.h"
#include "core/mng_exp.h"

namespace rimguard {

struct USER_INFO {
    std::string _NAME;
    int32_t _LEVEL = 0;
    int32_t _EXP = 0;
    int32_t _DIAMOND = 0;
    int32_t _TICKET = 0;
    int32_t _DAMAGE = 0;
    int32_t _UPGRADE_NORMAL = 0;
    int32_t _UPGRADE_MAGIC = 0;
    int32_t _UPGRADE_RARE = 0;
    int32_t _UPGRADE_UNIQUE = 0;
    int32_t _UPGRADE_EPIC = 0;
    std::array<int32_t, 9> _CLEAR{};  // _CLEAR_UNRANKED .. _CLEAR_CHALLENGER

    bool operator==(const USER_INFO&) const = default;
};

struct USER_RELIC {
    std::array<int32_t, LENGTH::QUANTITY_RELIC> _RELIC_LEVEL{};
    std::array<int32_t, LENGTH::QUANTITY_RELIC> _RELIC_EXP{};

    bool operator==(const USER_RELIC&) const = default;
};

// What the player owns beside the clears and the experience: never replaced, merged (each
// achievement keeps its earlier date, the best score and each best round the higher one).
struct USER_ACHIEVEMENT {
    std::array<std::string, 9> _DATE;  // by achievement_names; "2026-12-24", empty while locked
    int64_t _BEST_SCORE = 0;
    std::array<int32_t, 9> _BEST_ROUND{};  // by game_modes; 0 before a mode's first battle .. 50

    bool operator==(const USER_ACHIEVEMENT&) const = default;
};

// The whole node of a player as the cloud holds it.
struct CloudRecord {
    USER_INFO info;
    USER_RELIC relic;
    USER_ACHIEVEMENT achievement;
};

// The integer members of USER_INFO in the record's order ("_LEVEL" .. "_CLEAR_CHALLENGER") with
// the profile key each comes from.
struct InfoField {
    std::string member;
    std::string profile_key;
};
extern const std::array<InfoField, 19> user_info_fields;

// Built from platform::profile() at this moment.
USER_INFO build_user_info(const std::string& name);
USER_RELIC build_user_relic();
// From platform::service_state() (and the best rounds from platform::profile()) at this moment.
USER_ACHIEVEMENT build_user_achievement();

nlohmann::ordered_json to_json(const USER_INFO& r);
nlohmann::ordered_json to_json(const USER_RELIC& r);
nlohmann::ordered_json to_json(const USER_ACHIEVEMENT& r);
// The node {"USER_INFO": ..., "USER_RELIC": ..., "USER_ACHIEVEMENT": ...}.
nlohmann::ordered_json to_json(const CloudRecord& r);

// Reads a cloud answer. False with the reason (for the log) when it is null, not an object, or
// any member is missing, not a whole number or outside its range (levels within the tables,
// experience within its level's requirement); `out` is then untouched. Safe off the main loop:
// the tables are the caller's copy.
bool read_user_info(const std::string& text, const ExpTables& tables, USER_INFO& out, std::string& why);
bool read_user_relic(const std::string& text, const ExpTables& tables, USER_RELIC& out, std::string& why);

// Reads a player's node. True with `had` false when the cloud holds no record (null); false
// with the reason when any record in it is not sound. A node without USER_ACHIEVEMENT (one an
// older game wrote) has none unlocked.
bool read_user_node(const std::string& text, const ExpTables& tables, CloudRecord& out, bool& had,
                    std::string& why);

// Each achievement's earlier date, the higher score, each mode's higher best round.
USER_ACHIEVEMENT merged(const USER_ACHIEVEMENT& a, const USER_ACHIEVEMENT& b);
// Writes the achievements and the best score to platform::service_state(), the best rounds that
// differ to platform::profile().
void apply_achievement(const USER_ACHIEVEMENT& a);

// One line of the keep-which prompt: what differs between this device's record and the cloud's.
struct RecordDifference {
    std::string what;  // "경험치", "유물 3 레벨", ...
    std::string local, cloud;
};
// The differences in the prompt's order (level and experience, diamonds, tickets, the best
// damage, permanent upgrades, relics, clears); empty when the two are equal (the name aside).
std::vector<RecordDifference> record_differences(const USER_INFO& li, const USER_RELIC& lr,
                                                 const USER_INFO& ci, const USER_RELIC& cr);

// Writes the record's values to the profile store in the restore's order (one durable batch).
void apply_records(const USER_INFO& info, const USER_RELIC& relic);

// A digest of the backed-up values (the name left out), as 16 hex digits.
std::string record_digest(const USER_INFO& info, const USER_RELIC& relic);

}  // namespace rimguard
