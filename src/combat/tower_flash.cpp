// Beams, fire breath, the explosion and the explosion chain.
#include "combat/tower_flash.h"

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "core/battle_tally.h"
#include "core/mng_enum.h"
#include "core/mng_object.h"
#include "engine/engine.h"
#include "engine/ui/sprite.h"

namespace rimguard {

namespace {
constexpr int kChainBlasts = 11;  // monster positions 0 .. 10
}

// The component sits on a child node, while turning and removal act on the parent. A node without
// a parent serves as its own root, so the returned reference never comes from a null pointer.
engine::Node& TOWER_FLASH::root() const {
    return node().parent() ? *node().parent() : node();
}

// Position and angle are copied once, so a beam keeps its direction even if the monster later
// moves on or dies. Without a target both fields keep their previous values.
void TOWER_FLASH::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, root())) {
        ORIGINAL_POS = shots::lane_position(*target);
        ORIGINAL_ANGLE = shots::lane_angle(*target);
    }
}

void TOWER_FLASH::start() {
    // The name is tested first, so only an EXPLOSION draws a random number; beams and chain blasts
    // go straight to the timed removal.
    if (node().name() == "EXPLOSION" && shots::chance_draw() < SKILL::CHANCE_EXPLOSION) {
        FIND_TARGET_EXPLOSION();
        // The chain may already have removed this shot, and a second removal must not be
        // scheduled. A shot that is still alive falls through and runs as an ordinary blast.
        if (!alive()) return;
    }
    // Lifetimes are authored at x1 and divided by the game speed: 1 second at speed 2 lasts 0.5
    // seconds.
    engine::eng().destroy(&root(), _DEATH_TIME / shots::game_speed());
}

void TOWER_FLASH::switch_on() {
    if (auto* sprite = node().get<engine::Sprite>()) sprite->set_enabled(true);
    if (auto* collider = node().get<engine::Collider>()) collider->set_enabled(true);
}

void TOWER_FLASH::update() {
    const std::string& name = node().name();
    if (name == "BEAM" || name == "FIREBREATH") {
        // Anchored at the centre, pointing down the lane of the moment of firing.
        switch_on();
        root().local_rotation = {0, 0, ORIGINAL_ANGLE.z};
    } else if (name == "EXPLOSION") {
        // With no target the blast is neither switched on nor moved. One that was already showing
        // holds its last position until its removal.
        if (!TARGET) return;
        switch_on();
        root().local_rotation = {0, 0, ORIGINAL_ANGLE.z};
        node().local_position = ORIGINAL_POS;  // where the target stood when fired
    } else if (name == "SKILL_EXPLOSION_0") {
        if (!TARGET) return;
        switch_on();
        root().local_rotation = {0, 0, ORIGINAL_ANGLE.z};
        // The root was just given the rotation of the monster's pivot, so the body's position
        // inside that pivot can be used here unconverted.
        node().local_position = TARGET->local_position;  // follows its monster down the lane
    }
}

void TOWER_FLASH::on_trigger_enter(engine::Collider& other) {
    if (MNG_MONSTER* monster = shots::touched_monster(other)) shots::hurt(*monster, _DAMAGE);
}

void TOWER_FLASH::FIND_TARGET_EXPLOSION() {
    engine::Node* monsters = PARENT_MONSTER.get();
    // The child count is read again on each pass, and the smaller limit wins: 4 monsters allow at
    // most 4 blasts, 20 allow at most 11. A position without a body is skipped but still uses up
    // one of the eleven.
    for (int i = 0; i < kChainBlasts && monsters && i < static_cast<int>(monsters->child_count()); ++i) {
        engine::Node* body = shots::monster_body(monsters, i);
        if (!body) continue;
        // TARGET also serves as the marker for the removal below. It ends up as the last body
        // found, while each blast receives its own monster as an argument.
        TARGET = body;
        CREATE_EXPLOSION(body);
    }
    // The ordinary blast of this shot never happens.
    if (TARGET) shots::remove_shot(root());
}

void TOWER_FLASH::CREATE_EXPLOSION(engine::Node* _target) {
    MNG_OBJECT* object = MNG_OBJECT::H();
    engine::Node* parent = PARENT_TOWER.get();
    if (!object || !parent || !_target) return;
    engine::Node* blast = engine::eng().instantiate("Prefab/Skill/SKILL_EXPLOSION_0", parent);
    object->SKILL = blast;
    if (!blast) return;
    blast->local_position = {};
    blast->local_rotation = {};
    blast->local_scale = parent->local_scale;
    engine::Node* part = blast->child(0);
    if (part) part->local_scale = shots::grown(parent->local_scale, shots::size_bonus());
    // This renames the blast's root. update() tests the name of the child, which keeps whatever
    // the template gave it.
    blast->set_name("SKILL_EXPLOSION_0");
    inherit_origin(*blast);
    if (!part) return;
    if (auto* collider = part->get<engine::Collider>()) collider->set_enabled(false);
    TOWER_FLASH* flash = part->get<TOWER_FLASH>();
    if (!flash) return;
    flash->PARENT_TOWER = PARENT_TOWER;
    flash->PARENT_MONSTER = PARENT_MONSTER;
    flash->_DAMAGE = _DAMAGE * SKILL::CHANCE_EXPLOSION_DMG;
    flash->_DISTANCE = _DISTANCE;
    // Passed on undivided, because the blast's own start() divides by the game speed. Dividing
    // here as well would turn 1 second at speed 2 into 0.25 instead of 0.5.
    flash->_DEATH_TIME = _DEATH_TIME;
    flash->TARGET = _target;
    // The lane is read from the given monster's pivot rather than through FIND_TARGET(), which
    // would run a new search. ORIGINAL_POS stays unset because the chain branch of update()
    // follows TARGET instead.
    if (engine::Node* pivot = _target->parent()) flash->ORIGINAL_ANGLE = pivot->local_rotation;
}

}  // namespace rimguard
