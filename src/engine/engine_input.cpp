// Input: taps, presses and lifts queued by the front end and handed to the topmost tap target
// at the start of the next frame (nothing during a fade), the back key, and the conversion
// between screen pixels and world units.
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/widget.h"

namespace engine {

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
    auto handler = b->on_click;  // a copy: the handler may destroy its own button
    if (Button::on_any_click) Button::on_any_click(*top);
    handler(*top);
    return top;  // the node that took the tap, to compare with: it may be gone by now
}

Vec2 Engine::world_to_screen(Vec2 w) const {
    return {config_.screen_width * 0.5f + w.x * config_.pixels_per_unit,
            config_.screen_height * 0.5f - w.y * config_.pixels_per_unit};
}

Vec2 Engine::screen_to_world(Vec2 s) const {
    return {(s.x - config_.screen_width * 0.5f) / config_.pixels_per_unit,
            (config_.screen_height * 0.5f - s.y) / config_.pixels_per_unit};
}

}  // namespace engine
