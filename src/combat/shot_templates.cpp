// The shot templates: for each of the thirty towers "Prefab/Tower/<FIELD NAME>", the seven skill
// areas, the pulse wave, the returning ghost and the chain blast. Each carries its behaviour on
// the node the behaviours expect (the root; the first child for beams and blasts), a sprite of
// its own and a trigger collider on the shot layer.
// - Sizes are pivot units (a monster is about 40 across); shots point down their local -y, the
//   way out along a lane. Beams and the fire breath lie along the first child's +x, the child
//   turned -90 degrees, so that growing the child's x scale lengthens them.
// - Area templates carry the tag "SPLASH", shot templates never do.
// - Flying shots and the orbiting bodies sweep their path between frames (Collider::sweep); beams
//   and blasts, which are placed rather than flown, do not.
// - Beam and blast parts start with sprite and collider off (CREATE_TOWER switches them off for
//   the shots; the chain blast comes so) until they are aimed in their first frame; the
//   satellite bodies' colliders start off until the ring hands them its damage.
#include "combat/shot_templates.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "combat/arena.h"
#include "combat/tower_boomerang.h"
#include "combat/tower_flash.h"
#include "combat/tower_ghost.h"
#include "combat/tower_penetrance.h"
#include "combat/tower_records.h"
#include "combat/tower_satellite.h"
#include "combat/tower_shooting.h"
#include "combat/tower_splash.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui/sprite.h"

using engine::Collider;
using engine::Node;
using engine::Vec2;

