// The damage numbers' pool: see damage_numbers.h.
#include "combat/damage_numbers.h"

#include <cmath>
#include <iterator>
#include <string>

#include "core/number_text.h"
#include "engine/engine.h"

namespace rimguard {

namespace {
constexpr engine::Color kNumber{1.0f, 0.94f, 0.62f, 1.0f};
constexpr float kLiftPx = 36;  // where a number starts, above the body's centre
// Each label of the pool keeps a sideways offset of its own, so that hits in a row on one monster
// do not stack into one blur.
constexpr float kSpreadPx[] = {0, -30, 26, -12, 34, -36, 12};
}  // namespace

void DamageNumbers::build(int font_size) {
    for (int i = 0; i < kPool; ++i) {
        engine::Node* n = node().create_child("NUMBER_" + std::to_string(i));
        auto* l = n->add<engine::Label>();
        l->size = {160, static_cast<float>(font_size) + 8};
        l->font = engine::Font::NanumSquareBold;
        l->font_size = font_size;
        l->color = kNumber;
        n->set_active(false);
        pool_[i].label = l;
    }
}

void DamageNumbers::set_on(bool on) {
    if (on) {
        showing_ = this;
        return;
    }
    if (showing_.get() == this) showing_.reset();
    for (Number& n : pool_) {
        n.live = false;
        if (engine::Label* l = n.label.get()) l->node().set_active(false);
    }
    in_flight_ = 0;
}

void DamageNumbers::show(const engine::Node& body, float damage) {
    if (in_flight_ >= kPool || damage <= 0) return;
    for (int k = 0; k < kPool; ++k) {
        Number& n = pool_[(next_ + k) % kPool];
        engine::Label* l = n.label.get();
        if (n.live || !l) continue;
        next_ = (next_ + k + 1) % kPool;
        n.live = true;
        n.age_sec = 0;
        n.from = body.world_position();
        l->text = grouped(std::lround(damage));
        l->node().set_active(true);
        ++in_flight_;
        return;
    }
}

void DamageNumbers::update() {
    if (in_flight_ == 0) return;
    const float dt = engine::eng().delta_time();
    const engine::Vec3 scale = node().world_scale();  // world units a pixel of this layer
    for (Number& n : pool_) {
        if (!n.live) continue;
        engine::Label* l = n.label.get();
        n.age_sec += dt;
        if (!l || n.age_sec >= kLifeSec) {
            n.live = false;
            --in_flight_;
            if (l) l->node().set_active(false);
            continue;
        }
        const float t = n.age_sec / kLifeSec;
        const float dx = kSpreadPx[(&n - pool_.data()) % std::size(kSpreadPx)];
        l->node().set_world_position(n.from + engine::Vec3{dx * scale.x, (kLiftPx + kRise * t) * scale.y, 0});
        l->color.a = 1.0f - t * t;  // stays clear, then fades fast
    }
}

void DamageNumbers::on_disable() {
    set_on(false);
}

}  // namespace rimguard
