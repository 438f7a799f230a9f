// Floating damage numbers: while the player has them on (the settings' "damage_numbers", off by
// default), a hit shows its damage over the monster, rising and fading away.
// - A fixed pool of labels under the node that holds this (a layer of the arena in logical
//   pixels): a hit while every label is in flight goes unshown, so a busy battle's thousands of
//   hits a second cost one check each and the drawing stays at the pool's size.
// - A hit asks `showing()` alone: null while the numbers are off or there is no battle, so the
//   numbers cost nothing while off.
#pragma once

#include <array>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ui/label.h"

namespace rimguard {

class DamageNumbers : public engine::Component {
  public:
    static constexpr int kPool = 16;         // labels in flight at most
    static constexpr float kLifeSec = 0.7f;  // game time a number shows
    static constexpr float kRise = 48;       // pixels it rises meanwhile

    // The battle's numbers while they are on, else null.
    static DamageNumbers* showing() { return showing_.get(); }

    // Builds the pool under this node (hidden labels of `font_size` pixels).
    void build(int font_size);
    // On or off; off takes every number in flight away.
    void set_on(bool on);
    bool on() const { return showing_.get() == this; }

    // A hit of `damage` on the monster whose body is `body`: a number over it, when a label is free.
    void show(const engine::Node& body, float damage);

    void update() override;
    void on_disable() override;

    int in_flight() const { return in_flight_; }

  private:
    struct Number {
        engine::Ref<engine::Label> label;
        engine::Vec3 from;  // world position it rises from
        float age_sec = 0;
        bool live = false;
    };
    std::array<Number, kPool> pool_;
    int next_ = 0;       // where the search for a free label starts
    int in_flight_ = 0;  // live numbers
    inline static thread_local engine::Ref<DamageNumbers> showing_;  // one a thread, as the engine is
};

}  // namespace rimguard
