// The engine: the loaded scene and the nodes kept across scene loads, the frame loop, game time,
// timed routines, destruction, object templates, scene loading behind a fade, input, the log.
// One Engine is the current one; SingleTon<T>::H() and the free helpers below use it.
//
// Order of one frame (frame(dt)):
//   1. time: unscaled dt, scaled dt = dt x time scale
//   2. input: queued taps go to buttons, the back key is raised for this frame
//   3. start of every component new since the last frame, in tree order
//   4. physics (skipped while the time scale is 0): colliders follow their nodes, contact-begin
//      events go to the components of both nodes
//   5. update, in tree order
//   6. timed routines
//   7. delayed destruction counts down; end-of-frame destruction; a pending scene load
//   8. the fade cover advances (unscaled)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/routine.h"

namespace engine {

class PhysicsWorld;
struct ContactEvent;
class Button;
namespace detail {
struct RoutineEntry;
}

struct EngineConfig {
    // Logical screen in pixels, portrait; world (0, 0) is its centre, y up.
    int screen_width = 720;
    int screen_height = 1280;
    // Logical pixels per world unit.
    float pixels_per_unit = 100.0f;
    // Physics units per world unit (Box2D is happiest with shapes of 0.1 to 10 of its units).
    float physics_scale = 10.0f;
    uint32_t seed = 1;
    bool echo_log = true;  // copy log lines to stderr
};

using TemplateFactory = std::function<std::unique_ptr<Node>()>;
using SceneBuilder = std::function<void(Node& root)>;

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* current_or_null();
    void make_current();

    const EngineConfig& config() const { return config_; }

    // [SECTION] frame loop and time
    void frame(double dt_sec);
    uint64_t frame_index() const { return frame_index_; }
    float delta_time() const { return static_cast<float>(dt_); }            // scaled
    float unscaled_delta_time() const { return static_cast<float>(udt_); }  // unscaled
    double time() const { return time_; }                                   // scaled, total
    double unscaled_time() const { return utime_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    // Real seconds between the last two frames shown on screen, measured from the clock by the
    // window; without a window (or before it says) the unscaled frame time.
    float clock_frame_time() const { return static_cast<float>(clock_dt_ >= 0 ? clock_dt_ : udt_); }
    void set_clock_frame_time(double sec) { clock_dt_ = sec; }
    int target_frame_rate() const { return target_fps_; }
    void set_target_frame_rate(int fps) { target_fps_ = fps; }

    // [SECTION] scenes
    void register_scene(const std::string& name, SceneBuilder builder);
    bool has_scene(const std::string& name) const { return scenes_.count(name) > 0; }
    // Replaces the loaded scene at the end of this frame (or now, outside a frame).
    void load_scene(const std::string& name);
    // Replaces it now: the old scene dies, the new one is built and awakened.
    void load_scene_now(const std::string& name);
    // Fade loader: cover grows opaque over out_sec, the scene is replaced, cover fades over in_sec.
    void fade_load_scene(const std::string& name, float out_sec, float in_sec, Color color = {0, 0, 0, 1});
    const std::string& scene_name() const { return scene_name_; }
    Node& scene_root() { return *scene_root_; }
    Node& kept_root() { return *kept_root_; }
    // Moves a top-level node of the scene to the kept nodes; it survives scene loads.
    void keep_across_scenes(Node& node);
    bool fading() const { return fade_phase_ != FadePhase::None; }
    Color fade_color() const { return fade_color_; }  // alpha is the cover's opacity now

    // [SECTION] templates ("Prefab/Monster/MINION_1")
    void register_template(const std::string& path, TemplateFactory factory);
    bool has_template(const std::string& path) const { return templates_.count(path) > 0; }
    // Builds the template under `parent` (the scene root when null) and awakens it. Null, with a
    // log line, for an unknown path.
    Node* instantiate(const std::string& path, Node* parent = nullptr);
    // Takes a tree built by code into the scene the same way.
    Node* adopt(std::unique_ptr<Node> tree, Node* parent = nullptr);

    // [SECTION] destruction
    void destroy_now(Node* node);
    void destroy(Node* node);                    // at the end of this frame
    void destroy(Node* node, double delay_sec);  // after delay_sec of game time

    // [SECTION] routines (use Component::start_routine)
    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Component& owner);
    size_t routine_count() const;

