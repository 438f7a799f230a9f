// MNG_MONSTER: one monster's life: stats at birth, the walk, the arrival at the base, slows,
// stuns, damage over time and the death that pays.
// - Every damage source subtracts from _HP and calls DEATH_MONSTER at 0 or below; several calls
//   may come in one physics step, and only the first pays (gold, kill, fever charge,
//   experience): _DEAD_COUNT is the kill weight, 1 until the death is counted, 0 after.
// - Slows and stuns neither stack nor extend: each routine lowers the speed only if no effect of
//   its kind runs, and the end of any of them restores _ORG_SPEED at once.
// - DOT_MONSTER's first link runs on the skill area that started it, the later links on the
//   monster. A link holds a Ref to its monster and to the area and checks both after its wait,
//   so the chain stops quietly when either is gone.
#include "combat/mng_monster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "combat/arena.h"
#include "combat/combat_links.h"
#include "combat/damage_numbers.h"
#include "combat/mng_tower.h"
#include "core/battle_events.h"
#include "core/battle_tally.h"
#include "core/mng_data.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "core/mng_round.h"
#include "core/profile_keys.h"
#include "core/value_ranges.h"
#include "engine/engine.h"
#include "engine/reflect.h"
#include "engine/ui/tween_fillamount.h"
#include "services/mng_sound.h"

namespace rimguard {
namespace {

struct BossRow {
    int32_t kind;
    int32_t hp;  // before the game-mode percentage
    int32_t gold;
};
constexpr std::array<BossRow, 5> boss_rows = {{
    {MONSTER::BOSS_1, BALANCE::HP_BOSS_00, 80},
    {MONSTER::BOSS_2, BALANCE::HP_BOSS_01, 110},
    {MONSTER::BOSS_3, BALANCE::HP_BOSS_02, 140},
    {MONSTER::BOSS_4, BALANCE::HP_BOSS_03, 170},
    {MONSTER::BOSS_5, BALANCE::HP_BOSS_04, 200},
}};
constexpr float kBossSpeed = 0.18f;
constexpr float kBossDamage = 4;

constexpr engine::Color kFeverCharging{1, 0.92f, 0.016f, 1};  // yellow
constexpr engine::Color kFeverReady{1, 0, 0, 1};              // red

enum class Tier { None, Minion, Boss };

// The reward tier of a body name and its digit: "MINION_1" .. "MINION_5", "BOSS_1" .. "BOSS_5".
Tier tier_of(std::string_view name, int32_t& digit) {
    auto match = [&](std::string_view prefix) {
        if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return false;
        char d = name.back();
        if (d < '1' || d > '5') return false;
        digit = d - '0';
        return true;
    };
    if (match("MINION_")) return Tier::Minion;
    if (match("BOSS_")) return Tier::Boss;
    return Tier::None;
}

// The round tables are indexed by _ROUND; past the last round the last record stands in.
int32_t table_index(const MNG_OBJECT& obj) {
    return std::clamp(obj._ROUND, 0, round_count - 1);
}

}  // namespace

int32_t kill_experience(std::string_view body_name, int32_t game_mode) {
    int32_t digit = 0;
    Tier tier = tier_of(body_name, digit);
    const GameMode* mode = find_game_mode(game_mode);
    if (tier == Tier::None || !mode) return 0;
    const int32_t base = tier == Tier::Minion ? digit : 100 * digit;
    return base * mode->reward_exp;
}

engine::Node* MNG_MONSTER::pivot() const {
    return node().parent();
}

std::vector<MNG_MONSTER*> MNG_MONSTER::notable() {
    std::erase_if(notable_list_, [](const engine::Ref<MNG_MONSTER>& m) { return !m; });
    std::vector<MNG_MONSTER*> out;
    for (const auto& m : notable_list_) out.push_back(m.get());
    return out;
}

// [SECTION] birth

void MNG_MONSTER::awake() {
    if (STATE_MONSTER == MONSTER::MINION || notable_) return;
    notable_ = true;
    notable();  // those of earlier battles go
    notable_list_.emplace_back(this);
}

void MNG_MONSTER::start() {
    awake();  // the kind may have been set after the component was added
    SET_MONSTER();
}

void MNG_MONSTER::SET_MONSTER() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    MNG_DATA* data = MNG_DATA::H();
    const float mode = data ? static_cast<float>(data->_GAME_MODE) : 0.0f;

