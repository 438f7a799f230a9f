// The physics world: one Box2D sensor body a collider, kept on its node, and the contact-begin
// events of each step.
// - Every body is dynamic (Box2D pairs need one), without gravity, never asleep, and only holds
//   sensor fixtures, so nothing is ever pushed. Its transform is the node's world position and
//   turn times the physics scale; the rest of the node's world matrix (scale, mirroring, skew) is
//   baked into the shape, which is rebuilt in place when that part or the fields change.
// - Bodies are made at the first step after a collider is enabled, so the shape fields set after
//   `add<Collider>()` count. Bodies move by SetTransform only when their node moved.
// - A step is the collision half of b2World::Step (new pairs, then contact updates): sensors have
//   nothing to solve, and the island solver is a third of a full step with 500 bodies.
// - Box2D pads each broad-phase box by only 0.1 of its units, less than a walker's step in a
//   frame at the usual scale, and SetTransform pads no further, so every walker would re-enter
//   the tree and look for its pairs again each frame. A moving proxy is first moved with its
//   frame's displacement, which stretches the box ahead of it the way Box2D's own solver does.
// - Layers go through Box2D's filter (category = layer, mask = mask), so a filtered pair never
//   gets past the broad phase.
// - Sweeping colliders: a step first places every sweeping collider that moved at evenly spaced
//   points of its path from its last place (turn interpolated too) and runs the contact update at
//   each, then at the final places. The number of sub-steps is the most any one of them needs so
//   that no sub-step carries it further than its own length along the path; the others stay where
//   they are in the sub-steps, so a walker that moves less than its own size a step is still met.
//   Contact-begin counts across sub-steps like across steps: once per touch.
// - Contact-begin callbacks only record the pair; the events are handed out after the step. Removing
//   a collider destroys its body, which ends its contacts without an event.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {

// Relative change of the scale part of a node's world matrix below which the shape is kept.
constexpr float kShapeTolerance = 1e-5f;
// Farther than this from the centre (world units), a node is taken as lost and its collider stays.
constexpr float kFarAway = 1e6f;
// Smallest polygon area (in Box2D units squared) handed to Box2D, which asserts on degenerate ones.
constexpr float kMinPolygonArea = 1e-4f;
// Longest displacement (Box2D units) given to the broad phase, which stretches the box ahead by
// four times it. Below 0.1, since SetTransform's own refit shrinks a box reaching more than 0.4
// past the usual padding; a longer stretch re-enters the tree less often but meets more pairs
// that never touch. The 500-walker benchmark does best (fewest instructions and cache misses)
// between 0.06 and 0.075.
constexpr float kMaxLead = 0.07f;
// Most sub-steps one step takes for its sweeping colliders (a shot crossing the arena in a step
// with a tiny shape would otherwise ask for hundreds).
constexpr int kMaxSubSteps = 32;

// The 2x2 part of a world matrix with the body's turn taken out: what the shape is multiplied by.
struct Linear {
    float a = 1, b = 0, c = 0, d = 1;
    b2Vec2 apply(Vec2 p, float k) const { return {(a * p.x + c * p.y) * k, (b * p.x + d * p.y) * k}; }
    float max_axis() const { return std::max(stable_hypot(a, b), stable_hypot(c, d)); }
    bool near(const Linear& o) const {
        float tol = kShapeTolerance * std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
        return std::fabs(a - o.a) <= tol && std::fabs(b - o.b) <= tol && std::fabs(c - o.c) <= tol &&
               std::fabs(d - o.d) <= tol;
    }
};

bool is_identity(const Node& n) {
    return n.local_position.x == 0 && n.local_position.y == 0 && n.local_rotation.z == 0 &&
           n.local_scale.x == 1 && n.local_scale.y == 1;
}

// The node's world matrix multiplied up from the node itself, skipping the untransformed ancestors
// (the scene root, most groups), from the nodes' cached matrices: no trigonometry for what did
// not move, and the same products, in the same order, as the contacts were always found with.
Affine2 world_matrix_of(const Node& n) {
    Affine2 m = n.local_matrix();
    for (const Node* p = n.parent(); p; p = p->parent())
        if (!is_identity(*p)) m = p->local_matrix() * m;
    return m;
}

