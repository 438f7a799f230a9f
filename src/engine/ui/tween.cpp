// Tween timing and the scale, position and alpha tweens; the widget pulse.
#include "engine/ui/tween.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/widget.h"

namespace engine {

// Runs timed changes of scale, position and alpha, and a scale pulse. A begin() takes the node's
// present value as the start, sets the target and calls play(); update() then turns elapsed time
// into a factor that the subclass's apply() writes to the node, until the tween disables itself.
void Tween::play() {
    t_ = 0;
    f_ = 0;
    if (enabled()) apply(0);
    set_enabled(true);
    // With no duration the tween ends inside play(), so an on_finished already set runs before
    // play() returns.
    if (duration <= 0) update();
}

void Tween::on_enable() {}

void Tween::update() {
    float dt = ignore_time_scale ? eng().unscaled_delta_time() : eng().delta_time();
    t_ += dt;
    f_ = duration > 0 ? std::clamp(t_ / duration, 0.0f, 1.0f) : 1.0f;
    apply(f_);
    if (f_ >= 1.0f) {
        // Disabled before the callback, so a handler that calls play() again is not switched off
        // afterwards.
        set_enabled(false);
        if (on_finished) on_finished();
    }
}

template <class T>
static T* tween_on(Node& n) {
    // A reused tween keeps its earlier on_finished and ignore_time_scale.
    T* t = n.get<T>();
    if (!t) t = n.add<T>();
    return t;
}

static Vec3 lerp(Vec3 a, Vec3 b, float f) {
    return a + (b - a) * f;
}

TweenScale* TweenScale::begin(Node& n, float duration, Vec3 target) {
    auto* t = tween_on<TweenScale>(n);
    t->from = n.local_scale;
    t->to = target;
    t->duration = duration;
    t->play();
    return t;
}
void TweenScale::apply(float f) {
    node().local_scale = lerp(from, to, f);
}

TweenPosition* TweenPosition::begin(Node& n, float duration, Vec3 target) {
    auto* t = tween_on<TweenPosition>(n);
    t->from = n.local_position;
    t->to = target;
    t->duration = duration;
    t->play();
    return t;
}
void TweenPosition::apply(float f) {
    node().local_position = lerp(from, to, f);
}

TweenAlpha* TweenAlpha::begin(Node& n, float duration, float target) {
    auto* t = tween_on<TweenAlpha>(n);
    auto* w = n.get<Widget>();
    // Without a Widget nothing is drawn differently, yet the time still runs and on_finished is
    // called.
    t->from = w ? w->color.a : 1;
    t->to = target;
    t->duration = duration;
    t->play();
    return t;
}
void TweenAlpha::apply(float f) {
    if (auto* w = node().get<Widget>()) w->color.a = from + (to - from) * f;
}

void PulseAnimation::play(float speed) {
    // Replaying mid-pulse keeps the first base; taking the enlarged scale instead would make the
    // widget grow with each replay.
    if (!playing_) base_ = node().local_scale;
    playing_ = true;
    t_ = 0;
    speed_ = speed > 0 ? speed : 1;
}

void PulseAnimation::update() {
    if (!playing_) return;
    t_ += eng().delta_time() * speed_;
    float f = duration > 0 ? std::min(1.0f, t_ / duration) : 1.0f;
    // With peak 1.3, f = 0.25 gives k = 0.5 and scale 1.15; f = 0.5 reaches the full 1.3.
    float k = f < 0.5f ? f * 2 : (1 - f) * 2;  // up, then back
    float s = 1 + (peak - 1) * k;
    node().local_scale = {base_.x * s, base_.y * s, base_.z};
    if (f >= 1) {
        playing_ = false;
        node().local_scale = base_;
    }
}

}  // namespace engine
