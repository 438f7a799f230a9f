// EquipRingView: the ten equip slots drawn around the base in the battle scene. Each frame a slot
// shows the tower id sprite of its roster entry (MNG_TOWER.EQUIP_TOWER) and nothing while it is
// empty ("NULL"); a locked slot (MNG_OBJECT.EQUIP false) is dimmed. It only draws; it changes no
// battle state.
#pragma once

#include <array>

#include "core/mng_enum.h"
#include "engine/node.h"
#include "engine/ui/sprite.h"

namespace rimguard {

class EquipRingView : public engine::Component {
  public:
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_EQUIP> slots;   // slot backings
    std::array<engine::Ref<engine::Sprite>, LENGTH::QUANTITY_EQUIP> towers;  // the tower in each

    void update() override;
    // Brings the ring up to date now (also done every frame).
    void refresh();
};

}  // namespace rimguard
