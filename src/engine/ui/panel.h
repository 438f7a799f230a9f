// The clipping panel of a scroll view.
#pragma once

#include "engine/ui/widget.h"

namespace engine {

// A clipping panel of a scroll view: children are shown through its rectangle, shifted by
// clip_offset as the view scrolls.
class Panel : public Widget {
  public:
    Vec2 clip_offset;
    bool clip = true;
};

}  // namespace engine
