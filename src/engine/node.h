// The scene tree: nodes with names, tags, an active flag, ordered children and a local transform,
// and the components attached to them.
// - A node owns its children and its components. Nothing is freed by hand: the engine destroys
//   nodes at once, at the end of the frame or after a delay (engine.h).
// - Destroyed nodes and components are marked dead at once (Ref<T> then yields null) and their
//   memory is kept until the end of the frame, so pointers held by the running call stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/prefetch.h"
#include "engine/routine.h"

namespace engine {

class Node;
class Component;
class Collider;

// Shared between an object and every Ref to it; outlives the object.
struct LifeToken {
    bool alive = true;
};

// Weak reference to a node or a component: null once the object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: implicit like a pointer
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr, life_.reset(); }
    // Asks for the token's and the first `bytes` of the object's memory ahead of a get() (see
    // engine/prefetch.h); harmless when the object is gone.
    void prefetch(size_t bytes = 64) const {
        engine::prefetch(life_.get());
        engine::prefetch(ptr_, bytes);
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // enabled, alive and on a node that is active in the hierarchy
    bool is_active_and_enabled() const;
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

    // Lifecycle, called by the engine. awake: when the node first becomes active in a scene;
    // start: before the first update; update: every frame while active and enabled.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    // A trigger collider of this node began to touch `other`.
    virtual void on_trigger_enter(Collider& other) { (void)other; }
    virtual void on_destroy() {}

    // Starts a timed routine owned by this component: it runs now up to its first wait.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

  private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_enabled_ = false;  // on_enable was called last (not on_disable)
    bool idle_ = false;          // has no start or update to call (Node::add)
    // Where the engine's update list has this component (Engine::run_starts keeps the list).
    static constexpr uint8_t kListed = 1, kPending = 2, kMoved = 4;
    uint8_t listed_ = 0;
    uint64_t order_ = 0;  // grows with each component attached: the order on its node
    std::shared_ptr<LifeToken> life_;
};

class Node {
  public:
    explicit Node(std::string name = "");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // and `tag`, a public string declared at the end

    // Local transform: position, Euler rotation in degrees (z is the 2D turn), scale.
    Vec3 local_position;
    Vec3 local_rotation;
    Vec3 local_scale{1, 1, 1};

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    // Part of a loaded scene or of the nodes kept across scene loads.
    bool in_world() const { return in_world_; }

    Node* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // How many children this node was ever given (created, added or moved here): a change tells
    // a watcher that a child may be new, without a look at each one.
    uint64_t children_added() const { return children_added_; }
    int sibling_index() const;
    // Direct child by name, or null.
    Node* find(std::string_view name) const;
    // First descendant (depth first, tree order) by name, or null.
    Node* find_descendant(std::string_view name) const;

    // Builds a new child at the end of the children.
    Node* create_child(std::string name);
    // Takes a detached tree as the last child (or at `index`).
    Node* add_child(std::unique_ptr<Node> child, int index = -1);
    // Moves this node under `new_parent` as its last child, keeping its local transform.
    void set_parent(Node* new_parent);
    void set_sibling_index(int index);

    // World transform of the node chain (2D: x, y, z turn and scale). Kept from call to call: a
    // node's own matrix is made again only when its position, turn or scale changed, and its world
    // matrix only when that or an ancestor's changed.
    const Affine2& world_matrix() const;
    // The node's own position, turn and scale as a matrix, kept the same way.
    const Affine2& local_matrix() const;
    Vec3 world_position() const;
    float world_rotation_z() const;
    Vec3 world_scale() const;
    void set_world_position(Vec3 p);

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // Neither start nor update of its own (a sprite, a collider): the update list leaves it out.
        raw->idle_ = std::is_same_v<decltype(&T::start), void (Component::*)()> &&
                     std::is_same_v<decltype(&T::update), void (Component::*)()>;
        attach_component(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (auto* t = get<T>()) return t;
        for (auto& ch : children_)
            if (include_inactive || ch->active_self())
                if (auto* t = ch->get_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Component;
    void attach_component(std::unique_ptr<Component> c);
    std::unique_ptr<Node> detach();
    void set_in_world(bool on);
    // Brings components up to date with the node's effective active state: awake, on_enable and
    // on_disable as needed, over the whole subtree.
    void refresh_activation();
    void kill();  // marks the subtree dead, calls on_destroy
    // Gives children from `from` on new order keys, still growing along the children.
    void renumber_children(size_t from);
    // The listed components of the subtree moved in tree order: they take a new place in the list.
    void relist();
    // Hands a component that now counts to the engine's list, unless it has its place there.
    void list_if_live(Component& c) const;

    // What a frame reads of a node comes first, side by side (a crowd's nodes do not fit the
    // caches): the transform cache, the flags and the links; the names and order keys after.
    // The transform cache: the local values it was made from, and a stamp that changes whenever
    // the world matrix does (children compare it with the one they last built on).
    struct TransformCache {
        float x = 0, y = 0, turn = 0, sx = 1, sy = 1;
        bool made = false;
        Affine2 local, world;
        uint64_t local_stamp = 0;       // changes whenever `local` is made again
        uint64_t world_from_local = 0;  // the local stamp `world` was made from
        uint64_t stamp = 0;
        uint64_t parent_stamp = 0;
        const Node* parent = nullptr;
    };
    mutable TransformCache transform_;

    bool active_ = true;
    bool active_in_hierarchy_ = true;  // kept by refresh_activation
    bool in_world_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_;
    std::string name_;
    // Grows along the children of a node: with it the engine sorts its list in tree order.
    uint64_t order_ = 0;
    uint64_t children_added_ = 0;

  public:
    std::string tag;  // last: seldom read in a frame
};

// Path lookup used by tools and tests: "A/B/C", each name a descendant of the one before; the
// first active match in tree order. Null when there is none.
Node* find_path(Node& root, std::string_view path, bool active_only = true);

}  // namespace engine
