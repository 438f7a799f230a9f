// MNG_GRID: narrows a cell of a horizontally scrolling list the farther it is from the centre of
// the list's clipping panel (390 wide at the centre, down to 195 one cell width away or more).
#pragma once

#include "core/singleton.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace rimguard {

class MNG_GRID : public SingleTon<MNG_GRID> {
  public:
    engine::Ref<engine::Node> _TRANSFORM;
    engine::Ref<engine::Panel> _PANEL;
    engine::Ref<engine::Widget> _WIDGET;
    float _CELL_WIDTH = 390;
    float _DOWN_SCALE = 0.5f;
    float _POS = 0;
    float _DIST = 0;

    void start() override;
    void update() override;
    // The driven width for an offset from the panel's centre.
    static int width_for(float offset, float cell_width = 390, float down_scale = 0.5f);
};

}  // namespace rimguard
