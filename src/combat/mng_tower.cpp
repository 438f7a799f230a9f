// MNG_TOWER: the base's hit points (label, heal, fall), the per-frame driver and the attack
// scheduler. The shot creation itself (the two CREATE_TOWER overloads) lives with the projectile
// behaviours in create_tower.cpp.
// - The scheduler fires a slot when a living (not doomed) monster is on the field, the slot holds
//   a roster id and its cooldown has run out; the living test is repeated for every slot, so a
//   shot that dooms the last monster keeps the later slots quiet in the same frame.
// - Nothing fires while the time scale is 0 (pause, open menu, gift popup); cooldowns stand still.
// - Cooldowns count down every frame by game time x game speed, for empty slots too, and have no
//   lower bound: after a quiet stretch a slot fires at once, once, then waits its full cooldown.
#include "combat/mng_tower.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "combat/combat_links.h"
#include "combat/mng_monster.h"
#include "combat/tower_records.h"
#include "core/battle_events.h"
#include "core/battle_tally.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/profile_keys.h"
#include "core/tower_id.h"
#include "engine/engine.h"
#include "engine/ui/tween.h"
#include "platform/profile_store.h"
#include "services/mng_sound.h"

namespace rimguard {
namespace {

// Hit points as the label shows them: truncated toward zero.
std::string whole(float v) {
    if (!std::isfinite(v)) return "0";
    double t = std::trunc(static_cast<double>(v));
    if (!(t > -0x1p63 && t < 0x1p63)) return "0";  // outside long long (2^63 itself too)
    return std::to_string(static_cast<long long>(t));
}

// Is there a monster on the field that is neither dead nor doomed?
bool any_living_monster(const engine::Node& parent_monster) {
    for (const auto& pivot : parent_monster.children()) {
        engine::Node* body = pivot->child(0);
        if (!body || !body->alive()) continue;
        if (MNG_MONSTER* m = body->get<MNG_MONSTER>(); m && !m->_DEAD) return true;
    }
    return false;
}

// The shot table: one overload per record type; the kind follows from the record type.
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _SHOOTING& r) {
    t.CREATE_TOWER("SHOOTING", std::string(field), r._PATH, r._SPEED, r._DISTANCE,
                   tower_scaled_damage(id, r._DAMAGE), 0, 0);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _SPLASH& r) {
    // The direct hit is unscaled; only the splash is scaled (the mushroom with its quarter bonus).
    t.CREATE_TOWER("SPLASH", std::string(field), r._PATH, r._SPEED, r._DISTANCE, r._DAMAGE,
                   tower_scaled_damage(id, r._SPLASH_DAMAGE), 0);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _PENETRANCE& r) {
    t.CREATE_TOWER("PENETRANCE", std::string(field), r._PATH, r._SPEED, r._DISTANCE,
                   tower_scaled_damage(id, r._DAMAGE), 0, r._DEATH_TIME);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _GHOST& r) {
    t.CREATE_TOWER("GHOST", std::string(field), r._PATH, r._SPEED, r._DISTANCE,
                   tower_scaled_damage(id, r._DAMAGE), tower_scaled_damage(id, r._GHOST_DAMAGE),
                   r._DEATH_TIME);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _BOOMERANG& r) {
    t.CREATE_TOWER("BOOMERANG", std::string(field), r._PATH, r._SPEED, r._DISTANCE,
                   tower_scaled_damage(id, r._DAMAGE), 0, r._DEATH_TIME);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _FLASH& r) {
    t.CREATE_TOWER("FLASH", std::string(field), r._PATH, r._DISTANCE, tower_scaled_damage(id, r._DAMAGE),
                   r._DEATH_TIME);
}
void fire(MNG_TOWER& t, std::string_view id, std::string_view field, const _SATELLITE& r) {
    // The ring's turning speed goes in the place of the distance.
    t.CREATE_TOWER("SATELLITE", std::string(field), r._PATH, r._SPEED, tower_scaled_damage(id, r._DAMAGE),
                   r._DEATH_TIME);
}

}  // namespace

// [SECTION] damage and cooldown

float scaled_damage(float v, float permanent_percent, float upgrade_bonus, float relic_factor) {
    return (v + v / 100.0f * permanent_percent + upgrade_bonus) * relic_factor;
}

