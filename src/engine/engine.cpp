// The engine's frame loop: starts, contacts and updates of the components in tree order, then
// routines, destruction, a pending scene and the fade. Also the engine's life, the destruction of
// nodes, the log and randomness; routines, scenes and input have their own files.
#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/physics.h"
#include "engine/prefetch.h"
#include "engine/random.h"
#include "engine/routine_entry.h"

namespace engine {

namespace {
thread_local Engine* g_current = nullptr;  // each thread runs its own game
}  // namespace

using detail::kWaitEpsilon;

Engine::Engine(EngineConfig config)
    : config_(config),
      scene_root_(std::make_unique<Node>("SCENE")),
      kept_root_(std::make_unique<Node>("KEPT")),
      physics_(std::make_unique<PhysicsWorld>(config.physics_scale)),
      rng_(config.seed) {
    scene_root_->in_world_ = true;
    kept_root_->in_world_ = true;
    kept_root_->order_ = UINT64_MAX;  // after the scene in tree order
    make_current();
}

Engine::~Engine() {
    Engine* prev = g_current;
    g_current = this;
    routines_.clear();
    for (auto& root : {scene_root_.get(), kept_root_.get()}) root->kill();
    scene_root_.reset();
    kept_root_.reset();
    graveyard_.clear();
    physics_.reset();
    g_current = prev == this ? nullptr : prev;
}

Engine& Engine::current() {
    return *g_current;
}
Engine* Engine::current_or_null() {
    return g_current;
}
void Engine::make_current() {
    g_current = this;
}

// [SECTION] frame loop

void Engine::frame(double dt_sec) {
    make_current();
    in_frame_ = true;
    ++frame_index_;
    detail::g_frame = frame_index_;
    udt_ = dt_sec;
    dt_ = dt_sec * time_scale_;
    utime_ += udt_;
    time_ += dt_;

    back_now_ = back_queued_ && !fading();
    back_queued_ = false;
    dispatch_taps();
    run_starts();

    if (dt_ > 0) {
        contacts_.clear();
        physics_->step(contacts_);
        // A collider destroyed or disabled by an earlier handler gets no further events.
        auto live = [](const ContactEvent& ev) {
            return ev.a && ev.b && ev.a->registered() && ev.b->registered();
        };
        for (auto& ev : contacts_) {
            for (int side = 0; side < 2 && live(ev); ++side) {
                Collider* self = side == 0 ? ev.a.get() : ev.b.get();
                Collider* other = side == 0 ? ev.b.get() : ev.a.get();
                Node& n = self->node();
                for (size_t i = 0; i < n.components().size() && live(ev); ++i) {
                    Component* c = n.components()[i].get();
                    if (c->is_active_and_enabled()) {
                        running_ = c;
                        c->on_trigger_enter(*other);
                        running_ = nullptr;
                    }
                }
            }
        }
    }

    run_updates();
    tick_routines();
    flush_destruction();
    apply_pending_scene();
    advance_fade();
    graveyard_.clear();
    in_frame_ = false;
}

namespace {
// Depth first in tree order, skipping inactive subtrees when asked; index loops, since f may add
// children. A template rather than std::function: it runs over every node each frame.
template <class F>
void walk_tree(Node& n, bool active_only, F& f) {
    if (active_only && !n.active_self()) return;
    f(n);
    for (size_t i = 0; i < n.children().size(); ++i) walk_tree(*n.children()[i], active_only, f);
}
}  // namespace

void Engine::list_component(Component& c) {
    if (c.listed_ & Component::kPending) return;
    if ((c.listed_ & Component::kListed) && !(c.listed_ & Component::kMoved)) return;
    c.listed_ |= Component::kPending;
    listed_since_.emplace_back(&c, c.life());
}

// The list as a walk of the tree would gather it now: what no longer counts or moved goes, what
// came since is sorted in and merged.
void Engine::refresh_update_list() {
    std::erase_if(update_list_, [](const Listed& e) {
        if (!e.second->alive) return true;
        Component* c = e.first;
        if (!(c->listed_ & Component::kMoved) && c->is_active_and_enabled()) return false;
        c->listed_ &= static_cast<uint8_t>(~(Component::kListed | Component::kMoved));
        return true;
    });
    if (listed_since_.empty()) return;
    std::erase_if(listed_since_, [](const Listed& e) {
        if (!e.second->alive) return true;
        Component* c = e.first;
        c->listed_ &= static_cast<uint8_t>(~Component::kPending);
        if (!c->is_active_and_enabled()) return true;
        c->listed_ |= Component::kListed;
        return false;
    });
    // Tree order: depth first, a node before its children, the components of a node in the order
    // they were attached, the scene before the kept nodes.
    auto before = [](const Listed& p, const Listed& q) {
        const Node* a = &p.first->node();
        const Node* b = &q.first->node();
        if (a == b) return p.first->order_ < q.first->order_;
        int da = 0, db = 0;
        for (const Node* n = a; n->parent(); n = n->parent()) ++da;
        for (const Node* n = b; n->parent(); n = n->parent()) ++db;
        for (; da > db; --da) a = a->parent();
        for (; db > da; --db) b = b->parent();
        if (a == b) return &p.first->node() == a;  // one is an ancestor of the other: it comes first
        while (a->parent() != b->parent()) a = a->parent(), b = b->parent();
        return a->order_ < b->order_;
    };
    std::sort(listed_since_.begin(), listed_since_.end(), before);
    unstarted_ = true;
    // Merged from the back, each newcomer's place found by bisection: a few comparisons a newcomer
    // (each a walk up the tree), not one for every listed component.
    auto kept_end = static_cast<std::ptrdiff_t>(update_list_.size());
    update_list_.resize(update_list_.size() + listed_since_.size());
    auto out = update_list_.end();
    for (auto j = listed_since_.rbegin(); j != listed_since_.rend(); ++j) {
        auto place = std::upper_bound(update_list_.begin(), update_list_.begin() + kept_end, *j, before);
        out = std::move_backward(place, update_list_.begin() + kept_end, out);
        *--out = std::move(*j);
        kept_end = place - update_list_.begin();
    }
    listed_since_.clear();
}

void Engine::run_starts() {
    // Every component that is new this frame starts before physics and before any update, so
    // nothing meets an object whose start has not run yet.
    refresh_update_list();
    if (!unstarted_) return;  // no newcomer, and every other one started
    unstarted_ = false;
    // The list only changes here, so its entries (and the tokens they hold) stay put meanwhile.
    for (size_t i = 0; i < update_list_.size(); ++i) {
        const auto& [c, life] = update_list_[i];
        if (c->started_) continue;
        if (!life->alive || !c->is_active_and_enabled()) {
            unstarted_ = true;  // it may count again before it leaves the list
            continue;
        }
        c->started_ = true;
        running_ = c;
        c->start();
        running_ = nullptr;
    }
}

void Engine::run_updates() {
    for (size_t i = 0; i < update_list_.size(); ++i) {
        // Thousands of components in memory of their own: each one and its token are asked for
        // eight entries ahead, its node four ahead (the component that knows it has come by then)
        // and the node's parent two ahead.
        if (i + 8 < update_list_.size()) {
            prefetch(update_list_[i + 8].first, 128);
            prefetch(update_list_[i + 8].second.get());
        }
        if (i + 4 < update_list_.size()) prefetch(&update_list_[i + 4].first->node(), 192);
        if (i + 2 < update_list_.size())
            if (const Node* above = update_list_[i + 2].first->node().parent()) prefetch(above, 192);
        const auto& [c, life] = update_list_[i];
        if (!life->alive || !c->is_active_and_enabled()) {
            if (life->alive && !c->started_) unstarted_ = true;
            continue;
        }
        if (!c->started_) {  // enabled again after the start pass
            c->started_ = true;
            running_ = c;
            c->start();
            running_ = nullptr;
            if (!life->alive || !c->is_active_and_enabled()) continue;
        }
        running_ = c;
        c->update();
        running_ = nullptr;
    }
}

void Engine::for_each_node(const std::function<void(Node&)>& f, bool active_only) {
    walk_tree(*scene_root_, active_only, f);
    walk_tree(*kept_root_, active_only, f);
}

// [SECTION] destruction

void Engine::destroy_now(Node* node) {
    if (!node || !node->alive() || node == scene_root_.get() || node == kept_root_.get()) return;
    node->kill();
    if (auto owned = node->detach()) graveyard_.push_back(std::move(owned));
}

void Engine::destroy(Node* node) {
    if (node && node->alive()) destroy_at_end_.emplace_back(node);
}

void Engine::destroy(Node* node, double delay_sec) {
    if (node && node->alive()) delayed_.push_back({Ref<Node>(node), delay_sec});
}

void Engine::flush_destruction() {
    for (auto& d : delayed_) {
        if (!d.node) continue;
        d.remaining -= dt_;
        if (d.remaining <= kWaitEpsilon) destroy_at_end_.push_back(d.node);
    }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.node || d.remaining <= kWaitEpsilon; });
    for (size_t i = 0; i < destroy_at_end_.size(); ++i) destroy_now(destroy_at_end_[i].get());
    destroy_at_end_.clear();
}

// [SECTION] log, randomness

void Engine::log(const std::string& line) {
    log_.push_back(line);
    if (log_.size() > 10000) log_.erase(log_.begin(), log_.begin() + 5000);
    if (config_.echo_log) std::fprintf(stderr, "%s\n", line.c_str());
}

int Engine::random_range(int lo, int hi) {
    if (hi <= lo) return lo;
    return uniform_int(rng_, lo, hi - 1);
}

float Engine::random_range(float lo, float hi) {
    if (hi <= lo) return lo;
    return uniform_float(rng_, lo, hi);
}

}  // namespace engine
