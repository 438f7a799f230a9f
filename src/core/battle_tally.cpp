// The battle's bookkeeping (battle_tally.h).
#include "core/battle_tally.h"

#include "core/battle_report.h"
#include "core/mng_object.h"
#include "engine/engine.h"

namespace rimguard {

namespace {
// Set in awake and cleared in on_destroy; being thread-local, games on different threads never
// record into each other's tally.
thread_local engine::Ref<BattleTally> live_tally;  // of this thread's game
}

const ShotOrigin* origin_of(const engine::Node* n) {
    // The search starts at `n` itself, so the nearest origin wins; a null `n` skips the loop and
    // yields null.
    for (; n; n = n->parent())
        if (const ShotOrigin* o = const_cast<engine::Node*>(n)->get<ShotOrigin>()) return o;
    return nullptr;
}

void inherit_origin(engine::Node& skill) {
    engine::Engine* e = engine::Engine::current_or_null();
    engine::Component* running = e ? e->running_component() : nullptr;
    const ShotOrigin* from = running ? origin_of(&running->node()) : nullptr;
    // An origin already on the skill is kept, not overwritten.
    if (!from || skill.get<ShotOrigin>()) return;
    ShotOrigin* copy = skill.add<ShotOrigin>();
    copy->slot = from->slot;
    copy->tower = from->tower;
}

void BattleTally::awake() {
    live_tally = this;
}

void BattleTally::on_destroy() {
    // Clears the pointer only if it still names this tally, so a newer one that has already awoken
    // stays registered.
    if (live_tally.get() == this) live_tally.reset();
}

void BattleTally::update() {
    const MNG_OBJECT* o = MNG_OBJECT::H();
    const int speed = o && o->_GAME_SPEED > 0 ? o->_GAME_SPEED : 1;
    // Scales by game speed: a 0.02 s frame at speed 3 adds 0.06.
    if (o && !o->_GAME_OVER) game_sec_x1 += static_cast<double>(engine::delta_time()) * speed;
    if (o && o->_GAME_OVER && !kept) {
        // Set on the first frame after game over, so later frames don't store the report again.
        kept = true;
        keep_report(report_of(*this));
    }
}

// Leaves out tower_damage, whose amounts are already in slot_damage.
double BattleTally::total_damage() const {
    double sum = other_damage;
    for (double d : slot_damage) sum += d;
    return sum;
}

BattleTally* BattleTally::current() {
    return live_tally.get();
}

void BattleTally::damage(const engine::Node* source, float amount) {
    BattleTally* t = current();
    if (!t || amount <= 0) return;
    const ShotOrigin* o = origin_of(source);
    // Slots 0 to 9 count; a missing origin or the default slot -1 goes to other_damage.
    if (!o || o->slot < 0 || o->slot >= static_cast<int>(t->slot_damage.size())) {
        t->other_damage += amount;
        return;
    }
    t->slot_damage[o->slot] += amount;
    // If a slot deals 30 with one tower, then 20 with another, it totals 50 under the second's
    // name, while tower_damage keeps 30 and 20.
    t->slot_tower[o->slot] = o->tower;
    t->tower_damage[o->tower] += amount;
}

void BattleTally::damage_by_running(float amount) {
    engine::Engine* e = engine::Engine::current_or_null();
    engine::Component* running = e ? e->running_component() : nullptr;
    damage(running ? &running->node() : nullptr, amount);
}

void BattleTally::earned(const char* source, int64_t gold) {
    // Skipping zero avoids creating an empty map entry for the source.
    if (BattleTally* t = current(); t && gold != 0) t->gold_earned[source] += gold;
}

void BattleTally::spent(const char* kind, int64_t gold) {
    if (BattleTally* t = current(); t && gold != 0) t->gold_spent[kind] += gold;
}

void BattleTally::kill(bool boss) {
    if (BattleTally* t = current()) (boss ? t->boss_kills : t->minion_kills) += 1;
}

void BattleTally::round_cleared(float base_hp, float base_hp_max) {
    if (BattleTally* t = current()) {
        t->hp_after_round.push_back(base_hp);
        t->hp_max = base_hp_max;
    }
}

}  // namespace rimguard
