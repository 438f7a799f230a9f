// The shared target search and the doom step.
#include "combat/target_search.h"

#include "combat/mng_monster.h"

namespace rimguard::shots {

engine::Node* monster_body(engine::Node* parent_monster, int position) {
    // A negative position must be turned away before the cast, which would make it a huge index.
    if (!parent_monster || position < 0) return nullptr;
    engine::Node* pivot = parent_monster->child(static_cast<size_t>(position));
    return pivot ? pivot->child(0) : nullptr;
}

MNG_MONSTER* monster_of(engine::Node* body) {
    return body ? body->get<MNG_MONSTER>() : nullptr;
}

// Works in two passes: the first collects the bodies in range, the second picks among them.
// Monsters flagged dead stay in the list, so its size can exceed the number that may be chosen;
// the boomerang uses that size as the limit of its walk.
SearchResult search_target(const engine::Node& shot, engine::Node* parent_tower, engine::Node* parent_monster,
                           float range, CandidateList& candidates) {
    candidates.clear();
    SearchResult result;
    if (!parent_monster) return result;
    engine::Vec3 from = shot.world_position();
    engine::Vec3 tower = parent_tower ? parent_tower->local_position : engine::Vec3{};
    for (size_t i = 0; i < parent_monster->child_count(); ++i) {
        engine::Node* body = monster_body(parent_monster, static_cast<int>(i));
        if (!body || !body->alive()) continue;
        // A monster exactly at the range still counts.
        if (engine::distance(from, body->world_position()) > range) continue;
        // Taken inside the pivot, so the lane's rotation plays no part. With the tower at the
        // origin, bodies at y -420 and -200 give 420 and 200, and the second is preferred.
        float centre = (body->local_position.xy() - tower.xy()).length();
        candidates.push_back({centre, engine::Ref<engine::Node>(body), static_cast<int>(i)});
    }
    // Points into the list, which must not grow or shrink until the result is built.
    const TargetCandidate* best = nullptr;
    for (const TargetCandidate& c : candidates) {
        MNG_MONSTER* m = monster_of(c.body.get());
        if (!m || m->_DEAD) continue;
        if (!best || c.centre_distance < best->centre_distance) best = &c;  // ties: the earlier stays
    }
    if (best) result = {best->body.get(), best->order};
    return result;
}

engine::Vec3 lane_angle(const engine::Node& body) {
    return body.parent() ? body.parent()->local_rotation : engine::Vec3{};
}

engine::Vec3 lane_position(const engine::Node& body) {
    return body.local_position;
}

engine::Vec3 lane_entry(const engine::Node& body) {
    const MNG_MONSTER* m = body.get<MNG_MONSTER>();
    // No lane starts at the base: a zero entry point has not been recorded yet.
    if (m && !(m->_ORIGINAL_POS == engine::Vec3{})) return m->_ORIGINAL_POS;
    return body.world_position();
}

// Only the flag changes here; the hit points drop later, in hurt. With 30 hit points left, 30
// damage dooms the target and 29 does not.
void doom_if_lethal(engine::Node& target, float damage) {
    if (MNG_MONSTER* m = monster_of(&target))
        if (m->_HP - damage <= 0) m->_DEAD = true;
}

}  // namespace rimguard::shots
