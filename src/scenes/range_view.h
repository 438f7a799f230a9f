// The reach of the tower on show, drawn on the arena while its popup is open (the tower popup of
// an equipped tower, or the change popup of a full slot): see range_view.cpp.
#pragma once

namespace engine {
class Node;
}

namespace rimguard {
class MNG_MENU;
class MNG_POPUP;
}  // namespace rimguard

namespace rimguard::scenes {

// "ARENA/RANGE" under `arena` (the circle "RANGE_CIRCLE", the lit slots "SLOT_MARK_0" .. "_9" and
// the caption "LABEL_RANGE"), hidden until a popup of an equipped tower opens; its view moves the
// side menu `menu_frame` aside and docks the popup meanwhile. Call after the arena's equip ring,
// the side menu and the popups are built.
void build_range_view(engine::Node& arena, engine::Node& menu_frame, MNG_POPUP& popup);

}  // namespace rimguard::scenes
