// The base of every drawn widget: a rectangle of `size` local units around the node (pivot at
// the centre, or moved by `pivot`), with a colour and alpha. Widgets are drawn by the front end in
// tree order, later on top.
#pragma once

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Widget : public Component {
  public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom left
    Color color;
    // Local rectangle: bottom-left corner and size.
    Vec2 rect_min() const { return {-size.x * pivot.x, -size.y * pivot.y}; }
    // Does a world point fall in the rectangle (rotation and scale included)?
    bool contains_world(Vec2 world) const;
};

}  // namespace engine