bool same(const Affine2& x, const Affine2& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool usable(const Affine2& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::fabs(m.tx) < kFarAway && std::fabs(m.ty) < kFarAway;  // also false for NaN
}

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (counter-clockwise) of up to eight points after Box2D's welding of near points;
// false when it is too thin for Box2D.
bool convex_hull(const b2Vec2* in, int count, std::array<b2Vec2, b2_maxPolygonVertices>& hull,
                 int& hull_count) {
    std::array<b2Vec2, b2_maxPolygonVertices> ps;
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(in[i].x) || !std::isfinite(in[i].y)) return false;
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(in[i], ps[j]) >= weld * weld;
        if (unique) ps[n++] = in[i];
    }
    if (n < 3) return false;
    auto before = [](b2Vec2 p, b2Vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
    for (int i = 1; i < n; ++i)  // insertion sort: at most eight points
        for (int j = i; j > 0 && before(ps[j], ps[j - 1]); --j) std::swap(ps[j], ps[j - 1]);
    std::array<b2Vec2, 2 * b2_maxPolygonVertices> h;
    int k = 0;
    for (int i = 0; i < n; ++i) {  // lower chain
        while (k >= 2 && cross(h[k - 2], h[k - 1], ps[i]) <= 0) --k;
        h[k++] = ps[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {  // upper chain
        while (k >= lower && cross(h[k - 2], h[k - 1], ps[i]) <= 0) --k;
        h[k++] = ps[i];
    }
    hull_count = k - 1;
    if (hull_count < 3) return false;
    float twice_area = 0;
    for (int i = 0; i < hull_count; ++i) {
        hull[i] = h[i];
        twice_area += b2Cross(h[i], h[i + 1]);
    }
    return twice_area * 0.5f > kMinPolygonArea;
}

}  // namespace

// The physics world's record of one registered collider (Collider::body_ points here).
struct ColliderRecord {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    size_t index = 0;  // in Impl::records
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;  // null while the shape is unusable
    int32 proxy = -1;              // the fixture's broad-phase proxy
    bool dirty = true;             // rebuild the shape at the next step
    Affine2 placed;                // the node's world matrix at the last sync
    Linear linear;                 // the scale part the shape was built with
    // The fields the shape was built from.
    ShapeKind kind = ShapeKind::Box;
    Vec2 offset, size;
    float radius = 0;
    std::vector<Vec2> points;
    uint16_t layer = 0, mask = 0;
    // Partners that touched the old fixture when a change of kind replaced it: their contact
    // goes on, so its new begin is not reported (this step only).
    std::vector<const ColliderRecord*> still_touching;
    // A sweeping collider that moved in this step: where its body stood before (Box2D units).
    b2Vec2 swept_from{0, 0};
    float swept_from_angle = 0;

    bool fields_differ(const Collider& c) const {
        if (c.shape != kind) return true;
        switch (kind) {
            case ShapeKind::Box:
                return c.size != size || c.offset != offset;
            case ShapeKind::Circle:
                return c.radius != radius || c.offset != offset;
            case ShapeKind::Polygon:
                return c.offset != offset || c.points != points;
        }
        return false;
    }
};

namespace {
ColliderRecord* record_of(b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
}

// How far the fixture reaches along the unit direction `u` (Box2D units), at the body's turn.
float length_along(const b2Fixture& f, const b2Rot& turn, b2Vec2 u) {
    const b2Shape* shape = f.GetShape();
    if (shape->GetType() == b2Shape::e_circle) return 2 * shape->m_radius;
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    float lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < poly->m_count; ++i) {
        const float d = b2Dot(b2Mul(turn, poly->m_vertices[i]), u);
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    return hi - lo + 2 * poly->m_radius;
}
}  // namespace

struct PhysicsWorld::Impl : b2ContactListener {
    explicit Impl(float scale) : scale(scale > 0 ? scale : 1.0f), world(b2Vec2(0, 0)) {
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(false);  // sensors take no time-of-impact steps
        world.SetContactListener(this);
    }

    void BeginContact(b2Contact* contact) override {
        ++touching;
        ColliderRecord* a = record_of(contact->GetFixtureA());
        ColliderRecord* b = record_of(contact->GetFixtureB());
        auto kept = [](const ColliderRecord* x, const ColliderRecord* y) {
            const auto& v = x->still_touching;
            return std::find(v.begin(), v.end(), y) != v.end();
        };
        if (!a->still_touching.empty() && kept(a, b)) return;
        if (!b->still_touching.empty() && kept(b, a)) return;
        began.emplace_back(a->collider, b->collider);
    }
    void EndContact(b2Contact*) override { --touching; }

    void sync(ColliderRecord& r);
    int sub_steps_needed() const;
    void run_sub_steps(int count);
    void build_shape(ColliderRecord& r, bool fields_changed);
    void set_fixture(ColliderRecord& r, const b2Shape& shape);
    void drop_fixture(ColliderRecord& r);

    float scale;
    b2World world;
    b2BroadPhase& broad_phase = const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase;
    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::vector<std::pair<Collider*, Collider*>> began;  // during Step
    std::vector<ColliderRecord*> with_still_touching;
    std::vector<ColliderRecord*> swept;  // sweeping colliders that moved in this step
    size_t touching = 0;
};

void PhysicsWorld::Impl::sync(ColliderRecord& r) {
    Collider& c = *r.collider;
    const Affine2 m = world_matrix_of(c.node());
    bool moved = !same(m, r.placed);
    if (moved && !usable(m)) return;  // a node sent to infinity or NaN: its collider stays put
    bool fields_changed = r.dirty || r.fields_differ(c);
    bool reshape = fields_changed;
    float angle = r.body ? r.body->GetAngle() : 0;
    b2Rot turn = r.body ? r.body->GetTransform().q : b2Rot(0);
    bool turned = !r.body || m.a != r.placed.a || m.b != r.placed.b || m.c != r.placed.c || m.d != r.placed.d;
    if (turned) {  // a walker that only slides keeps its angle and shape, with no trigonometry
        angle = stable_atan2(m.b, m.a);
        float cs = stable_cos(angle), sn = stable_sin(angle);
        turn.c = cs, turn.s = sn;
        // R(-angle) * M: the scale, mirroring and skew left once the turn is in the body.
        Linear lin{cs * m.a + sn * m.b, -sn * m.a + cs * m.b, cs * m.c + sn * m.d, -sn * m.c + cs * m.d};
        if (!lin.near(r.linear) || !r.body) r.linear = lin, reshape = true;
    }
    r.placed = m;
    b2Vec2 pos(m.tx * scale, m.ty * scale);
    if (!r.body) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = pos;
        def.angle = angle;
        def.allowSleep = false;
        def.gravityScale = 0;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.body = world.CreateBody(&def);
        build_shape(r, true);
        return;
    }
    if (moved && c.sweep && r.fixture) {
        r.swept_from = r.body->GetPosition();
        r.swept_from_angle = r.body->GetAngle();
        swept.push_back(&r);
    }
    if (reshape) build_shape(r, fields_changed);
    bool refilter = r.fixture && (c.layer != r.layer || c.mask != r.mask);
    if (refilter) {
        r.layer = c.layer, r.mask = c.mask;
        b2Filter f;
        f.categoryBits = r.layer;
        f.maskBits = r.mask;
        r.fixture->SetFilterData(f);
    }
    if (moved && r.proxy >= 0) {
        b2AABB box;
        r.fixture->GetShape()->ComputeAABB(&box, b2Transform(pos, turn), 0);
        b2Vec2 lead = pos - r.body->GetPosition();
        if (float len = lead.Length(); len > kMaxLead) lead *= kMaxLead / len;
        broad_phase.MoveProxy(r.proxy, box, lead);
    }
    // Also without a move: it refits the broad-phase box to a new shape, and makes this step look
    // for the pairs that a new shape or filter opens (SetFilterData alone waits a step).
    if (moved || reshape || refilter) r.body->SetTransform(pos, angle);
}

