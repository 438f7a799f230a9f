// The two records of the cloud backup, USER_INFO and USER_RELIC: built from the profile store,
// written as JSON with the members in the record's order, and read back from a cloud answer with
// every member checked (present, a whole number, inside its range) before anything is staged.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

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

// The integer members of USER_INFO in the record's order ("_LEVEL" .. "_CLEAR_CHALLENGER") with
// the profile key each comes from.
struct InfoField {
    const char* member;
    const char* profile_key;
};
extern const std::array<InfoField, 19> user_info_fields;

// Built from platform::profile() at this moment.
USER_INFO build_user_info(const std::string& name);
USER_RELIC build_user_relic();

nlohmann::ordered_json to_json(const USER_INFO& r);
nlohmann::ordered_json to_json(const USER_RELIC& r);

// Reads a cloud answer. False with the reason (for the log) when it is null, not an object, or
// any member is missing, not a whole number or outside its range (levels within the tables,
// experience within its level's requirement); `out` is then untouched. Safe off the main loop:
// the tables are the caller's copy.
bool read_user_info(const std::string& text, const ExpTables& tables, USER_INFO& out, std::string& why);
bool read_user_relic(const std::string& text, const ExpTables& tables, USER_RELIC& out, std::string& why);

// Writes the record's values to the profile store in the restore's order (one durable batch).
void apply_records(const USER_INFO& info, const USER_RELIC& relic);

// A digest of the backed-up values (the name left out), as 16 hex digits.
std::string record_digest(const USER_INFO& info, const USER_RELIC& relic);

}  // namespace rimguard