float round_half_even(float x) {
    float lower = std::floor(x);
    float diff = x - lower;
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1;
    return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

float upgrade_bonus_factor(std::string_view field) {
    if (field == "GHOST") return 0.5f;
    if (field == "MUSHROOM") return 0.25f;
    return 1.0f;
}

float tower_scaled_damage(std::string_view tower_id, float v) {
    const std::string_view rate = rarity_name(tower_rarity(tower_id));
    if (rate.empty()) return v;
    const float p = static_cast<float>(platform::profile().get_int(shop_key(rate), 0));
    float u = 0;
    if (UpgradeLevels* up = UpgradeLevels::H()) u = static_cast<float>(up->GET_UPGRADE(std::string(rate)));
    const float share = upgrade_bonus_factor(tower_field_name(tower_id));
    if (share != 1.0f) u = round_half_even(u * share);
    return scaled_damage(v, p, u, combat::relic_stat(relic_level_key(0)));
}

float tower_cool_time(float _time) {
    return _time - _time * combat::relic_stat(relic_level_key(1));
}

// [SECTION] life

void MNG_TOWER::awake() {
    try {
        static_cast<TowerRecords&>(*this) = tower_records();
    } catch (const std::exception& e) {
        // The program checks the file at launch; here a broken file only leaves the towers idle.
        engine::log(std::string("MNG_TOWER: ") + e.what());
    }
}

void MNG_TOWER::start() {
    // Only a snapshot flagged present (1) restores the base; any other value means none.
    if (platform::profile().get_int(profile_key::SAVED_GAME, SAVED::NULL_) == SAVED::SAVED) return;
    _HP_MAX =
        static_cast<float>(BALANCE::HP_MAX + static_cast<int32_t>(combat::relic_stat(relic_level_key(3))));
    _HP = _HP_MAX;
    SET_TOWER();
    SET_TOWER_HP();
}

void MNG_TOWER::update() {
    REPEAT_FOREVER();
}

void MNG_TOWER::SET_TOWER() {
    EQUIP_TOWER.fill(std::string(empty_tower_id));
    COOL_TIME.fill(0);
}

// [SECTION] the base

void MNG_TOWER::SET_TOWER_HP() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    auto show = [this] {
        if (LABEL_HP) LABEL_HP->text = whole(_HP) + "/" + whole(_HP_MAX);
    };
    show();
    if (LABEL_HP) {
        auto* pulse = LABEL_HP->node().get<engine::PulseAnimation>();
        if (obj) obj->ANI = pulse;
        if (pulse) pulse->play(combat::game_speed());
    }
    if (!obj || _HP > 0 || obj->_GAME_OVER) return;
    // The fall: once. INIT_RESULT sets _GAME_OVER as soon as it starts.
    _HP = 0;
    if (obj->PARENT_MONSTER) obj->PARENT_MONSTER->set_active(false);
    show();
    if (BattleEvents* game = BattleEvents::H()) start_routine(game->INIT_RESULT(0));
}

void MNG_TOWER::HEAL_TOWER() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    BattleEvents* game = BattleEvents::H();
    if (!obj) return;
    auto log = [game](const char* kind) {
        if (game) game->CREATE_LOG(kind);
    };
    if (obj->_MONEY < kHealGoldNeeded) {
        log("FAIL_GOLD");
        return;
    }
    if (_HP < _HP_MAX) {
        _HP = std::min(_HP_MAX, _HP + static_cast<float>(BALANCE::HP_HEAL));
        if (game)
            game->SET_MONEY(obj->_MONEY - PRICE::HEAL);
        else
            obj->_MONEY -= PRICE::HEAL;
        BattleTally::spent("heal", PRICE::HEAL);
        log("HEAL_TOWER");
    } else {
        log("HEAL_FAIL");
    }
    SET_TOWER_HP();
}

// [SECTION] the scheduler

void MNG_TOWER::REPEAT_FOREVER() {
    ATTACK_TOWER();
    const float step = engine::delta_time() * combat::game_speed();
    for (float& c : COOL_TIME) c -= step;
}

void MNG_TOWER::ATTACK_TOWER() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    if (!obj || obj->_GAME_OVER) return;
    // A paused game (time scale 0) launches nothing: a shot would only hang frozen at the centre.
    if (engine::eng().time_scale() == 0) return;
    engine::Node* parent_monster = obj->PARENT_MONSTER.get();
    if (!parent_monster || parent_monster->child_count() == 0) return;

    for (size_t i = 0; i < EQUIP_TOWER.size(); ++i) {
        if (!any_living_monster(*parent_monster)) continue;
        const std::string id = EQUIP_TOWER[i];  // a copy: a shot's set-up may change the slots
        if (id.empty() || id == empty_tower_id) continue;
        if (COOL_TIME[i] > 0) continue;
        for_each_tower_record(
            [&](std::string_view tower_id, std::string_view field, const auto& record) {
                if (tower_id != id) return false;
                engine::Node* parent_tower = obj->PARENT_TOWER.get();
                const size_t before = parent_tower ? parent_tower->child_count() : 0;
                fire(*this, tower_id, field, record);
                play_effect("SHOT");
                // Every node the shot added carries its slot, for the battle report.
                for (size_t c = before; parent_tower && c < parent_tower->child_count(); ++c) {
                    engine::Node* shot = parent_tower->child(c);
                    if (shot->get<ShotOrigin>()) continue;
                    ShotOrigin* origin = shot->add<ShotOrigin>();
                    origin->slot = static_cast<int>(i);
                    origin->tower = id;
                }
                COOL_TIME[i] = tower_cool_time(record._TIME);
                return true;
            },
            *this);
    }
}

}  // namespace rimguard