    if (STATE_MONSTER == MONSTER::PUPPET) {
        _HP = static_cast<float>(BALANCE::HP_PUPPET);
        _SPEED = 0;
        _DAMAGE = 0;
        _GOLD = 0;
        _BOSS = false;
    } else if (STATE_MONSTER == MONSTER::MINION) {
        MNG_ROUND* rounds = MNG_ROUND::H();
        if (!rounds || !obj) return;
        const MONSTER_INFO& m = rounds->MONSTER[table_index(*obj)];
        _HP = m._HP * mode / 100.0f;
        _SPEED = m._SPEED;
        _DAMAGE = m._DAMAGE;
        _GOLD = m._GOLD;
        _BOSS = false;
    } else {
        auto row = std::find_if(boss_rows.begin(), boss_rows.end(),
                                [this](const BossRow& r) { return r.kind == STATE_MONSTER; });
        if (row == boss_rows.end()) return;  // not a monster kind: no stats
        _HP = mode * static_cast<float>(row->hp) / 100.0f;
        _SPEED = kBossSpeed;
        _DAMAGE = kBossDamage;
        _GOLD = row->gold;
        _BOSS = true;
    }
    _STUN = false;
    _DEAD = false;
    _SLOW = false;
    _ORG_SPEED = _SPEED;
    _DEAD_COUNT = 1;
    _HP_FULL = _HP;
    _ORIGINAL_POS = node().world_position();
    if (engine::Node* p = pivot()) _ORIGINAL_ANGLE = p->local_rotation;
}

// [SECTION] the walk

void MNG_MONSTER::keep_bar_upright() {
    // Upright above the body on every lane, at the distance the template gave it (while the bar is
    // still the body's child; the battle scene may lift it into a layer of its own).
    if (node().child_count() == 0) return;  // lifted: no look at the bar itself
    engine::Node* p = pivot();
    engine::Node* holder = _HP_BAR ? _HP_BAR->node().parent() : nullptr;
    if (!holder || holder->parent() != &node() || !p) return;
    const float lift = holder->local_position.xy().length();
    const float a = -p->local_rotation.z * engine::kDegToRad;
    holder->local_rotation.z = -p->local_rotation.z;
    holder->local_position = {-lift * engine::stable_sin(a), lift * engine::stable_cos(a),
                              holder->local_position.z};
}

void MNG_MONSTER::update() {
    engine::Node* p = pivot();
    // The bar is written when its fill changes: in a crowd, each bar is memory of its own.
    if (const float fill = _HP_FULL > 0 ? std::clamp(_HP / _HP_FULL, 0.0f, 1.0f) : 0.0f; fill != bar_fill_)
        if (engine::Sprite* bar = _HP_BAR.get()) bar->fill_amount = bar_fill_ = fill;
    keep_bar_upright();
    _CURRENT_POS = node().local_position;
    if (p) _ORIGINAL_ANGLE = p->local_rotation;

    MNG_OBJECT* obj = MNG_OBJECT::H();
    float factor = combat::game_speed();
    if (!_BOSS && obj) factor *= obj->_FEVER_SPEED;
    const float step = engine::delta_time() * _SPEED * factor;
    if (step <= 0) return;
    const engine::Vec3 at = node().world_position();
    const float left = at.length();
    node().set_world_position(left <= step ? engine::Vec3{} : at - at * (step / left));
}

// [SECTION] the base

void MNG_MONSTER::on_trigger_enter(engine::Collider& other) {
    if (other.node().tag == "TOWER") reach_base();
}

void MNG_MONSTER::reach_base() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    engine::Node* p = pivot();
    if (!obj || !p) return;
    // Killed earlier in this physics step and removed at the end of the frame: a corpse neither
    // hurts the base nor walks in again (which would also clear its _DEAD and draw fire).
    if (_DEAD_COUNT == 0) return;

    // Last in monster order, same placement.
    if (engine::Node* parent_monster = obj->PARENT_MONSTER.get();
        parent_monster && p->parent() != parent_monster)
        p->set_parent(parent_monster);
    else
        p->set_sibling_index(INT_MAX);

    if (MNG_ROUND* rounds = MNG_ROUND::H()) obj->_ANGLE += rounds->ROUND[table_index(*obj)]._ANGLE;
    node().local_position = {0, -arena::kRimPivot, 0};
    p->local_rotation = {0, 0, obj->_ANGLE};
    _ORIGINAL_POS = node().world_position();
    _ORIGINAL_ANGLE = p->local_rotation;
    _DEAD = false;

    if (obj->_SHIELD_COUNT <= 0) {
        if (MNG_TOWER* tower = MNG_TOWER::H()) {
            tower->_HP -= _DAMAGE;
            tower->SET_TOWER_HP();
        }
        if (MissionChecks* mission = MissionChecks::H()) mission->CHECK_MISSION("MISSION_4");
    } else {
        obj->_SHIELD_COUNT -= 1;
        const float capacity = combat::relic_stat(relic_level_key(5));
        const float fill = capacity > 0 ? static_cast<float>(obj->_SHIELD_COUNT) / capacity : 0.0f;
        if (obj->SPRITE_SHIELD)
            engine::TweenFillamount::Begin(obj->SPRITE_SHIELD->node(), 1.0f / combat::game_speed(), fill);
    }
}