namespace rimguard {

namespace {

enum class Kind { Shooting, Splash, Area, Penetrance, Ghost, Boomerang };

// [SECTION] Parts

engine::Sprite* add_sprite(Node& n, const std::string& sprite, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto* s = n.add<engine::Sprite>();
    s->sprite_name = sprite;
    s->size = size;
    s->pivot = pivot;
    return s;
}

Collider* on_shot_layer(Collider* c) {
    c->layer = arena::kLayerShot;
    c->mask = arena::kMaskShot;
    return c;
}

// The collider of a flying shot or an area: a circle (radius) or a box (width x height).
struct Shape {
    bool box = false;
    Vec2 size;         // box
    float radius = 0;  // circle
};
Shape circle(float r) {
    return {false, {}, r};
}
Shape box(float w, float h) {
    return {true, {w, h}, 0};
}

Collider* add_collider(Node& n, Shape s) {
    return on_shot_layer(s.box ? Collider::box(n, s.size) : Collider::circle(n, s.radius));
}

// [SECTION] Flying shots and areas: one node with behaviour, sprite and collider.

struct FlyingRow {
    const char* path;    // template path
    const char* name;    // node name (the scheduler renames shots the same way)
    const char* sprite;  // sprite name
    Kind kind;
    Vec2 sprite_size;
    Shape shape;
};

std::unique_ptr<Node> build_flying(const FlyingRow& row) {
    auto n = std::make_unique<Node>(row.name);
    n->tag = row.kind == Kind::Area ? "SPLASH" : "SHOT";
    switch (row.kind) {
        case Kind::Shooting:
            n->add<TOWER_SHOOTING>();
            break;
        case Kind::Splash:
        case Kind::Area:
            n->add<TOWER_SPLASH>();
            break;
        case Kind::Penetrance:
            n->add<TOWER_PENETRANCE>();
            break;
        case Kind::Ghost:
            n->add<TOWER_GHOST>();
            break;
        case Kind::Boomerang:
            n->add<TOWER_BOOMERANG>();
            break;
    }
    add_sprite(*n, row.sprite, row.sprite_size);
    // Flying shots sweep their path, so that at any game speed they touch what they pass; areas
    // stay where they are made.
    add_collider(*n, row.shape)->sweep = row.kind != Kind::Area;
    return n;
}

const std::vector<FlyingRow>& flying_rows() {
    static const std::vector<FlyingRow> rows = {
        // SHOOTING
        {"Prefab/Tower/FIREBALL", "FIREBALL", "SHOT_FIREBALL", Kind::Shooting, {28, 40}, circle(12)},
        {"Prefab/Tower/BULLET", "BULLET", "SHOT_BULLET", Kind::Shooting, {14, 28}, circle(8)},
        {"Prefab/Tower/KNIFE", "KNIFE", "SHOT_KNIFE", Kind::Shooting, {16, 40}, circle(9)},
        {"Prefab/Tower/SPEAR", "SPEAR", "SHOT_SPEAR", Kind::Shooting, {14, 56}, circle(9)},
        {"Prefab/Tower/HELLFIRE", "HELLFIRE", "SHOT_HELLFIRE", Kind::Shooting, {34, 46}, circle(14)},
        {"Prefab/Tower/CROW", "CROW", "SHOT_CROW", Kind::Shooting, {40, 32}, circle(13)},
        {"Prefab/Tower/AXE", "AXE", "SHOT_AXE", Kind::Shooting, {34, 34}, circle(13)},
        {"Prefab/Tower/ELECDART", "ELECDART", "SHOT_ELECDART", Kind::Shooting, {18, 44}, circle(10)},
        {"Prefab/Tower/SILVERARROW", "SILVERARROW", "SHOT_SILVERARROW", Kind::Shooting, {16, 56}, circle(9)},
        {"Prefab/Tower/POISONSPEAR", "POISONSPEAR", "SHOT_POISONSPEAR", Kind::Shooting, {16, 58}, circle(9)},
        {"Prefab/Tower/WATERGUN", "WATERGUN", "SHOT_WATERGUN", Kind::Shooting, {22, 34}, circle(11)},
        {"Prefab/Tower/GATLING", "GATLING", "SHOT_GATLING", Kind::Shooting, {12, 22}, circle(7)},
        {"Prefab/Tower/PULSE", "PULSE", "SHOT_PULSE", Kind::Shooting, {30, 30}, circle(12)},
        // SPLASH shots
        {"Prefab/Tower/BOMB", "BOMB", "SHOT_BOMB", Kind::Splash, {30, 34}, circle(12)},
        {"Prefab/Tower/CARD", "CARD", "SHOT_CARD", Kind::Splash, {24, 34}, circle(12)},
        {"Prefab/Tower/DECAYBOMB", "DECAYBOMB", "SHOT_DECAYBOMB", Kind::Splash, {30, 34}, circle(12)},
        {"Prefab/Tower/ICEARROW", "ICEARROW", "SHOT_ICEARROW", Kind::Splash, {18, 52}, circle(10)},
        {"Prefab/Tower/MAGNETIC", "MAGNETIC", "SHOT_MAGNETIC", Kind::Splash, {32, 32}, circle(12)},
        {"Prefab/Tower/MUSHROOM", "MUSHROOM", "SHOT_MUSHROOM", Kind::Splash, {32, 30}, circle(12)},
        {"Prefab/Tower/SMOKEBOMB", "SMOKEBOMB", "SHOT_SMOKEBOMB", Kind::Splash, {30, 34}, circle(12)},
        // Skill areas: collider and look of the same size
        {"Prefab/Skill/SKILL_BOMB_0", "SKILL_BOMB_0", "SKILL_BOMB_0", Kind::Area, {130, 130}, circle(65)},
        {"Prefab/Skill/SKILL_CARD_0", "SKILL_CARD_0", "SKILL_CARD_0", Kind::Area, {120, 120}, circle(60)},
        {"Prefab/Skill/SKILL_DECAYBOMB_0",
         "SKILL_DECAYBOMB_0",
         "SKILL_DECAYBOMB_0",
         Kind::Area,
         {140, 140},
         circle(70)},
        {"Prefab/Skill/SKILL_ICEARROW_0",
         "SKILL_ICEARROW_0",
         "SKILL_ICEARROW_0",
         Kind::Area,
         {120, 120},
         circle(60)},
        {"Prefab/Skill/SKILL_MAGNETIC_0",
         "SKILL_MAGNETIC_0",
         "SKILL_MAGNETIC_0",
         Kind::Area,
         {140, 140},
         circle(70)},
        {"Prefab/Skill/SKILL_MUSHROOM_0",
         "SKILL_MUSHROOM_0",
         "SKILL_MUSHROOM_0",
         Kind::Area,
         {130, 130},
         circle(65)},
        {"Prefab/Skill/SKILL_SMOKEBOMB_0",
         "SKILL_SMOKEBOMB_0",
         "SKILL_SMOKEBOMB_0",
         Kind::Area,
         {170, 170},
         circle(85)},
        // Piercing shots and the pulse wave
        {"Prefab/Tower/DART", "DART", "SHOT_DART", Kind::Penetrance, {18, 44}, box(16, 40)},
        {"Prefab/Tower/PALM", "PALM", "SHOT_PALM", Kind::Penetrance, {52, 52}, box(48, 44)},
        {"Prefab/Tower/HELLARROW", "HELLARROW", "SHOT_HELLARROW", Kind::Penetrance, {24, 64}, box(20, 60)},
        {"Prefab/Tower/STORM", "STORM", "SHOT_STORM", Kind::Penetrance, {56, 56}, circle(26)},
        {"Prefab/Skill/SKILL_PULSE_0",
         "SKILL_PULSE_0",
         "SKILL_PULSE_0",
         Kind::Penetrance,
         {110, 40},
         box(104, 30)},
        // Ghosts and the boomerang
        {"Prefab/Tower/GHOST", "GHOST", "SHOT_GHOST", Kind::Ghost, {44, 50}, circle(20)},
        {"Prefab/Passive/Unique/GHOST", "_GHOST", "SHOT_GHOST_RETURN", Kind::Ghost, {44, 50}, circle(20)},
        {"Prefab/Tower/BOOMERANG", "BOOMERANG", "SHOT_BOOMERANG", Kind::Boomerang, {40, 40}, circle(15)},
    };
    return rows;
}

// [SECTION] Beams and blasts: a bare root whose first child carries the flash behaviour.

constexpr float kBeamLength = 420;  // from the centre to the rim
constexpr float kBeamWidth = 30;
constexpr float kBreathHalfWidth = 62;
constexpr float kExplosionRadius = 55;
constexpr float kChainRadius = 45;

std::unique_ptr<Node> beam_root(const std::string& name) {
    auto root = std::make_unique<Node>(name);
    root->tag = "SHOT";
    Node* part = root->create_child(name);  // the behaviour tests the child's own name
    part->tag = "SHOT";
    part->local_rotation = {0, 0, -90};  // local +x points down the lane
    part->add<TOWER_FLASH>();
    return root;
}

std::unique_ptr<Node> build_beam() {
    auto root = beam_root("BEAM");
    Node& part = *root->child(0);
    add_sprite(part, "SHOT_BEAM", {kBeamLength, kBeamWidth + 10}, {0, 0.5f});
    on_shot_layer(Collider::box(part, {kBeamLength, kBeamWidth}, {kBeamLength / 2, 0}));
    return root;
}

// The flame reaches as far as the tower aims: its range, in pivot units, so that every monster
// the target search picks stands inside the fan.
float breath_length() {
    constexpr float kFallback = 370;  // the range of the authored record, should the data be unreadable
    try {
        const float range = tower_records().FIREBREATH._DISTANCE / arena::kScale;
        return range > 0 ? range : kFallback;
    } catch (const std::exception&) {
        return kFallback;  // the program reports a broken data file at launch
    }
}

std::unique_ptr<Node> build_firebreath() {
    auto root = beam_root("FIREBREATH");
    Node& part = *root->child(0);
    const float length = breath_length();
    add_sprite(part, "SHOT_FIREBREATH", {length, 2 * kBreathHalfWidth + 6}, {0, 0.5f});
    // A fan opening outward, counter-clockwise.
    on_shot_layer(Collider::polygon(part, {{8, -8},
                                           {length * 0.85f, -kBreathHalfWidth},
                                           {length, -kBreathHalfWidth * 0.45f},
                                           {length, kBreathHalfWidth * 0.45f},
                                           {length * 0.85f, kBreathHalfWidth},
                                           {8, 8}}));
    return root;
}

std::unique_ptr<Node> build_blast(const std::string& name, const std::string& sprite, float radius,
                                  bool starts_dark) {
    auto root = std::make_unique<Node>(name);
    root->tag = "SHOT";
    Node* part = root->create_child(name);
    part->tag = "SHOT";
    part->add<TOWER_FLASH>();
    auto* look = add_sprite(*part, sprite, {2 * radius, 2 * radius});
    auto* collider = on_shot_layer(Collider::circle(*part, radius));
    if (starts_dark) {
        look->set_enabled(false);
        collider->set_enabled(false);
    }
    return root;
}

// [SECTION] The satellite ring: four bodies on two orbits.

constexpr float kInnerOrbit = 130, kOuterOrbit = 260, kBodyRadius = 20;

std::unique_ptr<Node> build_satellite() {
    auto root = std::make_unique<Node>("SATELLITE");
    root->tag = "SHOT";
    root->add<TOWER_SATELLITE>();
    auto* ring = add_sprite(*root, "SHOT_SATELLITE_RING", {2 * kOuterOrbit + 40, 2 * kOuterOrbit + 40});
    ring->color.a = 0.55f;
    const Vec2 places[] = {{0, -kInnerOrbit}, {0, kInnerOrbit}, {kOuterOrbit, 0}, {-kOuterOrbit, 0}};
    int i = 0;
    for (Vec2 p : places) {
        Node* body = root->create_child("ORBIT_" + std::to_string(i++));
        body->tag = "SHOT";
        body->local_position = {p.x, p.y, 0};
        body->add<TOWER_SATELLITE>();
        add_sprite(*body, "SHOT_SATELLITE", {2 * kBodyRadius + 8, 2 * kBodyRadius + 8});
        Collider* orbiting = on_shot_layer(Collider::circle(*body, kBodyRadius));
        orbiting->sweep = true;  // along the chord of each step's turn
        orbiting->set_enabled(false);
    }
    return root;
}

}  // namespace

void register_shot_templates(engine::Engine& e) {
    for (const FlyingRow& row : flying_rows())
        e.register_template(row.path, [&row] { return build_flying(row); });
    e.register_template("Prefab/Tower/BEAM", build_beam);
    e.register_template("Prefab/Tower/FIREBREATH", build_firebreath);
    e.register_template("Prefab/Tower/EXPLOSION",
                        [] { return build_blast("EXPLOSION", "SHOT_EXPLOSION", kExplosionRadius, false); });
    e.register_template("Prefab/Skill/SKILL_EXPLOSION_0", [] {
        return build_blast("SKILL_EXPLOSION_0", "SKILL_EXPLOSION_0", kChainRadius, true);
    });
    e.register_template("Prefab/Tower/SATELLITE", build_satellite);
}

}  // namespace rimguard
