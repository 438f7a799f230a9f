// Fill tween: fill = from x (1 - f) + to x f on each update.
#include "engine/ui/tween_fillamount.h"

#include "engine/engine.h"

namespace engine {

// Blends a sprite's fill amount between two values. The sprite is looked up once on the node and
// the result kept, even a failed one. Begin sets the range and plays; apply writes each blended
// value through set_amount.
Sprite* TweenFillamount::sprite() {
    if (!looked_up_) {
        looked_up_ = true;
        sprite_ = node().get<Sprite>();
    }
    return sprite_.get();
}

float TweenFillamount::amount() {
    Sprite* s = sprite();
    return s ? s->fill_amount : 0.0f;
}

void TweenFillamount::set_amount(float v) {
    if (Sprite* s = sprite()) s->fill_amount = v;
}

void TweenFillamount::start() {
    // Without a sprite the tween switches itself off.
    if (!sprite()) {
        eng().log("TweenFillamount needs an UISprites to work with");
        set_enabled(false);
    }
}

void TweenFillamount::apply(float f) {
    set_amount(from * (1 - f) + to * f);
}

TweenFillamount* TweenFillamount::Begin(Node& go, float duration, float targetFillamount) {
    auto* t = go.get<TweenFillamount>();
    if (!t) t = go.add<TweenFillamount>();
    if (!t->sprite()) {
        eng().log("TweenFillamount needs an UISprites to work with");
        t->set_enabled(false);
        return t;
    }
    // Read before play(), so a restart continues from the fill now shown.
    t->from = t->amount();
    t->to = targetFillamount;
    t->duration = duration;
    t->play();
    return t;
}

}  // namespace engine
