// The physics world: each registered collider's shape placed on its node, and the contact-begin
// events of each step.
// - Shapes are Box2D's (circle and convex polygon, in Box2D units: world units times the physics
//   scale) and so is the overlap test (b2TestOverlap, what Box2D's sensors touch by); the pairs are
//   our own. A shape stands where its node's world position and turn put it; the rest of the
//   node's world matrix (scale, mirroring, skew) is baked into the shape, which is made again when
//   that part or the fields change.
// - Shapes are made at the first step after a collider is enabled, so the shape fields set after
//   `add<Collider>()` count.
// - Colliders of one layer and mask share a group with its own Box2D tree of boxes. Two groups meet
//   only when each one's layer is in the other's mask, and then the members of the smaller one look
//   into the tree of the larger: monsters, whose layer ignores itself, never look at each other, so
//   a crowd costs as much as the shots that look into it.
// - A group whose layer meets itself keeps its pairs from step to step (those whose boxes in the
//   tree overlap): only a member whose box there changed looks into the tree again, the way Box2D
//   keeps its contacts.
// - A walker's box in the tree is padded and stretched ahead by a few frames of its displacement,
//   so it enters the tree again only every few frames.
// - Sweeping colliders: the box of one that moved covers its whole path from its last place (turn
//   interpolated too); a partner the box meets is tested at evenly spaced places of the path, so
//   many that no place is further from the next than the collider's own length along the path,
//   and at the final place. Contact-begin counts across the path like across steps: once per touch.
// - The events of a step go out in the order the colliders were made (the earlier one first, then
//   by the other), whatever order the trees find them in.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/prefetch.h"
#include "engine/stable_math.h"

namespace engine {

namespace {

// Relative change of the scale part of a node's world matrix below which the shape is kept.
constexpr float kShapeTolerance = 1e-5f;
// Farther than this from the centre (world units), a node is taken as lost and its collider stays.
constexpr float kFarAway = 1e6f;
// Smallest polygon area (in Box2D units squared) handed to Box2D, which asserts on degenerate ones.
constexpr float kMinPolygonArea = 1e-4f;
// A collider's box in its tree is padded by this (Box2D units) on every side and stretched ahead by
// this many frames of its displacement, up to kMaxLead: it enters the tree again only when its
// shape leaves that box. A longer stretch means fewer re-entries but more boxes met that never
// touch (only the smaller group's members look, so few).
constexpr float kPadding = 0.1f;
constexpr float kLeadFrames = 32;
constexpr float kMaxLead = 4.0f;
// A box in the tree more than this wider or taller than its shape's (a sweep's long path of the
// last step) is fitted again.
constexpr float kRefit = 2 * kPadding + 2 * kMaxLead;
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
    std::array<b2Vec2, size_t{2} * b2_maxPolygonVertices> h;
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

struct Group;

// The physics world's record of one registered collider (Collider::body_ points here).
// What the overlap tests read of a partner comes first, side by side in two cache lines (a shot
// meets many monsters in a step, and a crowd's records do not fit the caches).
struct alignas(64) ColliderRecord {
    b2AABB box;  // where the shape is (over the whole path of a sweep)
    // A sweeping collider that moved in this step, and how many places of its path count.
    bool swept = false;
    int places = 1;
    ShapeKind kind = ShapeKind::Box;  // the shape's, as built
    uint64_t id = 0;                  // grows with each record: the order of events
    b2Transform xf;                   // where the shape stands (Box2D units)
    b2CircleShape circle;
    // Partners touching at the end of the last step, and those found in this one.
    std::vector<ColliderRecord*> partners, found;

    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    size_t index = 0;  // in Impl::records
    bool placed_ever = false;
    bool dirty = true;  // rebuild the shape at the next step
    Affine2 placed;     // the node's world matrix at the last sync
    Linear linear;      // the scale part the shape was built with
    float angle = 0;
    // The shape, when it is usable (a circle above).
    bool has_shape = false;
    b2PolygonShape polygon;
    // The fields the shape was built from (and `kind`).
    Vec2 offset, size;
    float radius = 0;
    std::vector<Vec2> points;
    uint16_t layer = 0, mask = 0;
    // Its group and its box there.
    Group* group = nullptr;
    size_t group_index = 0;
    int32 proxy = -1;
    b2AABB fat;                  // the box the tree has: padded and stretched ahead
    bool moved_in_tree = false;  // `fat` changed in this step
    // In a group that meets itself: the members whose `fat` overlaps this one's.
    std::vector<ColliderRecord*> near;
    // A sweep's last place and how far it turned since (the short way).
    b2Vec2 from{0, 0};
    float from_angle = 0, turn = 0;
    b2Vec2 lead{0, 0};  // its displacement for the tree

