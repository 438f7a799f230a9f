// The target search every searching shot runs right after it is created, at the arena centre:
// the monsters within range are the candidates, and the living one nearest to the base (the
// earliest in monster order among equals) becomes the target. Also the doom step of the chasing
// shots and the monster lookups by position in monster order.
// - Monster order: child i of PARENT_MONSTER is a pivot, its child 0 the body with MNG_MONSTER.
// - Range is a straight 3D distance in world units from the shot; the centre distance kept per
//   candidate is the 2D distance of the body in its pivot from PARENT_TOWER, in pivot units.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace rimguard {

class MNG_MONSTER;

// One candidate of a search: how far its monster still is from the base, and the monster.
struct TargetCandidate {
    float centre_distance = 0;       // pivot units
    engine::Ref<engine::Node> body;  // the monster body
    int order = 0;                   // its position in monster order at the search
};
using CandidateList = std::vector<TargetCandidate>;

namespace shots {

// The body of the monster at `position` in monster order, or null.
engine::Node* monster_body(engine::Node* parent_monster, int position);
// The monster behaviour on a body, or null.
MNG_MONSTER* monster_of(engine::Node* body);

struct SearchResult {
    engine::Node* target = nullptr;  // null: no candidate, or every candidate dead or doomed
    int near = 0;                    // the target's position in monster order
};

// Measures from `shot` (world position), fills `candidates` afresh and chooses the target.
SearchResult search_target(const engine::Node& shot, engine::Node* parent_tower, engine::Node* parent_monster,
                           float range, CandidateList& candidates);

// The lane of a target as the piercing, ghost and flash shots copy it. They read the monster's
// pivot and body themselves (the same values MNG_MONSTER refreshes every frame), so a monster
// created in the previous frame, whose behaviour has not run yet, is aimed at where it stands.
// - lane_angle: the pivot's rotation (z is the lane angle), the monster's _ORIGINAL_ANGLE;
// - lane_position: the body's position in its pivot, its _CURRENT_POS at this moment;
// - lane_entry: where it entered its lane in world space, its _ORIGINAL_POS, or where it stands
//   when it has not recorded that point yet.
engine::Vec3 lane_angle(const engine::Node& body);
engine::Vec3 lane_position(const engine::Node& body);
engine::Vec3 lane_entry(const engine::Node& body);

// The doom step: a target whose hit points the shot's damage takes to 0 or below is flagged dead,
// so the scheduler no longer counts it and no later search picks it.
void doom_if_lethal(engine::Node& target, float damage);

}  // namespace shots
}  // namespace rimguard
