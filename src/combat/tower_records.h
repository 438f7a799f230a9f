// The tower stat record types and the thirty records as authored data: data/towers.json, read
// and validated once and kept for the run. The roster table ties each tower id to its record
// field (also its shot's node name) and its behaviour kind; for_each_tower_record walks the thirty
// records of MNG_TOWER or of the loaded set in that order. A broken file throws
// std::runtime_error naming the file, the tower and the field.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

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

// The behaviour kinds; the record type of a tower decides its kind.
enum class ShotKind { SHOOTING, SPLASH, PENETRANCE, FLASH, GHOST, BOOMERANG, SATELLITE };

// The kind text passed to CREATE_TOWER ("SHOOTING" .. "SATELLITE").
constexpr std::string_view shot_kind_name(ShotKind k) {
    constexpr std::array<std::string_view, 7> names = {"SHOOTING", "SPLASH",    "PENETRANCE", "FLASH",
                                                       "GHOST",    "BOOMERANG", "SATELLITE"};
    return names[static_cast<size_t>(k)];
}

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

// The thirty records in roster order: the loaded set, and MNG_TOWER's own (it derives from this).
struct TowerRecords {
    _SHOOTING FIREBALL, BULLET, KNIFE;
    _PENETRANCE DART;
    _SHOOTING SPEAR;
    _SPLASH BOMB;
    _SHOOTING HELLFIRE, CROW, AXE, ELECDART;
    _SPLASH CARD;
    _PENETRANCE PALM, HELLARROW;
    _SHOOTING SILVERARROW, POISONSPEAR, WATERGUN;
    _FLASH BEAM;
    _SPLASH DECAYBOMB;
    _GHOST GHOST;
    _SPLASH ICEARROW;
    _FLASH FIREBREATH;
    _SPLASH MAGNETIC;
    _SHOOTING GATLING;
    _SPLASH MUSHROOM;
    _SHOOTING PULSE;
    _BOOMERANG BOOMERANG;
    _FLASH EXPLOSION;
    _SATELLITE SATELLITE;
    _SPLASH SMOKEBOMB;
    _PENETRANCE STORM;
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
#define RIMGUARD_TOWER_RECORD(ID, FIELD) \
    if (call(ID, #FIELD, rs.FIELD...)) return true;
    RIMGUARD_TOWER_RECORD("0_FIREBALL", FIREBALL)
    RIMGUARD_TOWER_RECORD("0_BULLET", BULLET)
    RIMGUARD_TOWER_RECORD("0_KNIFE", KNIFE)
    RIMGUARD_TOWER_RECORD("0_DART", DART)
    RIMGUARD_TOWER_RECORD("0_SPEAR", SPEAR)
    RIMGUARD_TOWER_RECORD("0_BOMB", BOMB)
    RIMGUARD_TOWER_RECORD("1_HELLFIRE", HELLFIRE)
    RIMGUARD_TOWER_RECORD("1_CROW", CROW)
    RIMGUARD_TOWER_RECORD("1_AXE", AXE)
    RIMGUARD_TOWER_RECORD("1_ELECDART", ELECDART)
    RIMGUARD_TOWER_RECORD("1_CARD", CARD)
    RIMGUARD_TOWER_RECORD("1_PALM", PALM)
    RIMGUARD_TOWER_RECORD("2_HELLARROW", HELLARROW)
    RIMGUARD_TOWER_RECORD("2_SILVERARROW", SILVERARROW)
    RIMGUARD_TOWER_RECORD("2_POISONSPEAR", POISONSPEAR)
    RIMGUARD_TOWER_RECORD("2_WATERGUN", WATERGUN)
    RIMGUARD_TOWER_RECORD("2_BEAM", BEAM)
    RIMGUARD_TOWER_RECORD("2_DECAYBOMB", DECAYBOMB)
    RIMGUARD_TOWER_RECORD("3_GHOST", GHOST)
    RIMGUARD_TOWER_RECORD("3_ICEARROW", ICEARROW)
    RIMGUARD_TOWER_RECORD("3_FIREBREATH", FIREBREATH)
    RIMGUARD_TOWER_RECORD("3_MAGNETIC", MAGNETIC)
    RIMGUARD_TOWER_RECORD("3_GATLING", GATLING)
    RIMGUARD_TOWER_RECORD("3_MUSHROOMBOMB", MUSHROOM)
    RIMGUARD_TOWER_RECORD("4_PULSE", PULSE)
    RIMGUARD_TOWER_RECORD("4_BOOMERANG", BOOMERANG)
    RIMGUARD_TOWER_RECORD("4_EXPLOSION", EXPLOSION)
    RIMGUARD_TOWER_RECORD("4_SATELLITE", SATELLITE)
    RIMGUARD_TOWER_RECORD("4_SMOKEBOMB", SMOKEBOMB)
    RIMGUARD_TOWER_RECORD("4_STORM", STORM)
#undef RIMGUARD_TOWER_RECORD
    return false;
}

// The record field name of a tower id ("3_MUSHROOMBOMB" -> "MUSHROOM"); empty for any other text.
std::string_view tower_field_name(std::string_view id);

// Parses and validates the text of a towers file; `source` names it in error messages.
TowerRecords parse_tower_records(const std::string& json_text, const std::string& source);
// Reads and validates a towers file.
TowerRecords load_tower_records(const std::string& path);
// The records of data_path("towers.json"), loaded on first use and kept (loaded again when the
// data folder has changed). Throws like load_tower_records: call it at launch to fail early.
const TowerRecords& tower_records();

}  // namespace rimguard
