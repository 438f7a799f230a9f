// The tower sheet, MNG_POPUP.TOWER_INFO: one tower's picture, name, kind, damage with its bonus,
// range and cool time, written into both copies (the tower popup's and the change popup's).
// - Damage: the base part D + D / 100 x S (S: the rarity's permanent level) and, in brackets, the
//   bonus U + (D + U) x R0 (U: the rarity upgrade, R0: relic 0's bonus alone), each rounded to a
//   whole number with halves upwards. This is the sheet's own display; the attack scheduler has
//   its own formula.
// - D is the record's splash damage for the splash records, its direct damage for all others.
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "combat/combat_links.h"
#include "combat/mng_tower.h"
#include "combat/tower_records.h"
#include "core/mng_relic.h"
#include "core/number_text.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "core/tower_table.h"
#include "engine/reflect.h"
#include "platform/i18n.h"
#include "platform/profile_store.h"
#include "ui/mng_popup.h"
#include "upgrades/tower_upgrade.h"

namespace rimguard {

namespace {

// The sheet's kind tag of a tower.
std::string tag_text(TargetTag tag) {
    switch (tag) {
        case TargetTag::Single:
            return tr("[단일 타겟]");
        case TargetTag::Pierce:
            return tr("[관통]");
        case TargetTag::Splash:
            return tr("[스플래시]");
    }
    return {};
}

// The range of a record in world units; the satellite ring has none of its own and shows the
// ring's.
template <class Record>
float range_of(const Record& record) {
    if constexpr (std::is_same_v<Record, _SATELLITE>)
        return 0.6f;
    else
        return record._DISTANCE;
}

// What the sheet reads of a record: the damage shown, the range text, the raw cool time.
struct SheetStats {
    float damage = 0;
    std::string range;
    float time = 0;
};

bool read_record(MNG_TOWER& tower, std::string_view id, SheetStats& out) {
    return for_each_tower_record(
        [&](std::string_view tower_id, std::string_view, const auto& record) {
            if (tower_id != id) return false;
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, _SPLASH>)
                out.damage = record._SPLASH_DAMAGE;
            else
                out.damage = record._DAMAGE;
            out.range = engine::format_float(range_of(record));
            out.time = record._TIME;
            return true;
        },
        tower);
}

// Relic stat bonus alone, from the scene's MNG_RELIC or a spare one (it only reads the profile).
float relic_notice(const std::string& key) {
    if (MNG_RELIC* relic = MNG_RELIC::H()) return relic->GET_RELIC_STAT_NOTICE(key);
    static MNG_RELIC spare;
    return spare.GET_RELIC_STAT_NOTICE(key);
}

// Whole, halves upwards, with thousands separators ("1,235").
std::string whole(float v) {
    return grouped(static_cast<long long>(std::floor(static_cast<double>(v) + 0.5)));
}

struct SheetWidgets {
    engine::Sprite* sprite;
    engine::Label *name, *kind, *damage, *distance, *cooltime;
};

void fill(const SheetWidgets& w, std::string_view id, const TowerRow& row, const std::string& damage,
          const std::string& range, const std::string& cooltime) {
    if (w.sprite) w.sprite->sprite_name = std::string(id);
    if (w.name) w.name->text = tr(row.name);
    if (w.kind) w.kind->text = tag_text(row.tag);
    if (w.damage) w.damage->text = damage;
    if (w.distance) w.distance->text = range;
    if (w.cooltime) w.cooltime->text = cooltime;
}

}  // namespace

std::optional<float> tower_range(std::string_view id) {
    MNG_TOWER* tower = MNG_TOWER::H();
    std::optional<float> range;
    if (tower)
        for_each_tower_record(
            [&](std::string_view tower_id, std::string_view, const auto& record) {
                if (tower_id != id) return false;
                range = range_of(record);
                return true;
            },
            *tower);
    return range;
}

void MNG_POPUP::TOWER_INFO(const std::string& _tower) {
    const TowerRow* row = tower_row(_tower);
    MNG_TOWER* tower = MNG_TOWER::H();
    SheetStats stats;
    if (!row || !tower || !read_record(*tower, _tower, stats)) return;  // no such tower: both copies stay

    const std::string rate(rarity_name(tower_rarity(_tower)));
    const float d = stats.damage;
    const float s = static_cast<float>(platform::profile().get_int(shop_key(rate), 0));
    const TOWER_UPGRADE* upgrade = TOWER_UPGRADE::H();
    const float u = upgrade ? static_cast<float>(upgrade->GET_UPGRADE(rate)) : 0.0f;
    const float r0 = relic_notice(relic_level_key(0));

    const float base = scaled_damage(d, s, 0, 1);  // D + D / 100 x S
    const float bonus = u + (d + u) * r0;
    const std::string damage = whole(base) + " (+" + whole(bonus) + ")";
    const std::string cooltime = engine::format_float(tower_cool_time(stats.time));

    fill({POPUP_TOWER_SPRITE.get(), POPUP_TOWER_NAME.get(), POPUP_TOWER_NOTICE.get(),
          POPUP_TOWER_DAMAGE.get(), POPUP_TOWER_DISTANCE.get(), POPUP_TOWER_COOLTIME.get()},
         _tower, *row, damage, stats.range, cooltime);
    fill({POPUP_CHANGE_TOWER_SPRITE.get(), POPUP_CHANGE_TOWER_NAME.get(), POPUP_CHANGE_TOWER_NOTICE.get(),
          POPUP_CHANGE_TOWER_DAMAGE.get(), POPUP_CHANGE_TOWER_DISTANCE.get(),
          POPUP_CHANGE_TOWER_COOLTIME.get()},
         _tower, *row, damage, stats.range, cooltime);
}

}  // namespace rimguard