// [SECTION] crowd control

void MNG_MONSTER::CTRL_MONSTER(const std::string& _cc, float _time, float _slow) {
    if (_cc == "SLOW")
        start_routine(SLOW_MONSTER(_time, _slow));
    else if (_cc == "STUN")
        start_routine(STUN_MONSTER(_time));
}

engine::Routine MNG_MONSTER::SLOW_MONSTER(float _time, float _slow) {
    if (!_SLOW) {
        _SPEED = _SPEED * _slow;
        _SLOW = true;
    }
    co_await engine::wait(_time / combat::game_speed());
    _SLOW = false;
    _SPEED = _ORG_SPEED;
}

engine::Routine MNG_MONSTER::STUN_MONSTER(float _time) {
    if (!_STUN) {
        _SPEED = 0;
        _STUN = true;
    }
    co_await engine::wait(_time / combat::game_speed());
    _STUN = false;
    _SPEED = _ORG_SPEED;
}

engine::Routine MNG_MONSTER::DOT_MONSTER(engine::Ref<engine::Node> _object, float _time, float _damage) {
    engine::Ref<MNG_MONSTER> self(this);
    if (!_object) {
        co_await engine::next_frame();
        co_return;
    }
    _HP -= _damage;
    BattleTally::damage(_object.get(), _damage);
    if (DamageNumbers* numbers = DamageNumbers::showing()) numbers->show(node(), _damage);
    if (_HP <= 0) DEATH_MONSTER();
    co_await engine::wait(_time / combat::game_speed());
    // This link may run on the area: the monster may be gone by now, and then so is `this`.
    MNG_MONSTER* m = self.get();
    if (!m || !_object) co_return;
    m->start_routine(m->DOT_MONSTER(_object, _time, _damage));
}

// [SECTION] death

void MNG_MONSTER::DEATH_MONSTER() {
    MNG_OBJECT* obj = MNG_OBJECT::H();
    BattleEvents* game = BattleEvents::H();
    if (!obj) return;
    auto pay = [&](int32_t gold) {
        if (game)
            game->SET_MONEY(ranges::gold_plus(obj->_MONEY, gold));
        else
            obj->_MONEY = ranges::gold_plus(obj->_MONEY, gold);
    };

    int32_t digit = 0;
    const Tier tier = tier_of(node().name(), digit);
    const int32_t mode = MNG_DATA::H() ? MNG_DATA::H()->_GAME_MODE : 0;
    if (tier != Tier::None) {
        if (tier == Tier::Minion) {
            // The fever bonus comes with the first death only, like the gold.
            const int32_t fever = _DEAD_COUNT > 0 ? obj->_FEVER_GOLD : 0;
            pay(_GOLD + fever);
            BattleTally::earned("kill", _GOLD);
            BattleTally::earned("fever", fever);
        } else {
            pay(_GOLD);
            BattleTally::earned("kill", _GOLD);
        }
        if (_DEAD_COUNT > 0) BattleTally::kill(tier != Tier::Minion);
        if (_DEAD_COUNT > 0) play_effect("KILL");
        _DEAD = true;
        _GOLD = 0;
        obj->_CURRENT_KILL -= static_cast<float>(_DEAD_COUNT);
        if (tier == Tier::Minion) {
            obj->_FEVER_COUNT = ranges::add_within(obj->_FEVER_COUNT, _DEAD_COUNT, 0, ranges::kFeverCountMax);
            if (engine::Sprite* fever = obj->SPRITE_FEVER.get()) {
                fever->color = obj->_FEVER_COUNT < BALANCE::FEVER_COUNT ? kFeverCharging : kFeverReady;
                engine::TweenFillamount::Begin(fever->node(), 1.0f / combat::game_speed(),
                                               static_cast<float>(obj->_FEVER_COUNT) / BALANCE::FEVER_COUNT);
            }
        }
        obj->_EXP = ranges::add_within(
            obj->_EXP, static_cast<int64_t>(kill_experience(node().name(), mode)) * _DEAD_COUNT, 0,
            ranges::kGainMax);

        _DEAD_COUNT = 0;
        if (obj->LABEL_MONSTER) obj->LABEL_MONSTER->text = engine::format_float(obj->_CURRENT_KILL);
        engine::eng().destroy(pivot());
    }
    if (game) game->round_clear();
}

}  // namespace rimguard
