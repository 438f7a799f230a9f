// Cell narrowing of the scroll lists.
#include "scenes/mng_grid.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace rimguard {

int MNG_GRID::width_for(float offset, float cell_width, float down_scale) {
    float dist = std::clamp(std::fabs(offset), 0.0f, cell_width);
    // rounded to the nearest, halves to the even neighbour
    return static_cast<int>(std::nearbyint(cell_width * ((cell_width - dist * down_scale) / cell_width)));
}

void MNG_GRID::start() {
    _TRANSFORM = &node();
    _WIDGET = node().get<Widget>();
    _CELL_WIDTH = 390;
    _DOWN_SCALE = 0.5f;
    Node* grid = node().parent();
    // The panel is expected two levels up, as the grid's parent; otherwise _PANEL stays null and
    // update returns early.
    Node* panel_node = grid ? grid->parent() : nullptr;
    _PANEL = panel_node ? panel_node->get<Panel>() : nullptr;
}

void MNG_GRID::update() {
    Node* cell = _TRANSFORM.get();
    Panel* panel = _PANEL.get();
    Widget* widget = _WIDGET.get();
    if (!cell || !panel || !widget) return;
    _POS = cell->local_position.x - panel->clip_offset.x;
    _DIST = std::clamp(std::fabs(_POS), 0.0f, _CELL_WIDTH);
    widget->size.x = static_cast<float>(width_for(_POS, _CELL_WIDTH, _DOWN_SCALE));
}

}  // namespace rimguard
