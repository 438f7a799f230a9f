// TweenFillamount: a tween of a sprite's fill amount (the shield and fever gauges).
#pragma once

#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"

namespace engine {

class TweenFillamount : public Tween {
  public:
    float from = 1;
    float to = 1;

    // Starts, or restarts, the fill tween on `go`: from its current fill amount to the target.
    static TweenFillamount* Begin(Node& go, float duration, float targetFillamount);
    void SetStartToCurrentValue() { from = amount(); }
    void SetEndToCurrentValue() { to = amount(); }
    // The sprite's fill amount; 0 without a sprite, and writing without one does nothing.
    float amount();
    void set_amount(float v);
    float fillamount() { return amount(); }
    void set_fillamount(float v) { set_amount(v); }

    void start() override;

  protected:
    void apply(float f) override;

  private:
    Sprite* sprite();
    Ref<Sprite> sprite_;
    bool looked_up_ = false;
};

}  // namespace engine
