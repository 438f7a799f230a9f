// Scene tree bookkeeping: parenting, activation, transforms, component lifecycle hooks.
#include "engine/node.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

// The token is shared so it can outlive the component: the engine's lists hold it beside a raw
// pointer and read `alive` before touching that pointer.
Component::Component() : life_(std::make_shared<LifeToken>()) {}
Component::~Component() {
    life_->alive = false;
}

// The flag changes first, because refresh_activation() compares it with what the component was
// last told and calls the hook. Before the component is attached, only the flag is kept.
void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (node_) node_->refresh_activation();
}

bool Component::is_active_and_enabled() const {
    // A live component is on a live node (a node's death is its components' too).
    return alive() && enabled_ && node_ && node_->in_world_ && node_->active_in_hierarchy_;
}

RoutineId Component::start_routine(Routine routine) {
    return eng().start_routine(*this, std::move(routine));
}
void Component::stop_routine(RoutineId id) {
    eng().stop_routine(id);
}
void Component::stop_all_routines() {
    eng().stop_routines_of(*this);
}

Node::Node(std::string name) : life_(std::make_shared<LifeToken>()), name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first; every token is already dead when the engine frees a node.
    life_->alive = false;
    // Members are destroyed after this body, so all components here read as dead before the first
    // one is freed.
    for (auto& c : components_) c->life_->alive = false;
}

// A dead node's cached flag is stale, since refresh_activation() skips dead nodes, so the answer
// then comes from the chain of parents.
bool Node::active_in_hierarchy() const {
    if (alive()) return active_in_hierarchy_;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    refresh_activation();
}

int Node::sibling_index() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::find(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Depth first: a match deep under the first child wins over a direct child that comes later.
// Inactive nodes are found too.
Node* Node::find_descendant(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* d = c->find_descendant(name)) return d;
    }
    return nullptr;
}

Node* Node::create_child(std::string name) {
    return add_child(std::make_unique<Node>(std::move(name)));
}

namespace {
// Order keys of nodes among their siblings and of components on their node; each thread its game's.
thread_local uint64_t g_order = 0;
}  // namespace

// May be called on any change of state: list_component() ignores a component that is already
// waiting, or listed and not moved.
void Node::list_if_live(Component& c) const {
    if (c.idle_ || !c.alive() || !c.enabled_ || !in_world_ || !active_in_hierarchy_) return;
    if (Engine* e = Engine::current_or_null()) e->list_component(c);
}

// A negative index, or one at or past the end, appends. Order keys only have to rise among
// siblings: with keys 5, 8, 9 and the counter at 20, an insert at 1 leaves 5 and gives 21, 22, 23
// to the rest.
Node* Node::add_child(std::unique_ptr<Node> child, int index) {
    Node* raw = child.get();
    const bool moved_in_world = raw->in_world_;  // set_parent, keep_across_scenes
    raw->parent_ = this;
    ++children_added_;
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        children_.push_back(std::move(child));
        raw->order_ = ++g_order;
    } else {
        children_.insert(children_.begin() + index, std::move(child));
        renumber_children(static_cast<size_t>(index));
    }
    // The world flag goes down the subtree before the refresh, which awakens components only on
    // nodes in the world.
    if (raw->in_world_ != in_world_) raw->set_in_world(in_world_);
    raw->refresh_activation();
    if (moved_in_world && raw->alive()) raw->relist();
    return raw;
}

void Node::renumber_children(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->order_ = ++g_order;
}