int PhysicsWorld::Impl::sub_steps_needed() const {
    int needed = 1;
    for (const ColliderRecord* r : swept) {
        if (!r->fixture) continue;  // its shape became unusable in this step: it touches nothing
        b2Vec2 way = r->body->GetPosition() - r->swept_from;
        const float length = way.Normalize();
        if (length <= 0) continue;
        const float own = length_along(*r->fixture, r->body->GetTransform().q, way);
        const float steps = own > 0 ? std::ceil(length / own) : static_cast<float>(kMaxSubSteps);
        needed = std::max(needed, static_cast<int>(std::min(steps, static_cast<float>(kMaxSubSteps))));
    }
    return needed;
}

// The contact updates at the evenly spaced places 1/count .. (count-1)/count of every sweep; the
// bodies are back at their final places afterwards.
void PhysicsWorld::Impl::run_sub_steps(int count) {
    auto& contacts = const_cast<b2ContactManager&>(world.GetContactManager());
    struct Move {
        ColliderRecord* r;
        b2Vec2 to;
        float to_angle, turn;
    };
    std::vector<Move> moves;
    moves.reserve(swept.size());
    for (ColliderRecord* r : swept) {
        const float to_angle = r->body->GetAngle();
        const float turn = std::remainder(to_angle - r->swept_from_angle, 2 * b2_pi);  // the short way
        moves.push_back({r, r->body->GetPosition(), to_angle, turn});
    }
    for (int k = 1; k < count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count);
        for (const Move& m : moves)
            m.r->body->SetTransform(m.r->swept_from + t * (m.to - m.r->swept_from),
                                    m.r->swept_from_angle + t * m.turn);
        contacts.FindNewContacts();
        contacts.Collide();
    }
    for (const Move& m : moves) m.r->body->SetTransform(m.to, m.to_angle);
}

