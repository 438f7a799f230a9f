// Placeholder physics world: keeps colliders, reports no contacts (Box2D version to come).
#include "engine/physics.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

struct PhysicsWorld::Impl {
    std::vector<Collider*> colliders;
};

PhysicsWorld::PhysicsWorld(float) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::add(Collider& c) {
    impl_->colliders.push_back(&c);
    c.body_ = &c;
}
void PhysicsWorld::remove(Collider& c) {
    std::erase(impl_->colliders, &c);
    c.body_ = nullptr;
}
void PhysicsWorld::step(std::vector<ContactEvent>&) {}
size_t PhysicsWorld::contact_count() const { return 0; }
size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }

Collider* Collider::box(Node& n, Vec2 size, Vec2 offset) {
    auto* c = n.add<Collider>();
    c->shape = ShapeKind::Box, c->size = size, c->offset = offset;
    return c;
}
Collider* Collider::circle(Node& n, float radius, Vec2 offset) {
    auto* c = n.add<Collider>();
    c->shape = ShapeKind::Circle, c->radius = radius, c->offset = offset;
    return c;
}
Collider* Collider::polygon(Node& n, std::vector<Vec2> points) {
    auto* c = n.add<Collider>();
    c->shape = ShapeKind::Polygon, c->points = std::move(points);
    return c;
}
void Collider::on_enable() { eng().physics().add(*this); }
void Collider::on_disable() {
    if (body_) eng().physics().remove(*this);
}
void Collider::on_destroy() {
    if (body_) eng().physics().remove(*this);
}

}  // namespace engine