// The whole subtree is visited, because update order compares ancestors and so changes for
// descendants too. kMoved must be set before listing: without it list_component() turns away a
// component that is still listed at its old place.
void Node::relist() {
    for (auto& c : components_) {
        if (!c->alive()) continue;
        if (c->listed_ & Component::kListed) c->listed_ |= Component::kMoved;
        list_if_live(*c);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->relist();
}

// Ownership passes to the caller; null for a node without a parent. in_world_ stays as it was,
// which is how add_child() recognises a move within the world.
std::unique_ptr<Node> Node::detach() {
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    return self;
}

// The node becomes the last child and keeps its local transform, so its place in the world may
// change. A node without a parent is not moved.
void Node::set_parent(Node* new_parent) {
    if (!new_parent || new_parent == parent_) return;
    for (Node* p = new_parent; p; p = p->parent_)
        if (p == this) return;  // a node cannot become its own descendant
    std::unique_ptr<Node> self = detach();
    if (!self) return;
    new_parent->add_child(std::move(self));
}

void Node::set_sibling_index(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    const auto from = static_cast<size_t>(it - sib.begin());
    const auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sib.size()) - 1));
    if (from == to) return;
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
    // Otherwise keys are renewed from the lower of the two positions: a move from 3 to 1 renumbers
    // from 1, and the child at 0 keeps its key.
    if (to + 1 == sib.size())
        order_ = ++g_order;  // last: the others keep their order
    else
        parent_->renumber_children(std::min(from, to));
    relist();
}

namespace {
thread_local uint64_t g_transform_stamp = 0;  // every world matrix made (on this thread) gets a new one
}

// The local fields can be written directly, so the cache compares their values instead of relying
// on a setter. z is left out, as the matrix is 2D.
const Affine2& Node::local_matrix() const {
    TransformCache& t = transform_;
    if (!t.made || t.x != local_position.x || t.y != local_position.y || t.turn != local_rotation.z ||
        t.sx != local_scale.x || t.sy != local_scale.y) {
        t.x = local_position.x, t.y = local_position.y, t.turn = local_rotation.z;
        t.sx = local_scale.x, t.sy = local_scale.y;
        t.local = Affine2::trs({t.x, t.y}, t.turn, {t.sx, t.sy});
        t.made = true;
        t.local_stamp = ++g_transform_stamp;
    }
    return t.local;
}

// Nothing is pushed down when a parent moves. Each call asks up the chain and compares stamps: if
// the parent's goes from 7 to 12, a child that remembers 7 multiplies again and takes a new stamp,
// which its own children notice in turn.
const Affine2& Node::world_matrix() const {
    TransformCache& t = transform_;
    local_matrix();
    bool moved = t.local_stamp != t.world_from_local;  // the local matrix changed since
    t.world_from_local = t.local_stamp;
    if (!parent_) {
        // A remembered parent means the node had one when the matrix was made, so it is rebuilt
        // even if the local matrix is unchanged.
        if (moved || t.parent) t.world = t.local, t.parent = nullptr, t.stamp = ++g_transform_stamp;
        return t.world;
    }
    const Affine2& above = parent_->world_matrix();
    uint64_t above_stamp = parent_->transform_.stamp;
    if (moved || t.parent != parent_ || t.parent_stamp != above_stamp || t.stamp == 0) {
        t.world = above * t.local;
        t.parent = parent_, t.parent_stamp = above_stamp;
        t.stamp = ++g_transform_stamp;
    }
    return t.world;
}

Vec3 Node::world_position() const {
    Vec2 p = parent_ ? parent_->world_matrix().apply(local_position.xy()) : local_position.xy();
    float z = local_position.z;
    // From the inside out: z 2 under a parent with z 1 and z scale 3 gives 1 + 2 * 3 = 7.
    for (const Node* n = parent_; n; n = n->parent_) z = n->local_position.z + z * n->local_scale.z;
    return {p.x, p.y, z};
}

// A plain sum, not wrapped to a full turn: 350 and 20 give 370. Mirroring scales are not
// considered.
float Node::world_rotation_z() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) r += n->local_rotation.z;
    return r;
}

// Signs survive, unlike in Affine2::scale(): -1 under 2 gives -2. Rotation between the levels is
// ignored.
Vec3 Node::world_scale() const {
    Vec3 s = local_scale;
    for (const Node* n = parent_; n; n = n->parent_)
        s = {s.x * n->local_scale.x, s.y * n->local_scale.y, s.z * n->local_scale.z};
    return s;
}

