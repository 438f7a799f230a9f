// Frame animation: the frame shown follows the game clock.
#include "engine/ui/animated_sprite.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/ui/sprite.h"

namespace engine {

// Shows numbered sprites in turn by turning elapsed game time into a frame number and writing the
// matching name to the node's Sprite.
void AnimatedSprite::set_animation(const std::string& first_frame_name, int frames) {
    // "SHOP_EFFECT_1_00" -> prefix "SHOP_EFFECT_1_"
    prefix = first_frame_name.size() >= 2 ? first_frame_name.substr(0, first_frame_name.size() - 2)
                                          : first_frame_name;
    // A count of 1 is a still picture: rewind() shows it and update() then returns early.
    frame_count = frames > 0 ? frames : 1;
    rewind();
}

void AnimatedSprite::rewind() {
    t_ = 0;
    frame_ = 0;
    apply();
}

void AnimatedSprite::update() {
    if (frame_count <= 1 || fps <= 0) return;
    t_ += eng().delta_time() * speed;
    // At 12 fps, 0.5 s gives frame 6; with 4 frames that loops to 2, or holds at 3.
    int f = static_cast<int>(t_ * fps);
    if (loop)
        f %= frame_count;
    else if (f >= frame_count)
        f = frame_count - 1;
    if (f != frame_) {
        frame_ = f;
        apply();
    }
}

void AnimatedSprite::apply() {
    if (auto* s = node().get<Sprite>()) {
        char digits[8];
        // Frame 3 becomes "03", completing the prefix.
        std::snprintf(digits, sizeof digits, "%02d", frame_);
        s->sprite_name = prefix + digits;
    }
}

}  // namespace engine