void PhysicsWorld::Impl::build_shape(ColliderRecord& r, bool fields_changed) {
    const Collider& c = *r.collider;
    r.dirty = false;
    r.kind = c.shape;
    r.offset = c.offset;
    r.size = c.size;
    r.radius = c.radius;
    if (c.shape == ShapeKind::Polygon)
        r.points = c.points;
    else
        r.points.clear();
    const Linear& lin = r.linear;
    const float k = scale;

    if (c.shape == ShapeKind::Circle) {
        b2CircleShape circle;
        circle.m_p = lin.apply(c.offset, k);
        circle.m_radius = std::fabs(c.radius) * lin.max_axis() * k;  // a stretched circle stays round
        if (!std::isfinite(circle.m_radius) || !std::isfinite(circle.m_p.x) || !std::isfinite(circle.m_p.y))
            return drop_fixture(r);
        return set_fixture(r, circle);
    }

    std::array<b2Vec2, b2_maxPolygonVertices> in;
    int count = 0;
    if (c.shape == ShapeKind::Box) {
        Vec2 h{std::fabs(c.size.x) * 0.5f, std::fabs(c.size.y) * 0.5f};
        for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
            in[count++] = lin.apply(c.offset + corner, k);
    } else {
        if (c.points.size() < 3 || c.points.size() > b2_maxPolygonVertices) {
            if (fields_changed)
                eng().log("Collider on " + c.node().name() + ": a polygon needs 3 to 8 points, it has " +
                          std::to_string(c.points.size()));
            return drop_fixture(r);
        }
        for (Vec2 p : c.points) in[count++] = lin.apply(c.offset + p, k);
    }
    std::array<b2Vec2, b2_maxPolygonVertices> hull;
    int hull_count = 0;
    if (!convex_hull(in.data(), count, hull, hull_count)) {
        // A node scaled to nothing simply touches nothing; a shape without area is reported.
        if (fields_changed && std::fabs(lin.a * lin.d - lin.b * lin.c) > 1e-12f)
            eng().log("Collider on " + c.node().name() + ": the shape has no area");
        return drop_fixture(r);
    }
    b2PolygonShape poly;
    poly.Set(hull.data(), hull_count);
    set_fixture(r, poly);
}

