// ShotsTest: the combat arena of CombatTest with helpers for the projectile tests: monsters that
// entered on the rim and stand (or walk) at a chosen spot of their lane, shots created through
// the two CREATE_TOWER overloads, and the engine seeded for a known chance draw.
#pragma once

#include <cstdint>
#include <string>

#include "combat/arena.h"
#include "combat/combat_fixture.h"
#include "combat/shot_support.h"

namespace rimguard::testing {

class ShotsTest : public CombatTest {
  protected:
    static constexpr float kEverywhere = 10;  // a range in world units that reaches the whole arena

    static float world(float pivot_units) { return pivot_units * arena::kScale; }

    // A monster that entered its lane at the rim (its _ORIGINAL_POS) and now stands
    // `from_centre` pivot units from the base; `walking` keeps its round-table speed.
    MNG_MONSTER* placed(float hp, float angle_deg, float from_centre, bool walking = false) {
        MNG_MONSTER* m = spawn_started(hp, "Prefab/Monster/MINION_1", angle_deg, arena::kRimPivot);
        if (!m) return nullptr;
        m->node().local_position = {0, -from_centre, 0};
        m->_CURRENT_POS = m->node().local_position;
        if (!walking) m->_SPEED = m->_ORG_SPEED = 0;
        return m;
    }
    // Hit points lost since creation.
    static float lost(const MNG_MONSTER* m) { return m->_HP_FULL - m->_HP; }

    // The eight-argument overload; the template is "Prefab/Tower/<name>". Null once removed.
    engine::Node* shoot(const std::string& type, const std::string& name, float speed, float distance,
                        float damage, float splash = 0, float death = 0) {
        obj->SKILL.reset();
        tower->CREATE_TOWER(type, name, "Prefab/Tower/" + name, speed, distance, damage, splash, death);
        return obj->SKILL.get();
    }
    // The six-argument overload.
    engine::Node* flash(const std::string& type, const std::string& name, float distance, float damage,
                        float death) {
        obj->SKILL.reset();
        tower->CREATE_TOWER(type, name, "Prefab/Tower/" + name, distance, damage, death);
        return obj->SKILL.get();
    }

    // Seeds the engine so that the next chance draw is below `percent` (or not).
    void seed_next_draw(bool below, int percent) {
        for (uint32_t s = 1; s < 10000; ++s) {
            e.seed(s);
            bool hit = shots::chance_draw() < percent;
            e.seed(s);
            if (hit == below) return;
        }
        FAIL() << "no seed found";
    }

    // Direct children of PARENT_TOWER with this name.
    int shots_named(const std::string& name) const {
        int n = 0;
        for (const auto& c : parent_tower->children())
            if (c->alive() && c->name() == name) ++n;
        return n;
    }
};

}  // namespace rimguard::testing
