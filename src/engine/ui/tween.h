// Tweens of the UI kit: a progress factor f from 0 to 1 over `duration` seconds of game time
// (or unscaled time), applied by each kind. A tween disables itself when it has finished.
#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Tween : public Component {
  public:
    Tween() { set_enabled(false); }  // a tween waits for play()
    float duration = 1.0f;
    bool ignore_time_scale = false;
    std::function<void()> on_finished;

    // (Re)starts from f = 0.
    void play();
    float progress() const { return f_; }
    bool finished() const { return !enabled(); }
    void update() override;
    void on_enable() override;

  protected:
    virtual void apply(float f) = 0;

  private:
    float t_ = 0, f_ = 0;
};

class TweenScale : public Tween {
  public:
    Vec3 from{1, 1, 1}, to{1, 1, 1};
    static TweenScale* begin(Node& n, float duration, Vec3 target);

  protected:
    void apply(float f) override;
};

class TweenPosition : public Tween {
  public:
    Vec3 from, to;
    static TweenPosition* begin(Node& n, float duration, Vec3 target);

  protected:
    void apply(float f) override;
};

class TweenAlpha : public Tween {
  public:
    float from = 1, to = 1;
    static TweenAlpha* begin(Node& n, float duration, float target);

  protected:
    void apply(float f) override;
};

// A short scale bounce of a widget (the label pulse and the widgets' animation clips).
class PulseAnimation : public Component {
  public:
    float duration = 0.3f;
    float peak = 1.3f;
    void play(float speed = 1.0f);
    bool playing() const { return playing_; }
    void update() override;

  private:
    bool playing_ = false;
    float t_ = 0, speed_ = 1;
    Vec3 base_{1, 1, 1};
};

}  // namespace engine