void PhysicsWorld::Impl::set_fixture(ColliderRecord& r, const b2Shape& shape) {
    if (r.fixture && r.fixture->GetType() == shape.GetType()) {
        // In place: the fixture and its contacts live on; the caller's SetTransform refits it.
        if (shape.GetType() == b2Shape::e_circle)
            *static_cast<b2CircleShape*>(r.fixture->GetShape()) = static_cast<const b2CircleShape&>(shape);
        else
            *static_cast<b2PolygonShape*>(r.fixture->GetShape()) = static_cast<const b2PolygonShape&>(shape);
        return;
    }
    if (r.fixture) {
        if (r.still_touching.empty()) with_still_touching.push_back(&r);
        for (b2ContactEdge* e = r.body->GetContactList(); e; e = e->next)
            if (b2Contact* k = e->contact; k->IsTouching())
                r.still_touching.push_back(
                    record_of(k->GetFixtureA() == r.fixture ? k->GetFixtureB() : k->GetFixtureA()));
        drop_fixture(r);
    }
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = true;
    def.density = 0;
    r.layer = r.collider->layer, r.mask = r.collider->mask;
    def.filter.categoryBits = r.layer;
    def.filter.maskBits = r.mask;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    r.fixture = r.body->CreateFixture(&def);
    // Box2D keeps the proxy id to itself; the new proxy is the one of this fixture under its box.
    struct Finder {
        const b2BroadPhase& bp;
        const b2Fixture* fixture;
        int32 found = -1;
        bool QueryCallback(int32 id) {
            if (static_cast<const b2FixtureProxy*>(bp.GetUserData(id))->fixture != fixture) return true;
            found = id;
            return false;
        }
    } finder{broad_phase, r.fixture};
    broad_phase.Query(&finder, r.fixture->GetAABB(0));
    r.proxy = finder.found;
}

void PhysicsWorld::Impl::drop_fixture(ColliderRecord& r) {
    if (!r.fixture) return;
    r.body->DestroyFixture(r.fixture);  // ends its contacts
    r.fixture = nullptr;
    r.proxy = -1;
}

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld(float physics_scale) : impl_(std::make_unique<Impl>(physics_scale)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::add(Collider& c) {
    if (c.body_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->world = this;
    r->collider = &c;
    r->index = impl_->records.size();
    r->placed.a = NAN;  // never equal: the first step places the body
    c.body_ = r.get();
    impl_->records.push_back(std::move(r));
}

void PhysicsWorld::remove(Collider& c) {
    auto* r = static_cast<ColliderRecord*>(c.body_);
    if (!r || r->world != this) return;
    c.body_ = nullptr;
    if (r->body) impl_->world.DestroyBody(r->body);  // ends its contacts, with no event
    auto& records = impl_->records;
    size_t i = r->index;
    if (i + 1 != records.size()) {
        records[i] = std::move(records.back());
        records[i]->index = i;
    }
    records.pop_back();
}

void PhysicsWorld::step(std::vector<ContactEvent>& began) {
    Impl& w = *impl_;
    w.began.clear();
    w.swept.clear();
    for (auto& r : w.records) w.sync(*r);
    auto& contacts = const_cast<b2ContactManager&>(w.world.GetContactManager());
    if (!w.swept.empty())
        if (int n = w.sub_steps_needed(); n > 1) w.run_sub_steps(n);
    w.swept.clear();
    contacts.FindNewContacts();
    contacts.Collide();
    began.reserve(began.size() + w.began.size());
    for (auto [a, b] : w.began) began.push_back({a, b});
    w.began.clear();
    for (ColliderRecord* r : w.with_still_touching) r->still_touching.clear();
    w.with_still_touching.clear();
}

size_t PhysicsWorld::contact_count() const {
    return impl_->touching;
}
size_t PhysicsWorld::collider_count() const {
    return impl_->records.size();
}

// [SECTION] Collider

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

void Collider::refresh() {
    if (body_) static_cast<ColliderRecord*>(body_)->dirty = true;
}
void Collider::on_enable() {
    eng().physics().add(*this);
}
void Collider::on_disable() {
    if (body_) static_cast<ColliderRecord*>(body_)->world->remove(*this);
}
void Collider::on_destroy() {
    if (body_) static_cast<ColliderRecord*>(body_)->world->remove(*this);
}

}  // namespace engine
