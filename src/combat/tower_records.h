// The tower stat record types and the thirty records as authored data: data/towers.json, read
// and validated once and kept for the run. The tower table (core/tower_table.h) gives each tower
// its record field (also its shot's node name) and record type; for_each_tower_record walks the
// thirty records of MNG_TOWER or of the loaded set in the table's order. A broken file throws
// std::runtime_error naming the file, the tower and the field.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/tower_table.h"

namespace rimguard {

// Tower stat records: authored data (data/towers.json). Floats; `_PATH` names the shot template.
struct _SHOOTING {
    std::string _PATH;
    float _TIME = 0, _SPEED = 0, _DISTANCE = 0, _DAMAGE = 0;
};
struct _SPLASH {
    std::string _PATH;
    float _TIME = 0, _SPEED = 0, _DISTANCE = 0, _DAMAGE = 0, _SPLASH_DAMAGE = 0;
};
struct _PENETRANCE {
    std::string _PATH;
    float _TIME = 0, _DEATH_TIME = 0, _SPEED = 0, _DISTANCE = 0, _DAMAGE = 0;
};
struct _FLASH {
    std::string _PATH;
    float _TIME = 0, _DEATH_TIME = 0, _DISTANCE = 0, _DAMAGE = 0;
};
struct _GHOST {
    std::string _PATH;
    float _TIME = 0, _DEATH_TIME = 0, _SPEED = 0, _DISTANCE = 0, _DAMAGE = 0, _GHOST_DAMAGE = 0;
};
struct _BOOMERANG {
    std::string _PATH;
    float _TIME = 0, _DEATH_TIME = 0, _SPEED = 0, _DISTANCE = 0, _DAMAGE = 0;
};
struct _SATELLITE {
    std::string _PATH;
    float _TIME = 0, _DEATH_TIME = 0, _SPEED = 0, _DAMAGE = 0;
};

constexpr ShotKind shot_kind_of(const _SHOOTING&) {
    return ShotKind::SHOOTING;
}
constexpr ShotKind shot_kind_of(const _SPLASH&) {
    return ShotKind::SPLASH;
}
constexpr ShotKind shot_kind_of(const _PENETRANCE&) {
    return ShotKind::PENETRANCE;
}
constexpr ShotKind shot_kind_of(const _FLASH&) {
    return ShotKind::FLASH;
}
constexpr ShotKind shot_kind_of(const _GHOST&) {
    return ShotKind::GHOST;
}
constexpr ShotKind shot_kind_of(const _BOOMERANG&) {
    return ShotKind::BOOMERANG;
}
constexpr ShotKind shot_kind_of(const _SATELLITE&) {
    return ShotKind::SATELLITE;
}

// The thirty records in the tower table's order, one member a row of the table, of the row's record
// type: the loaded set, and MNG_TOWER's own (it derives from this).
struct TowerRecords {
#define RIMGUARD_TOWER_MEMBER(ID, FIELD, KIND, ...) _##KIND FIELD;
    RIMGUARD_TOWER_ROSTER(RIMGUARD_TOWER_MEMBER)
#undef RIMGUARD_TOWER_MEMBER
};

// Calls f(tower id, field name, rs.FIELD...) for each tower in roster order, over one or more
// objects that carry the thirty record fields (MNG_TOWER, TowerRecords). f may return bool:
// true stops the walk.
template <class F, class... Rosters>
bool for_each_tower_record(F&& f, Rosters&... rs) {
    auto call = [&](std::string_view id, std::string_view field, auto&... rec) -> bool {
        if constexpr (std::is_same_v<decltype(f(id, field, rec...)), bool>)
            return f(id, field, rec...);
        else
            return f(id, field, rec...), false;
    };
#define RIMGUARD_TOWER_RECORD(ID, FIELD, ...) \
    if (call(ID, #FIELD, rs.FIELD...)) return true;
    RIMGUARD_TOWER_ROSTER(RIMGUARD_TOWER_RECORD)
#undef RIMGUARD_TOWER_RECORD
    return false;
}

// Parses and validates the text of a towers file; `source` names it in error messages.
TowerRecords parse_tower_records(const std::string& json_text, const std::string& source);
// Reads and validates a towers file.
TowerRecords load_tower_records(const std::string& path);
// The records of data_path("towers.json"), loaded on first use and kept (loaded again when the
// data folder has changed). Throws like load_tower_records: call it at launch to fail early.
const TowerRecords& tower_records();

}  // namespace rimguard
