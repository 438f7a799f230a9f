// 2D trigger colliders (box, circle, polygon) with contact-begin events, on Box2D's shapes, trees
// and overlap test.
// - Every collider is a trigger: it reports when it begins to touch another one and never pushes.
// - A collider counts while it is enabled and its node is active in a loaded scene; it follows
//   its node's world transform at each physics step.
// - Contact-begin fires once when two colliders start to touch (also when one was created already
//   overlapping the other) and again only after they have separated.
// - Layers: a pair is tested only when each one's layer is in the other's mask; colliders on a
//   layer that ignores itself (the monsters) never cost each other anything.
// - The contact-begin events of a step come in the order the colliders were registered.
// - Sweeping colliders (`sweep`) touch what their path between two steps crosses, not only what
//   they overlap where each step leaves them.
// - The shape fields are read at each physics step, so a collider added with `n.add<Collider>()`
//   and given its shape afterwards, or changed later, takes the shape it has then.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

enum class ShapeKind { Box, Circle, Polygon };

class Collider : public Component {
  public:
    ShapeKind shape = ShapeKind::Box;
    // In the node's local units: the node's world transform turns, scales, stretches and mirrors
    // them (a circle on a stretched node takes the larger stretch and stays round).
    Vec2 offset;
    Vec2 size{1, 1};           // box: full width and height
    float radius = 0.5f;       // circle
    std::vector<Vec2> points;  // polygon: convex, counter-clockwise, 3..8 points
    // Bits this collider is on, and the bits it can touch.
    uint16_t layer = 1;
    uint16_t mask = 0xFFFF;
    // A fast mover: between two steps it is carried along the straight path from its last place
    // to its new one, in sub-steps no longer than its own length along the path, so it touches
    // everything that path crosses whatever the frame rate. Leave it off for colliders that jump
    // (a sweep would touch everything between the two places).
    bool sweep = false;

    static Collider* box(Node& n, Vec2 size, Vec2 offset = {});
    static Collider* circle(Node& n, float radius, Vec2 offset = {});
    static Collider* polygon(Node& n, std::vector<Vec2> points);

    // Registered with the physics world (enabled and active in a scene).
    bool registered() const { return body_ != nullptr; }
    // Rebuilds the shape from the fields at the next step even when they look unchanged. Contacts
    // that still overlap go on without a new contact-begin.
    void refresh();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    friend class PhysicsWorld;
    void* body_ = nullptr;  // the physics world's record of this collider
};

struct ContactEvent {
    Ref<Collider> a, b;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(float physics_scale);
    ~PhysicsWorld();

    void add(Collider& c);
    void remove(Collider& c);
    // Moves every collider to its node, steps, and appends the pairs that began to touch.
    void step(std::vector<ContactEvent>& began);
    // Pairs touching now.
    size_t contact_count() const;
    size_t collider_count() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
