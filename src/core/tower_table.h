// The tower table: the thirty towers, one row a tower, in the fixed order (six per rarity,
// NORMAL .. EPIC) that every tower table of the battle follows, and the five rarities. Ids,
// record fields and types, behaviour kinds, names, shop names, the sheet's target tags and the
// rarity colours are all read from here. The shot templates (combat/shot_templates.cpp) add what
// only a shot needs, its size, sprite and collider, by record field.
// - RIMGUARD_TOWER_ROSTER(ROW) calls ROW(id, record field, kind, sheet name, shop name, tag) once
//   a tower. The record field is also the shot's node name; the kind names the record type
//   (`_SHOOTING` .. `_SATELLITE`, see combat/tower_records.h) and so the behaviour; the shop name
//   is what the rolling shop writes under its offer, the sheet name what the tower sheet and the
//   level notices show (they differ for two towers; the shop sells no EPIC tower); the tag is
//   the sheet's target kind.
// - The list is a macro because the record set (combat/tower_records.h) declares one member a
//   row; everything else reads the constexpr `tower_table` built from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/i18n.h"

namespace rimguard {

// clang-format off
#define RIMGUARD_TOWER_ROSTER(ROW) \
    ROW("0_FIREBALL",     FIREBALL,    SHOOTING,   tr_mark("파이어볼 타워"),   tr_mark("파이어볼 타워"),   Single) \
    ROW("0_BULLET",       BULLET,      SHOOTING,   tr_mark("총알 타워"),       tr_mark("총알 타워"),       Single) \
    ROW("0_KNIFE",        KNIFE,       SHOOTING,   tr_mark("식칼 타워"),       tr_mark("식칼 타워"),       Single) \
    ROW("0_DART",         DART,        PENETRANCE, tr_mark("표창 타워"),       tr_mark("표창 타워"),       Pierce) \
    ROW("0_SPEAR",        SPEAR,       SHOOTING,   tr_mark("창 타워"),         tr_mark("창 타워"),         Single) \
    ROW("0_BOMB",         BOMB,        SPLASH,     tr_mark("폭탄 타워"),       tr_mark("폭탄 타워"),       Splash) \
    ROW("1_HELLFIRE",     HELLFIRE,    SHOOTING,   tr_mark("지옥불 타워"),     tr_mark("지옥불 타워"),     Single) \
    ROW("1_CROW",         CROW,        SHOOTING,   tr_mark("까마귀 타워"),     tr_mark("까마귀 타워"),     Single) \
    ROW("1_AXE",          AXE,         SHOOTING,   tr_mark("도끼 타워"),       tr_mark("도끼 타워"),       Single) \
    ROW("1_ELECDART",     ELECDART,    SHOOTING,   tr_mark("전기표창 타워"),   tr_mark("전기표창 타워"),   Single) \
    ROW("1_CARD",         CARD,        SPLASH,     tr_mark("카드 타워"),       tr_mark("카드 타워"),       Splash) \
    ROW("1_PALM",         PALM,        PENETRANCE, tr_mark("공허 타워"),       tr_mark("손바닥 타워"),     Pierce) \
    ROW("2_HELLARROW",    HELLARROW,   PENETRANCE, tr_mark("역병화살 타워"),   tr_mark("역병화살 타워"),   Pierce) \
    ROW("2_SILVERARROW",  SILVERARROW, SHOOTING,   tr_mark("은화살 타워"),     tr_mark("은화살 타워"),     Single) \
    ROW("2_POISONSPEAR",  POISONSPEAR, SHOOTING,   tr_mark("독창 타워"),       tr_mark("독창 타워"),       Single) \
    ROW("2_WATERGUN",     WATERGUN,    SHOOTING,   tr_mark("물총 타워"),       tr_mark("물총 타워"),       Single) \
    ROW("2_BEAM",         BEAM,        FLASH,      tr_mark("빔 타워"),         tr_mark("빔 타워"),         Splash) \
    ROW("2_DECAYBOMB",    DECAYBOMB,   SPLASH,     tr_mark("부식폭탄 타워"),   tr_mark("부식폭탄 타워"),   Splash) \
    ROW("3_GHOST",        GHOST,       GHOST,      tr_mark("혼령 타워"),       tr_mark("유령 타워"),       Pierce) \
    ROW("3_ICEARROW",     ICEARROW,    SPLASH,     tr_mark("얼음화살 타워"),   tr_mark("얼음화살 타워"),   Splash) \
    ROW("3_FIREBREATH",   FIREBREATH,  FLASH,      tr_mark("화염방사 타워"),   tr_mark("화염방사 타워"),   Splash) \
    ROW("3_MAGNETIC",     MAGNETIC,    SPLASH,     tr_mark("마그네틱 타워"),   tr_mark("마그네틱 타워"),   Splash) \
    ROW("3_GATLING",      GATLING,     SHOOTING,   tr_mark("게틀링 타워"),     tr_mark("게틀링 타워"),     Single) \
    ROW("3_MUSHROOMBOMB", MUSHROOM,    SPLASH,     tr_mark("버섯폭탄 타워"),   tr_mark("버섯폭탄 타워"),   Splash) \
    ROW("4_PULSE",        PULSE,       SHOOTING,   tr_mark("펄스건 타워"),     "",                Single) \
    ROW("4_BOOMERANG",    BOOMERANG,   BOOMERANG,  tr_mark("부메랑 타워"),     "",                Single) \
    ROW("4_EXPLOSION",    EXPLOSION,   FLASH,      tr_mark("폭발 타워"),       "",                Splash) \
    ROW("4_SATELLITE",    SATELLITE,   SATELLITE,  tr_mark("위성 타워"),       "",                Pierce) \
    ROW("4_SMOKEBOMB",    SMOKEBOMB,   SPLASH,     tr_mark("연막탄 타워"),     "",                Splash) \
    ROW("4_STORM",        STORM,       PENETRANCE, tr_mark("폭풍 타워"),       "",                Splash)
// clang-format on

// The behaviour kinds; a tower's record type decides its kind.
enum class ShotKind { SHOOTING, SPLASH, PENETRANCE, FLASH, GHOST, BOOMERANG, SATELLITE };

// The tower sheet's target kind: one monster, all it passes through, or an area.
enum class TargetTag { Single, Pierce, Splash };

struct TowerRow {
    std::string_view id;         // "3_MUSHROOMBOMB"
    std::string_view field;      // "MUSHROOM": the record's member and the shot's node name
    ShotKind kind;               // from the record type
    std::string_view name;       // the tower sheet's and the level notices' name (Korean: tr() it)
    std::string_view shop_name;  // the rolling shop's name
    TargetTag tag;
};

inline constexpr std::array<TowerRow, 30> tower_table = {{
#define RIMGUARD_TOWER_ROW(ID, FIELD, KIND, NAME, SHOP_NAME, TAG) \
    {ID, #FIELD, ShotKind::KIND, NAME, SHOP_NAME, TargetTag::TAG},
    RIMGUARD_TOWER_ROSTER(RIMGUARD_TOWER_ROW)
#undef RIMGUARD_TOWER_ROW
}};

struct RarityRow {
    std::string_view name;  // "NORMAL" .. "EPIC", the RATE name
    const char* caption;    // the rarity's name wherever the player reads it ("노말"; tr() shows it)
    uint32_t colour;        // 0xRRGGBB: the rarity's one colour (frames, captions, tags, gems)
};

// rarity_table[RATE value]
inline constexpr std::array<RarityRow, 5> rarity_table = {{
    {"NORMAL", tr_mark("노말"), 0xD8D2C4},
    {"MAGIC", tr_mark("매직"), 0x4FA3FF},
    {"RARE", tr_mark("레어"), 0xD527B7},
    {"UNIQUE", tr_mark("유니크"), 0xFFC60B},
    {"EPIC", tr_mark("에픽"), 0xFF5A36},
}};

inline constexpr int32_t rarity_count = static_cast<int32_t>(rarity_table.size());
inline constexpr int32_t towers_per_rarity = static_cast<int32_t>(tower_table.size() / rarity_table.size());
static_assert(tower_table.size() == rarity_table.size() * towers_per_rarity);

// The index in tower_table of a tower id; -1 for "NULL" and any text that is not one of the thirty.
// (By index: the sanitizer build cannot test a pointer against null in a constant expression.)
constexpr int tower_row_index(std::string_view id) {
    for (size_t i = 0; i < tower_table.size(); ++i)
        if (tower_table[i].id == id) return static_cast<int>(i);
    return -1;
}

// The row of a tower id; null for "NULL" and any text that is not one of the thirty.
constexpr const TowerRow* tower_row(std::string_view id) {
    const int i = tower_row_index(id);
    return i < 0 ? nullptr : &tower_table[static_cast<size_t>(i)];
}

// The record field name of a tower id ("3_MUSHROOMBOMB" -> "MUSHROOM"); empty for any other text.
constexpr std::string_view tower_field_name(std::string_view id) {
    const int i = tower_row_index(id);
    return i < 0 ? std::string_view{} : tower_table[static_cast<size_t>(i)].field;
}

static_assert(tower_field_name("3_MUSHROOMBOMB") == "MUSHROOM");
static_assert(tower_table[static_cast<size_t>(tower_row_index("4_SATELLITE"))].kind == ShotKind::SATELLITE);

}  // namespace rimguard