    // [SECTION] input
    // A tap at a logical screen point, delivered at the start of the next frame.
    void queue_tap(Vec2 screen_px);
    void queue_back();
    // A finger goes down at a logical screen point / is lifted: in the next frame the button
    // under it gets on_press, and on lifting the same button gets on_release. Presses are handled
    // before the frame's taps, lifts after them.
    void queue_press(Vec2 screen_px);
    void queue_release();
    // The back key was pressed this frame.
    bool back_pressed() const { return back_now_; }
    // The topmost input target (button or blocker) under a screen point, or null.
    Node* hit_test(Vec2 screen_px);
    // Delivers a tap at once; returns the node whose button took it, or null. The handler may
    // have destroyed that node: the pointer is for comparing, not for use.
    Node* tap_now(Vec2 screen_px);
    // Sees every tap and back key as it is queued, with the frame that will deliver it (the
    // recorder of replays). Empty by default.
    struct InputEvent {
        uint64_t frame = 0;
        bool back = false;
        Vec2 at{};
    };
    std::function<void(const InputEvent&)> input_observer;

    // The component whose start, update, trigger contact or routine is running now, or null (lets a
    // rule ask who caused it, e.g. which shot dealt a hit).
    Component* running_component() const { return running_; }

    // [SECTION] application quit: the program ends after the frame that asked for it
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // [SECTION] coordinates
    Vec2 world_to_screen(Vec2 w) const;
    Vec2 screen_to_world(Vec2 s) const;

    // [SECTION] physics
    PhysicsWorld& physics() { return *physics_; }

    // [SECTION] log and randomness
    void log(const std::string& line);
    const std::vector<std::string>& log_lines() const { return log_; }
    void clear_log() { log_.clear(); }
    std::mt19937& rng() { return rng_; }
    // Uniform integer in [lo, hi); lo when the range is empty.
    int random_range(int lo, int hi);
    // Uniform float in [lo, hi].
    float random_range(float lo, float hi);
    void seed(uint32_t s) { rng_.seed(s); }

    // Calls f for every node of the scene and the kept nodes, in tree order.
    void for_each_node(const std::function<void(Node&)>& f, bool active_only = true);

  private:
    friend class Node;
    friend class Component;
    enum class FadePhase { None, Out, In };

    void run_starts();
    void refresh_update_list();
    void list_component(Component& c);
    void run_updates();
    void tick_routines();
    void flush_destruction();
    void resume(detail::RoutineEntry& e);
    void apply_pending_scene();
    void advance_fade();
    void dispatch_taps();

    EngineConfig config_;
    uint64_t frame_index_ = 0;
    double dt_ = 0, udt_ = 0, time_ = 0, utime_ = 0;
    double clock_dt_ = -1;  // negative: not measured
    float time_scale_ = 1;
    int target_fps_ = 60;
    bool in_frame_ = false;
    bool quit_requested_ = false;

    std::map<std::string, SceneBuilder> scenes_;
    std::map<std::string, TemplateFactory> templates_;
    std::unique_ptr<Node> scene_root_;
    std::unique_ptr<Node> kept_root_;
    std::string scene_name_;
    std::string pending_scene_;

    FadePhase fade_phase_ = FadePhase::None;
    std::string fade_scene_;
    float fade_out_ = 0, fade_in_ = 0, fade_t_ = 0;
    Color fade_color_{0, 0, 0, 0};

    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Ref<Node>> destroy_at_end_;
    struct Delayed {
        Ref<Node> node;
        double remaining;
    };
    std::vector<Delayed> delayed_;

    std::vector<std::unique_ptr<detail::RoutineEntry>> routines_;
    RoutineId next_routine_id_ = 1;

    std::vector<Vec2> taps_;
    std::vector<Vec2> presses_;
    bool release_queued_ = false;
    Ref<Node> held_;  // the button a finger holds down
    bool back_queued_ = false, back_now_ = false;
    Component* running_ = nullptr;

    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<std::string> log_;
    std::mt19937 rng_;

    // The components that count (enabled, on a node active in the world) and have a start or an
    // update, in tree order, as they were at this frame's start pass; those that came since wait
    // in listed_since_ for the next. `unstarted_`: the list may hold one that has not started.
    using Listed = std::pair<Component*, std::shared_ptr<LifeToken>>;
    std::vector<Listed> update_list_, listed_since_;
    bool unstarted_ = false;
    std::vector<ContactEvent> contacts_;
};

// Short forms of the current engine's services.
inline Engine& eng() {
    return Engine::current();
}
inline float delta_time() {
    return eng().delta_time();
}
inline void log(const std::string& line) {
    eng().log(line);
}

}  // namespace engine
