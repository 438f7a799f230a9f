// Widget hit geometry.
#include "engine/ui/widget.h"

namespace engine {

// Hit test that brings the world point into the widget's local space, edges included.
bool Widget::contains_world(Vec2 world) const {
    Vec2 local = node().world_matrix().inverse().apply(world);
    Vec2 lo = rect_min();
    return local.x >= lo.x && local.x <= lo.x + size.x && local.y >= lo.y && local.y <= lo.y + size.y;
}

}  // namespace engine
