// A widget showing an SVG sprite by name, with a fill amount (drawn only while above 0.01).
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

enum class FillKind { Horizontal, Vertical, Radial };

class Sprite : public Widget {
  public:
    std::string sprite_name;
    float fill_amount = 1.0f;  // 0..1
    FillKind fill = FillKind::Horizontal;
    bool flip_x = false;
    bool visible_by_fill() const { return fill_amount > 0.01f; }
};

}  // namespace engine