void Node::set_world_position(Vec3 p) {
    if (!parent_) {
        local_position = p;
        return;
    }
    Vec2 l = parent_->world_matrix().inverse().apply(p.xy());
    Vec3 pw = parent_->world_position();
    float sz = parent_->world_scale().z;
    // Undoes the z rule of world_position(): (7 - 1) / 3 = 2. A parent scale of 0 cannot be undone
    // and gives 0; likewise inverse() returns zeros for a flat matrix, putting x and y at 0.
    local_position = {l.x, l.y, sz != 0 ? (p.z - pw.z) / sz : 0};
}

// On a node that is live in the world, awake() and on_enable() run inside this call, so node_ has
// to be set first.
void Node::attach_component(std::unique_ptr<Component> c) {
    c->node_ = this;
    c->order_ = ++g_order;
    components_.push_back(std::move(c));
    refresh_activation();
}

// Sets flags only; the hooks follow when the caller runs refresh_activation().
void Node::set_in_world(bool on) {
    in_world_ = on;
    for (auto& c : children_) c->set_in_world(on);
}

void Node::refresh_activation() {
    if (!alive()) return;
    // Reads the parent's cached flag, so parents must be refreshed before children, as the
    // recursion below does.
    active_in_hierarchy_ = active_ && (!parent_ || parent_->active_in_hierarchy_);
    bool live = in_world_ && active_in_hierarchy_;
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        if (live && !c->awoken_) {
            // Set before the call, so a refresh caused from within awake() does not awaken the
            // component again.
            c->awoken_ = true;
            c->awake();
            if (!alive() || !c->alive()) return;
        }
        bool want = live && c->enabled_;
        // Hooks run only on a change from what the component was last told, so repeated refreshes
        // are silent.
        if (want != c->live_enabled_) {
            c->live_enabled_ = want;
            if (want)
                c->on_enable();
            else
                c->on_disable();
            if (!alive()) return;
        }
        // From the state now: a hook may have changed it.
        list_if_live(*c);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* ch = children_[i].get();
        // Children under an inactive node only need a visit when they have live components.
        ch->refresh_activation();
        if (!alive()) return;
    }
}

// Children die before their parent, and on_disable() comes before on_destroy(). A component that
// never awoke gets no on_destroy(). Nothing is freed here; the owner still holds the memory.
void Node::kill() {
    if (!alive()) return;
    for (auto& ch : children_) ch->kill();
    for (auto& c : components_) {
        if (!c->alive()) continue;
        if (c->live_enabled_) {
            c->live_enabled_ = false;
            c->on_disable();
        }
        if (c->awoken_) c->on_destroy();
        c->life_->alive = false;
    }
    life_->alive = false;
    in_world_ = false;
}

// The parts need not be direct steps: "A/B" finds B in root > X > A > Y > B, since a child that
// does not lead to a match is searched again for the same part.
static Node* find_path_from(Node& from, const std::vector<std::string_view>& parts, size_t k,
                            bool active_only) {
    for (auto& ch : from.children()) {
        Node& c = *ch;
        if (active_only && !c.active_self()) continue;
        if (c.name() == parts[k]) {
            if (k + 1 == parts.size()) return &c;
            if (Node* r = find_path_from(c, parts, k + 1, active_only)) return r;
        }
        if (Node* r = find_path_from(c, parts, k, active_only)) return r;
    }
    return nullptr;
}

Node* find_path(Node& root, std::string_view path, bool active_only) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        // Empty parts are dropped, so "/A//B" reads as A, B.
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return nullptr;
    // The search below checks only each node's own flag, so the root's ancestors are covered once
    // here.
    if (active_only && !root.active_in_hierarchy()) return nullptr;
    return find_path_from(root, parts, 0, active_only);
}

}  // namespace engine
