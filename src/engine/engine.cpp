// The frame loop, routines, destruction, scenes and the fade, templates, input and the log.
#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/physics.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace detail {
struct RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> owner_life;
    Routine::handle root{};
    std::coroutine_handle<> leaf{};
    Suspension wait{WaitKind::None, 0, {}};
    double remaining = 0;
    uint64_t since_frame = 0;
    bool done = false;
    bool cancelled = false;
    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

namespace {
thread_local RoutineEntry* g_running = nullptr;
thread_local uint64_t g_frame = 0;
}  // namespace

void suspend_current(std::coroutine_handle<> leaf, Suspension s) {
    RoutineEntry* e = g_running;
    if (!e) return;  // awaited outside a started routine: it will simply never resume
    e->leaf = leaf;
    e->remaining = s.seconds;
    e->wait = std::move(s);
    e->since_frame = g_frame;
}
}  // namespace detail

namespace {
Engine* g_current = nullptr;
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      scene_root_(std::make_unique<Node>("SCENE")),
      kept_root_(std::make_unique<Node>("KEPT")),
      physics_(std::make_unique<PhysicsWorld>(config.physics_scale)),
      rng_(config.seed) {
    scene_root_->in_world_ = true;
    kept_root_->in_world_ = true;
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

void Engine::run_starts() {
    // Every component that is new this frame starts before physics and before any update, so
    // nothing meets an object whose start has not run yet.
    update_list_.clear();
    auto gather = [this](Node& n) {
        for (auto& c : n.components())
            if (c->alive() && c->enabled()) update_list_.emplace_back(c.get(), c->life());
    };
    walk_tree(*scene_root_, true, gather);
    walk_tree(*kept_root_, true, gather);
    // The list only changes here, so its entries (and the tokens they hold) stay put meanwhile.
    for (size_t i = 0; i < update_list_.size(); ++i) {
        const auto& [c, life] = update_list_[i];
        if (c->started_ || !life->alive || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        running_ = c;
        c->start();
        running_ = nullptr;
    }
}

void Engine::run_updates() {
    for (size_t i = 0; i < update_list_.size(); ++i) {
        const auto& [c, life] = update_list_[i];
        if (!life->alive || !c->is_active_and_enabled()) continue;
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

// [SECTION] routines

RoutineId Engine::start_routine(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return 0;
    auto e = std::make_unique<detail::RoutineEntry>();
    e->id = next_routine_id_++;
    e->owner = &owner;
    e->owner_life = owner.life();
    e->root = h;
    e->leaf = h;
    e->since_frame = frame_index_;
    detail::RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    resume(ref);
    return ref.id;
}

void Engine::resume(detail::RoutineEntry& e) {
    detail::RoutineEntry* prev = detail::g_running;
    uint64_t prev_frame = detail::g_frame;
    Component* prev_component = running_;
    detail::g_running = &e;
    detail::g_frame = frame_index_;
    e.wait = {detail::WaitKind::None, 0, {}};
    running_ = e.owner;
    e.leaf.resume();
    running_ = prev_component;
    detail::g_running = prev;
    detail::g_frame = prev_frame;
    if (e.root.done()) {
        e.done = true;
        if (e.root.promise().error) {
            try {
                std::rethrow_exception(e.root.promise().error);
            } catch (const std::exception& ex) {
                log(std::string("routine failed: ") + ex.what());
            } catch (...) {
                log("routine failed");
            }
        }
    } else if (e.wait.kind == detail::WaitKind::None) {
        e.wait.kind = detail::WaitKind::NextFrame;  // suspended on a foreign awaiter
        e.since_frame = frame_index_;
    }
}

void Engine::tick_routines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineEntry& e = *routines_[i];
        if (e.done || e.cancelled) continue;
        if (!e.owner_life->alive) {
            e.cancelled = true;
            continue;
        }
        if (e.since_frame >= frame_index_) continue;
        if (!e.owner->node().active_in_hierarchy()) continue;
        bool ready = false;
        switch (e.wait.kind) {
            case detail::WaitKind::GameTime:
                e.remaining -= dt_;
                ready = e.remaining <= kWaitEpsilon;
                break;
            case detail::WaitKind::RealTime:
                e.remaining -= udt_;
                ready = e.remaining <= kWaitEpsilon;
                break;
            case detail::WaitKind::NextFrame:
                ready = true;
                break;
            case detail::WaitKind::Until:
                ready = !e.wait.until || e.wait.until();
                break;
            case detail::WaitKind::None:
                ready = true;
                break;
        }
        if (ready) resume(e);
    }
    std::erase_if(routines_, [](const auto& e) { return e->done || e->cancelled; });
}

void Engine::stop_routine(RoutineId id) {
    for (auto& e : routines_)
        if (e->id == id) e->cancelled = true;
}

void Engine::stop_routines_of(const Component& owner) {
    for (auto& e : routines_)
        if (e->owner == &owner && e->owner_life == owner.life()) e->cancelled = true;
}

size_t Engine::routine_count() const {
    size_t n = 0;
    for (auto& e : routines_)
        if (!e->done && !e->cancelled && e->owner_life->alive) ++n;
    return n;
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

// [SECTION] scenes

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::load_scene(const std::string& name) {
    if (in_frame_)
        pending_scene_ = name;
    else
        load_scene_now(name);
}

void Engine::load_scene_now(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log("Unknown scene: " + name);
        return;
    }
    make_current();
    for (auto& ch : scene_root_->children_) ch->kill();
    scene_root_->kill();
    graveyard_.push_back(std::move(scene_root_));
    destroy_at_end_.clear();
    std::erase_if(delayed_, [](const Delayed& d) { return !d.node; });
    scene_root_ = std::make_unique<Node>("SCENE");
    scene_name_ = name;
    it->second(*scene_root_);
    scene_root_->set_in_world(true);
    scene_root_->refresh_activation();
    if (!in_frame_) graveyard_.clear();
}

void Engine::apply_pending_scene() {
    if (pending_scene_.empty()) return;
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    load_scene_now(name);
}

void Engine::fade_load_scene(const std::string& name, float out_sec, float in_sec, Color color) {
    if (fading()) return;  // one scene change at a time
    fade_scene_ = name;
    fade_out_ = out_sec;
    fade_in_ = in_sec;
    fade_t_ = 0;
    fade_color_ = {color.r, color.g, color.b, 0};
    fade_phase_ = FadePhase::Out;
    if (out_sec <= 0) advance_fade();
}

void Engine::advance_fade() {
    if (fade_phase_ == FadePhase::None) return;
    fade_t_ += static_cast<float>(udt_);
    if (fade_phase_ == FadePhase::Out) {
        fade_color_.a = fade_out_ > 0 ? std::min(1.0f, fade_t_ / fade_out_) : 1.0f;
        if (fade_t_ >= fade_out_ - 1e-4f) {
            load_scene_now(fade_scene_);
            fade_phase_ = FadePhase::In;
            fade_t_ = 0;
            fade_color_.a = 1;
        }
    } else {
        fade_color_.a = fade_in_ > 0 ? std::max(0.0f, 1.0f - fade_t_ / fade_in_) : 0.0f;
        if (fade_t_ >= fade_in_ - 1e-4f) {
            fade_phase_ = FadePhase::None;
            fade_color_.a = 0;
        }
    }
}

void Engine::keep_across_scenes(Node& node) {
    if (!node.alive() || node.parent() == kept_root_.get()) return;
    Node* top = &node;
    while (top->parent() && top->parent() != scene_root_.get()) top = top->parent();
    if (top->parent() != scene_root_.get()) return;
    auto owned = top->detach();
    kept_root_->add_child(std::move(owned));
}

// [SECTION] templates

void Engine::register_template(const std::string& path, TemplateFactory factory) {
    templates_[path] = std::move(factory);
}

Node* Engine::instantiate(const std::string& path, Node* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        log("Unknown template: " + path);
        return nullptr;
    }
    return adopt(it->second(), parent);
}

Node* Engine::adopt(std::unique_ptr<Node> tree, Node* parent) {
    if (!tree) return nullptr;
    return (parent ? parent : scene_root_.get())->add_child(std::move(tree));
}

// [SECTION] input

void Engine::queue_tap(Vec2 screen_px) {
    taps_.push_back(screen_px);
    if (input_observer) input_observer({frame_index_ + 1, false, screen_px});
}
void Engine::queue_back() {
    back_queued_ = true;
    if (input_observer) input_observer({frame_index_ + 1, true, {}});
}
void Engine::queue_press(Vec2 screen_px) {
    presses_.push_back(screen_px);
}
void Engine::queue_release() {
    release_queued_ = true;
}

void Engine::dispatch_taps() {
    std::vector<Vec2> taps, presses;
    taps.swap(taps_);
    presses.swap(presses_);
    const bool release = std::exchange(release_queued_, false);
    if (!fading()) {  // taps and presses during a scene change are dropped
        for (Vec2 p : presses) {
            Node* top = hit_test(p);
            Button* b = top ? top->get<Button>() : nullptr;
            if (!b || !b->enabled() || !b->is_enabled || !b->on_press) continue;
            held_ = Ref<Node>(top);
            auto handler = b->on_press;
            handler(*top);
        }
        for (Vec2 t : taps) tap_now(t);
    }
    if (release) {  // a lift always reaches the held button, so nothing stays pressed
        Node* held = held_.get();
        held_ = {};
        Button* b = held ? held->get<Button>() : nullptr;
        if (b && b->on_release) {
            auto handler = b->on_release;
            handler(*held);
        }
    }
}

Node* Engine::hit_test(Vec2 screen_px) {
    Vec2 w = screen_to_world(screen_px);
    Node* top = nullptr;
    for_each_node([&](Node& n) {
        bool target = false;
        for (auto& c : n.components()) {
            if (!c->alive() || !c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get()) || dynamic_cast<InputBlocker*>(c.get())) target = true;
        }
        if (!target) return;
        Widget* area = n.get<Widget>();
        if (area && area->enabled() && area->contains_world(w)) top = &n;
    });
    return top;
}

Node* Engine::tap_now(Vec2 screen_px) {
    Node* top = hit_test(screen_px);
    if (!top) return nullptr;
    Button* b = top->get<Button>();
    if (!b || !b->enabled() || !b->is_enabled || !b->on_click) return nullptr;
    Ref<Node> keep(top);
    auto handler = b->on_click;  // the handler may destroy its own button
    if (Button::on_any_click) Button::on_any_click(*top);
    handler(*top);
    return keep.get() ? top : top;
}

Vec2 Engine::world_to_screen(Vec2 w) const {
    return {config_.screen_width * 0.5f + w.x * config_.pixels_per_unit,
            config_.screen_height * 0.5f - w.y * config_.pixels_per_unit};
}

Vec2 Engine::screen_to_world(Vec2 s) const {
    return {(s.x - config_.screen_width * 0.5f) / config_.pixels_per_unit,
            (config_.screen_height * 0.5f - s.y) / config_.pixels_per_unit};
}

// [SECTION] log, randomness

void Engine::log(const std::string& line) {
    log_.push_back(line);
    if (log_.size() > 10000) log_.erase(log_.begin(), log_.begin() + 5000);
    if (config_.echo_log) std::fprintf(stderr, "%s\n", line.c_str());
}

int Engine::random_range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(rng_);
}

float Engine::random_range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

}  // namespace engine