    const b2Shape& shape() const {
        return kind == ShapeKind::Circle ? static_cast<const b2Shape&>(circle) : polygon;
    }
    // Where it stood at `t` of its path (0 the last place, 1 this one).
    b2Transform at(float t) const {
        if (!swept) return xf;
        const float a = from_angle + t * turn;
        b2Rot q;
        q.s = stable_sin(a), q.c = stable_cos(a);  // the same on every platform, like the turns
        return {from + t * (xf.p - from), q};
    }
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

// Colliders of one layer and mask, and their tree of boxes.
struct Group {
    uint16_t layer = 0, mask = 0;
    b2DynamicTree tree;
    std::vector<ColliderRecord*> members;
    bool meets(const Group& o) const { return (layer & o.mask) != 0 && (o.layer & mask) != 0; }
};

namespace {
// How far the shape reaches along the unit direction `u` (Box2D units), at the turn `q`.
float length_along(const b2Shape& shape, const b2Rot& q, b2Vec2 u) {
    if (shape.GetType() == b2Shape::e_circle) return 2 * shape.m_radius;
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    float lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < poly.m_count; ++i) {
        const float d = b2Dot(b2Mul(q, poly.m_vertices[i]), u);
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    return hi - lo + 2 * poly.m_radius;
}

b2AABB padded(const b2AABB& box, b2Vec2 lead) {
    b2AABB fat;
    fat.lowerBound = box.lowerBound - b2Vec2(kPadding, kPadding) + b2Min(lead, b2Vec2(0, 0));
    fat.upperBound = box.upperBound + b2Vec2(kPadding, kPadding) + b2Max(lead, b2Vec2(0, 0));
    return fat;
}

// The boxes of two shapes overlap, or nearly (the overlap test counts shapes a hair apart as
// touching): the shapes in them may touch.
bool may_touch(const b2AABB& x, const b2AABB& y) {
    constexpr float slack = b2_linearSlop;
    return x.lowerBound.x - slack <= y.upperBound.x && y.lowerBound.x - slack <= x.upperBound.x &&
           x.lowerBound.y - slack <= y.upperBound.y && y.lowerBound.y - slack <= x.upperBound.y;
}

bool contains(const std::vector<ColliderRecord*>& v, const ColliderRecord* r) {
    return std::find(v.begin(), v.end(), r) != v.end();
}

void erase_one(std::vector<ColliderRecord*>& v, const ColliderRecord* r) {
    if (auto it = std::find(v.begin(), v.end(), r); it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(float scale) : scale(scale > 0 ? scale : 1.0f) {}

    void sync(ColliderRecord& r);
    void build_shape(ColliderRecord& r, bool fields_changed);
    void drop_shape(ColliderRecord& r);
    void place_in_tree(ColliderRecord& r, b2Vec2 displacement);
    void note_moved(ColliderRecord& r) {
        if (!r.moved_in_tree) r.moved_in_tree = true, refitted.push_back(&r);
    }
    static int places_needed(const ColliderRecord& r);
    void leave_group(ColliderRecord& r);
    void end_contacts(ColliderRecord& r);
    void meet(ColliderRecord& a, ColliderRecord& b);
    void meet_within(Group& g);
    void find_pairs();

    float scale;
    uint64_t next_id = 0;
    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> began;  // during a step
    std::vector<ColliderRecord*> sweeping;                           // swept in this step
    std::vector<ColliderRecord*> refitted;                           // moved in their tree
    std::vector<ColliderRecord*> candidates;                         // met by one box
    size_t touching = 0;
};

void PhysicsWorld::Impl::sync(ColliderRecord& r) {
    Collider& c = *r.collider;
    r.swept = false;
    const Affine2 m = world_matrix_of(c.node());
    bool moved = !same(m, r.placed);
    if (moved && !usable(m)) return;  // a node sent to infinity or NaN: its collider stays put
    bool fields_changed = r.dirty || r.fields_differ(c);
    bool reshape = fields_changed;
    float angle = r.angle;
    b2Rot turn = r.xf.q;
    bool turned =
        !r.placed_ever || m.a != r.placed.a || m.b != r.placed.b || m.c != r.placed.c || m.d != r.placed.d;
    if (turned) {  // a walker that only slides keeps its angle and shape, with no trigonometry
        angle = stable_atan2(m.b, m.a);
        float cs = stable_cos(angle), sn = stable_sin(angle);
        turn.c = cs, turn.s = sn;
        // R(-angle) * M: the scale, mirroring and skew left once the turn is in the shape.
        Linear lin{cs * m.a + sn * m.b, -sn * m.a + cs * m.b, cs * m.c + sn * m.d, -sn * m.c + cs * m.d};
        if (!lin.near(r.linear) || !r.placed_ever) r.linear = lin, reshape = true;
    }
    r.placed = m;
    const b2Vec2 pos(m.tx * scale, m.ty * scale);
    const b2Vec2 last = r.xf.p;
    const bool first = !r.placed_ever;
    if (moved && c.sweep && r.has_shape && !first) {
        r.swept = true;
        r.from = r.xf.p;
        r.from_angle = r.angle;
        r.turn = std::remainder(angle - r.angle, 2 * b2_pi);  // the short way
    }
    r.placed_ever = true;
    r.xf.p = pos;
    r.xf.q = turn;
    r.angle = angle;
    if (reshape) build_shape(r, fields_changed || first);
    if (r.has_shape && (c.layer != r.layer || c.mask != r.mask)) leave_group(r);
    if (!r.has_shape) return;
    b2Vec2 lead = first ? b2Vec2(0, 0) : kLeadFrames * (pos - last);
    if (float len = lead.Length(); len > kMaxLead) lead *= kMaxLead / len;
    if (r.swept) {
        r.lead = lead;
        sweeping.push_back(&r);  // placed once the step knows how many places the sweeps take
    } else if (moved || reshape || !r.group || r.places > 1) {
        r.places = 1;
        place_in_tree(r, lead);
    }
}

// Places of its path a sweep needs so that none is further from the next than its own length.
int PhysicsWorld::Impl::places_needed(const ColliderRecord& r) {
    b2Vec2 way = r.xf.p - r.from;
    const float length = way.Normalize();
    if (length <= 0) return 1;
    const float own = length_along(r.shape(), r.xf.q, way);
    const float steps = own > 0 ? std::ceil(length / own) : static_cast<float>(kMaxSubSteps);
    return static_cast<int>(std::min(steps, static_cast<float>(kMaxSubSteps)));
}

// The collider's box (over its whole path when it sweeps) into its group's tree.
void PhysicsWorld::Impl::place_in_tree(ColliderRecord& r, b2Vec2 displacement) {
    r.shape().ComputeAABB(&r.box, r.xf, 0);
    for (int k = 0; r.swept && k < r.places; ++k) {
        b2AABB b;
        r.shape().ComputeAABB(&b, r.at(static_cast<float>(k) / static_cast<float>(r.places)), 0);
        r.box.Combine(b);
    }
    if (!r.group) {
        r.layer = r.collider->layer, r.mask = r.collider->mask;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](auto& g) { return g->layer == r.layer && g->mask == r.mask; });
        if (it == groups.end()) {
            groups.push_back(std::make_unique<Group>());
            groups.back()->layer = r.layer, groups.back()->mask = r.mask;
            it = groups.end() - 1;
        }
        r.group = it->get();
        r.group_index = r.group->members.size();
        r.group->members.push_back(&r);
        r.fat = padded(r.box, displacement);
        r.proxy = r.group->tree.CreateProxy(r.fat, &r);
        note_moved(r);
        return;
    }
    const bool oversized =
        r.fat.upperBound.x - r.fat.lowerBound.x > r.box.upperBound.x - r.box.lowerBound.x + kRefit ||
        r.fat.upperBound.y - r.fat.lowerBound.y > r.box.upperBound.y - r.box.lowerBound.y + kRefit;
    if (r.fat.Contains(r.box) && !oversized) return;
    r.fat = padded(r.box, displacement);
    r.group->tree.MoveProxy(r.proxy, r.fat, b2Vec2(0, 0));
    note_moved(r);
}

void PhysicsWorld::Impl::leave_group(ColliderRecord& r) {
    if (!r.group) return;
    auto& members = r.group->members;
    members[r.group_index] = members.back();
    members[r.group_index]->group_index = r.group_index;
    members.pop_back();
    r.group->tree.DestroyProxy(r.proxy);
    for (ColliderRecord* s : r.near) erase_one(s->near, &r);
    r.near.clear();
    r.group = nullptr;
    r.proxy = -1;
}

// Its contacts end without an event.
void PhysicsWorld::Impl::end_contacts(ColliderRecord& r) {
    for (ColliderRecord* p : r.partners) erase_one(p->partners, &r);
    touching -= r.partners.size();
    r.partners.clear();
}

void PhysicsWorld::Impl::meet(ColliderRecord& a, ColliderRecord& b) {
    if (!a.swept && !b.swept && !may_touch(a.box, b.box)) return;
    bool now = b2TestOverlap(&a.shape(), 0, &b.shape(), 0, a.xf, b.xf);
    bool met = now;
    if (!met && (a.swept || b.swept)) {
        const int places = std::max(a.places, b.places);
        for (int k = 1; k < places && !met; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(places);
            met = b2TestOverlap(&a.shape(), 0, &b.shape(), 0, a.at(t), b.at(t));
        }
    }
    if (now) a.found.push_back(&b), b.found.push_back(&a);
    if (!met) return;
    const bool was =
        a.partners.size() <= b.partners.size() ? contains(a.partners, &b) : contains(b.partners, &a);
    if (!was) began.emplace_back(a.id < b.id ? &a : &b, a.id < b.id ? &b : &a);
}

// The kept pairs of a group that meets itself: members whose box in the tree changed find their
// new pairs there, pairs whose boxes no longer overlap go, and the rest meet, the one made earlier
// first (as when the group looked into its own tree at every step).
void PhysicsWorld::Impl::meet_within(Group& g) {
    struct Query {
        const b2DynamicTree& tree;
        ColliderRecord* from;
        bool QueryCallback(int32 id) {
            auto* other = static_cast<ColliderRecord*>(tree.GetUserData(id));
            if (other == from || (other->moved_in_tree && other->id < from->id))
                return true;  // each pair once
            const bool kept = from->near.size() <= other->near.size() ? contains(from->near, other)
                                                                      : contains(other->near, from);
            if (!kept) from->near.push_back(other), other->near.push_back(from);
            return true;
        }
    };
    for (ColliderRecord* r : g.members) {
        if (!r->moved_in_tree) continue;
        Query q{g.tree, r};
        g.tree.Query(&q, r->fat);
    }
    for (ColliderRecord* r : g.members) {
        for (size_t k = 0; k < r->near.size();) {
            ColliderRecord* s = r->near[k];
            if (!b2TestOverlap(r->fat, s->fat)) {
                erase_one(s->near, r);
                r->near[k] = r->near.back();
                r->near.pop_back();
                continue;
            }
            if (r->id < s->id) meet(*r, *s);
            ++k;
        }
    }
}

void PhysicsWorld::Impl::find_pairs() {
    for (size_t i = 0; i < groups.size(); ++i) {
        for (size_t j = i; j < groups.size(); ++j) {
            Group& gi = *groups[i];
            Group& gj = *groups[j];
            if (!gi.meets(gj) || gi.members.empty() || gj.members.empty()) continue;
            if (i == j) {
                meet_within(gi);
                continue;
            }
            Group& looking = gi.members.size() <= gj.members.size() ? gi : gj;
            Group& looked = &looking == &gi ? gj : gi;
            // The partners a box meets are gathered first and met in the same order, each one's
            // record asked for a few ahead (engine/prefetch.h): in a crowd, most are far apart
            // in memory.
            struct Query {
                const b2DynamicTree& tree;
                std::vector<ColliderRecord*>& met;
                bool QueryCallback(int32 id) {
                    met.push_back(static_cast<ColliderRecord*>(tree.GetUserData(id)));
                    return true;
                }
            };
            for (ColliderRecord* r : looking.members) {
                candidates.clear();
                Query q{looked.tree, candidates};
                looked.tree.Query(&q, r->box);
                for (size_t k = 0; k < candidates.size(); ++k) {
                    if (k + 4 < candidates.size()) prefetch(candidates[k + 4], 128);
                    meet(*r, *candidates[k]);
                }
            }
        }
    }
    for (ColliderRecord* r : refitted) r->moved_in_tree = false;
    refitted.clear();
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
        r.circle.m_p = lin.apply(c.offset, k);
        r.circle.m_radius = std::fabs(c.radius) * lin.max_axis() * k;  // a stretched circle stays round
        if (!std::isfinite(r.circle.m_radius) || !std::isfinite(r.circle.m_p.x) ||
            !std::isfinite(r.circle.m_p.y))
            return drop_shape(r);
        r.has_shape = true;
        return;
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
            return drop_shape(r);
        }
        for (Vec2 p : c.points) in[count++] = lin.apply(c.offset + p, k);
    }
    std::array<b2Vec2, b2_maxPolygonVertices> hull;
    int hull_count = 0;
    if (!convex_hull(in.data(), count, hull, hull_count)) {
        // A node scaled to nothing simply touches nothing; a shape without area is reported.
        if (fields_changed && std::fabs(lin.a * lin.d - lin.b * lin.c) > 1e-12f)
            eng().log("Collider on " + c.node().name() + ": the shape has no area");
        return drop_shape(r);
    }
    r.polygon.Set(hull.data(), hull_count);
    r.has_shape = true;
}

// An unusable shape touches nothing: out of its group, its contacts ended.
void PhysicsWorld::Impl::drop_shape(ColliderRecord& r) {
    r.has_shape = false;
    leave_group(r);
    end_contacts(r);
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
    r->id = ++impl_->next_id;
    r->placed.a = NAN;  // never equal: the first step places the shape
    c.body_ = r.get();
    impl_->records.push_back(std::move(r));
}

void PhysicsWorld::remove(Collider& c) {
    auto* r = static_cast<ColliderRecord*>(c.body_);
    if (!r || r->world != this) return;
    c.body_ = nullptr;
    impl_->leave_group(*r);
    impl_->end_contacts(*r);  // with no event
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
    w.sweeping.clear();
    for (size_t i = 0; i < w.records.size(); ++i) {
        // A crowd's records, colliders and nodes do not fit the caches: each is asked for a few
        // records ahead, the node and its parent when the collider that knows them has come.
        if (i + 8 < w.records.size()) prefetch(w.records[i + 8].get());
        if (i + 4 < w.records.size()) prefetch(w.records[i + 4]->collider);
        if (i + 2 < w.records.size()) {
            const Node& n = w.records[i + 2]->collider->node();
            prefetch(&n, 192);
            if (n.parent()) prefetch(n.parent(), 192);
        }
        w.sync(*w.records[i]);
    }
    // Every sweep takes as many places as the one that needs the most.
    int places = 1;
    for (const ColliderRecord* r : w.sweeping) places = std::max(places, Impl::places_needed(*r));
    for (ColliderRecord* r : w.sweeping) {
        r->places = places;
        w.place_in_tree(*r, r->lead);
    }
    w.find_pairs();
    w.touching = 0;
    for (auto& r : w.records) {
        r->partners.swap(r->found);
        r->found.clear();
        w.touching += r->partners.size();
    }
    w.touching /= 2;
    std::sort(w.began.begin(), w.began.end(), [](const auto& x, const auto& y) {
        return x.first->id != y.first->id ? x.first->id < y.first->id : x.second->id < y.second->id;
    });
    began.reserve(began.size() + w.began.size());
    for (auto [a, b] : w.began) began.push_back({a->collider, b->collider});
    w.began.clear();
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
