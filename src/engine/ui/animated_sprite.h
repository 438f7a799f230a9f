// Frame animation: a run of numbered sprites shown in turn on the node's Sprite.
#pragma once

#include <string>

#include "engine/node.h"

namespace engine {

// Frames "PREFIX_00", "PREFIX_01", ... shown on the node's Sprite at `fps`.
class AnimatedSprite : public Component {
  public:
    std::string prefix;  // the sprite name of frame 0 less its two digits, e.g. "SHOP_EFFECT_1_"
    int frame_count = 1;
    float fps = 12;
    bool loop = true;
    float speed = 1;
    void set_animation(const std::string& first_frame_name, int frames);
    void rewind();
    void update() override;

  private:
    float t_ = 0;
    int frame_ = 0;
    void apply();
};

}  // namespace engine
