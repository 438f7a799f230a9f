// Splash shots and the seven skill areas they leave.
#include "combat/tower_splash.h"

#include <array>
#include <string_view>

#include "combat/mng_monster.h"
#include "combat/shot_support.h"
#include "engine/engine.h"

namespace rimguard {

namespace {

// The area each shot name leaves (a name outside the table leaves none).
struct AreaRow {
    std::string_view shot;
    void (TOWER_SPLASH::*create)();
};
constexpr std::array<AreaRow, 7> area_rows = {{
    {"BOMB", &TOWER_SPLASH::CREATE_BOMB},
    {"CARD", &TOWER_SPLASH::CREATE_CARD},
    {"DECAYBOMB", &TOWER_SPLASH::CREATE_DECAYBOMB},
    {"ICEARROW", &TOWER_SPLASH::CREATE_ICEARROW},
    {"MAGNETIC", &TOWER_SPLASH::CREATE_MAGNETIC},
    {"MUSHROOM", &TOWER_SPLASH::CREATE_MUSHROOM},
    {"SMOKEBOMB", &TOWER_SPLASH::CREATE_SMOKEBOMB},
}};

constexpr float kSlowFactor = 0.5f;    // half speed
constexpr float kIceSlowSec = 1.5f;    // ice arrow
constexpr float kSmokeSlowSec = 2.0f;  // smoke bomb
constexpr float kMagneticTickSec = 1.5f;
constexpr float kMushroomTickSec = 1.0f;

}  // namespace

void TOWER_SPLASH::FIND_TARGET() {
    if (engine::Node* target = shots::take_target(*this, node())) shots::doom_if_lethal(*target, _DAMAGE);
}

void TOWER_SPLASH::update() {
    if (TARGET) {
        shots::chase(node(), *TARGET, _SPEED);
        return;
    }
    if (node().tag != "SPLASH") shots::remove_shot(node());  // an area waits for its removal
}

void TOWER_SPLASH::on_trigger_enter(engine::Collider& other) {
    // The shot's direct hit, its area, and its end.
    if (shots::hit_target(other, TARGET.get(), _DAMAGE)) {
        const std::string& name = node().name();
        for (const AreaRow& row : area_rows)
            if (row.shot == name) (this->*row.create)();
        shots::remove_shot(node());
        return;  // a shot is never an area
    }
    // An area: its effect, then the entry hit.
    if (node().tag != "SPLASH") return;
    MNG_MONSTER* monster = shots::touched_monster(other);
    if (!monster) return;
    const std::string& name = node().name();
    engine::Ref<engine::Node> area(&node());
    if (name == "SKILL_ICEARROW_0")
        monster->CTRL_MONSTER("SLOW", kIceSlowSec, kSlowFactor);
    else if (name == "SKILL_MAGNETIC_0")
        start_routine(monster->DOT_MONSTER(area, kMagneticTickSec, _DAMAGE));
    else if (name == "SKILL_MUSHROOM_0")
        start_routine(monster->DOT_MONSTER(area, kMushroomTickSec, _DAMAGE));
    else if (name == "SKILL_SMOKEBOMB_0")
        monster->CTRL_MONSTER("SLOW", kSmokeSlowSec, kSlowFactor);
    shots::hurt(*monster, _DAMAGE);
}

void TOWER_SPLASH::create_area(const std::string& path, const std::string& name, float lifetime_sec) {
    // The shot is a child of PARENT_TOWER too: the area lies where it hit, turned like it.
    engine::Node* area =
        shots::create_skill(PARENT_TOWER.get(), path, name, node().local_position, node().local_rotation);
    if (!area) return;
    if (TOWER_SPLASH* splash = area->get<TOWER_SPLASH>()) {
        splash->PARENT_TOWER = PARENT_TOWER;
        splash->PARENT_MONSTER = PARENT_MONSTER;
        splash->_DAMAGE = _SPLASH_DAMAGE;
    }
    engine::eng().destroy(area, lifetime_sec / shots::game_speed());
}

void TOWER_SPLASH::CREATE_BOMB() {
    create_area("Prefab/Skill/SKILL_BOMB_0", "SKILL_BOMB_0", 0.25f);
}
void TOWER_SPLASH::CREATE_CARD() {
    create_area("Prefab/Skill/SKILL_CARD_0", "SKILL_CARD_0", 0.25f);
}
void TOWER_SPLASH::CREATE_DECAYBOMB() {
    create_area("Prefab/Skill/SKILL_DECAYBOMB_0", "SKILL_DECAYBOMB_0", 0.25f);
}
void TOWER_SPLASH::CREATE_ICEARROW() {
    create_area("Prefab/Skill/SKILL_ICEARROW_0", "SKILL_ICEARROW_0", 0.25f);
}
void TOWER_SPLASH::CREATE_MAGNETIC() {
    create_area("Prefab/Skill/SKILL_MAGNETIC_0", "SKILL_MAGNETIC_0", 3.0f);
}
void TOWER_SPLASH::CREATE_MUSHROOM() {
    create_area("Prefab/Skill/SKILL_MUSHROOM_0", "SKILL_MUSHROOM_0", 3.0f);
}
void TOWER_SPLASH::CREATE_SMOKEBOMB() {
    create_area("Prefab/Skill/SKILL_SMOKEBOMB_0", "SKILL_SMOKEBOMB_0", 2.0f);
}

}  // namespace rimguard
